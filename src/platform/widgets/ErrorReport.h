#pragma once

#include <QString>

#include <exception>
#include <utility>

// The box text: the message, with a full stop appended when its last character
// has a higher code than the full stop.
QString ErrorReportText(const QString& message);

// The application's default error report: a modal box captioned with the application's
// display name, the stop icon and one OK button.
void ShowException(const std::exception& error);

// Every entry from Qt's event loop into our handlers goes through here, so that no
// exception crosses the loop; what the handler did before the error stays done.
template <class Handler>
void RunHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}
