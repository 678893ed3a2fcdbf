#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// A message box as the program raises it.
struct TBoxRequest
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Title;
    QString Text;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    QWidget* Parent = nullptr;
};

// Every message box of the program opens here, modal, and returns the button pressed.
QMessageBox::StandardButton ShowBox(const TBoxRequest& request);

// Answers the boxes in place of the user: given before a box opens, it gets the box and
// returns the button, and no box is shown. Tests set it; empty, the real boxes show.
// Returns the answerer it replaces.
using TBoxAnswerer = std::function<QMessageBox::StandardButton(const TBoxRequest&)>;
TBoxAnswerer SetBoxAnswerer(TBoxAnswerer answerer);

// The box text: the message, with a full stop appended when its last character
// has a higher code than the full stop.
QString ErrorReportText(const QString& message);

// The message an exception carries, as the user is shown it before the full stop rule.
QString ExceptionMessage(const std::exception& error);

// The application's default error report: a modal box captioned with the application's
// display name, the stop icon and one OK button.
void ShowException(const std::exception& error);
void ShowErrorMessage(const QString& message);

// The same box, shown once the current event has been handled. For failures inside a
// focus change, where a modal box would swallow the rest of the click that caused it.
void ShowExceptionLater(const std::exception& error);

// Writes "dayleaf: <message>." to standard error, for failures no one may be looking at.
void WriteErrorToStderr(const QString& message);

// Every entry from Qt's event loop into our handlers goes through here, so that no
// exception crosses the loop; what the handler did before the error stays done.
// Returns false when the handler ended with an error (which has been reported).
template <class Handler> bool RunHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception& error) {
        ShowException(error);
        return false;
    }
}
