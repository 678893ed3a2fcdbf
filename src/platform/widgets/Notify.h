#pragma once

#include <functional>

class QObject;

// A notification handler, called with the sender alone; an empty one is simply not called.
using TNotifyEvent = std::function<void(QObject* sender)>;
