#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <sys/prctl.h>
#include <unistd.h>

// What an answered message box showed.
struct TBoxSeen
{
    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int ButtonCount = 0;
};

// Answers the next message box from the event loop: records what it showed, then clicks
// the given button. The boxes are modal, so a test arms this before the action.
class TBoxAnswer
{
public:
    explicit TBoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok)
        : FState(std::make_shared<TState>())
    {
        FState->Button = button;
        Poll(FState);
    }
    ~TBoxAnswer() { FState->Alive = false; }

    const TBoxSeen& operator*() const { return FState->Box; }
    const TBoxSeen* operator->() const { return &FState->Box; }

private:
    struct TState
    {
        TBoxSeen Box;
        QMessageBox::StandardButton Button = QMessageBox::Ok;
        bool Alive = true;
    };

    static void Poll(const std::shared_ptr<TState>& state)
    {
        QTimer::singleShot(10, [state] {
            if (!state->Alive || state->Box.Seen)
                return;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    state->Box = {true, box->windowTitle(), box->text(), box->icon(),
                                  static_cast<int>(box->buttons().size())};
                    box->button(state->Button)->click();
                    return;
                }
            }
            Poll(state);
        });
    }

    std::shared_ptr<TState> FState;
};

// Types the text as keys: '\n' as Return, every other character as a key with that text.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
    }
}

inline QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + fileName.toUtf8() + '>';
    return file.readAll();
}

inline void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline QByteArray Fixture(const QString& name)
{
    return ReadBytes(QStringLiteral(DAYLEAF_TEST_DATA "/app/") + name);
}

// Permission bits mean nothing to root; the tests of read-only and unreadable files run as
// an ordinary user. Returns false when that is not possible.
inline bool RunAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    const uid_t nobody = 65534;
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        return false;
    // A changed user makes the process undumpable, which stops the leak checker from
    // inspecting it at exit.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}
