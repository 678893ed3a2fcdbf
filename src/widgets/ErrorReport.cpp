/*
 * Forms error texts and raises message boxes. ShowException gets its text from ExceptionMessage
 * and hands it to ShowErrorMessage, which applies the full stop rule and calls ShowBox; there an
 * installed answerer replies before a real box can open. ShowExceptionLater joins the same path
 * from the event loop.
 */
#include "ErrorReport.h"

#include "Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

TBoxAnswerer& Answerer()
{
    // Built on first use, so it is ready however early the first call comes.
    static TBoxAnswerer answerer;
    return answerer;
}

} // namespace

QMessageBox::StandardButton ShowBox(const TBoxRequest& request)
{
    if (const TBoxAnswerer& answerer = Answerer())
        return answerer(request);
    switch (request.Icon) {
    case QMessageBox::Warning:
        return QMessageBox::warning(request.Parent, request.Title, request.Text, request.Buttons,
                                    request.DefaultButton);
    case QMessageBox::Information:
        return QMessageBox::information(request.Parent, request.Title, request.Text,
                                        request.Buttons, request.DefaultButton);
    default:
        break;
    }
    // Icons not handled above, such as Critical from ShowErrorMessage, get a box built by hand.
    QMessageBox box(request.Icon, request.Title, request.Text, request.Buttons, request.Parent);
    if (request.DefaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.DefaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.standardButton(box.clickedButton());
}

TBoxAnswerer SetBoxAnswerer(TBoxAnswerer answerer)
{
    // Handing back the old answerer lets the caller reinstall it afterwards.
    return std::exchange(Answerer(), std::move(answerer));
}

QString ErrorReportText(const QString& message)
{
    // The emptiness test must come first, as back() needs a character. "Disk full" gains a stop
    // because "l" lies above it; "Failed!" does not, because "!" lies below.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString ExceptionMessage(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own ? own->Message() : QString::fromUtf8(error.what());
}

void ShowErrorMessage(const QString& message)
{
    ShowBox({QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
             ErrorReportText(message), QMessageBox::Ok, QMessageBox::NoButton,
             QApplication::activeWindow()});
}

void ShowException(const std::exception& error)
{
    ShowErrorMessage(ExceptionMessage(error));
}

void ShowExceptionLater(const std::exception& error)
{
    // The text is taken now, because the exception may be gone when the timer fires.
    const QString message = ExceptionMessage(error);
    QTimer::singleShot(0, qApp, [message] { ShowErrorMessage(message); });
}

void WriteErrorToStderr(const QString& message)
{
    const QByteArray line = "dayleaf: " + ErrorReportText(message).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}
