#include "Tray.h"
