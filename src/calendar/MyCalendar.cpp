#include "MyCalendar.h"
