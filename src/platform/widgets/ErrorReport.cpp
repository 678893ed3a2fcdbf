/*
 * Turns an exception into text and shows it in a modal box, now or from the event loop, or writes
 * it to stderr; both ways pass through ErrorReportText for the closing full stop.
 */
#include "ErrorReport.h"

#include "Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

QString ErrorReportText(const QString& message)
{
    // Compared by character code: letters and digits lie above the full stop and get one, while
    // '.', '!' and ')' do not.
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
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    ErrorReportText(message), QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowException(const std::exception& error)
{
    ShowErrorMessage(ExceptionMessage(error));
}

void ShowExceptionLater(const std::exception& error)
{
    // The text is taken now, as the exception may be gone when the timer fires.
    const QString message = ExceptionMessage(error);
    QTimer::singleShot(0, qApp, [message] { ShowErrorMessage(message); });
}

void WriteErrorToStderr(const QString& message)
{
    const QByteArray line = "dayleaf: " + ErrorReportText(message).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}
