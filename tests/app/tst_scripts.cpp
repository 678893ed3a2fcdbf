#include "AppTestSupport.h"
#include "WindowFixture.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The window's today, and the day every script adds to.
const char* const kDay = "2001-05-05";

QByteArray Dated(const QByteArray& text)
{
    return QByteArray(kDay) + ' ' + text + "\r\n";
}

} // namespace

// The window on this process's offscreen display, and the real `dayleaf add` writing to the
// day it shows, as a script run by cron does while the user works.
class TestScripts : public QObject, protected TWindowFixture
{
    Q_OBJECT

    bool Start() { return TWindowFixture::Start(2001, 5, 5) && Focus() == FForm->EventsMemo; }

    std::unique_ptr<QProcess> StartAdd(const QString& text)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DAYLEAF_DIR");
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(FDir->Path());
        process->start(QStringLiteral(DAYLEAF_BINARY), {"add", kDay, text});
        return process;
    }

    // Waits without delivering any event to the window, as a user's Tab that comes at once.
    static bool Succeeded(QProcess& process)
    {
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // Leaves the events memo with Tab and comes back, nothing typed.
    void TabOutAndBack()
    {
        QTest::keyClick(FForm->EventsMemo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), FForm->Calendar1);
        QTest::keyClick(FForm->Calendar1, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), FForm->EventsMemo);
    }

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Dayleaf")); }

    void init()
    {
        QVERIFY(InitWindow());
        WriteBytes("Events.txt", Dated("Dentist"));
    }

    void cleanup() { CleanupWindow(); }

    // Each line is added while the caret is in the memo, and the memo is left at once.
    void linesAScriptAddsToTheDayShownOutliveTheMemosLeavesAndTheClose()
    {
        QVERIFY(Start());
        QByteArray expected;
        constexpr int kRounds = 8;
        for (int round = 1; round <= kRounds; ++round) {
            const auto add = StartAdd(QStringLiteral("Added by cron %1").arg(round));
            QVERIFY2(Succeeded(*add), add->readAllStandardError().constData());
            TabOutAndBack();
            // Every other round the window's refresh has its turn too.
            if (round % 2 == 0)
                QVERIFY(PostedEventsDelivered());
            expected += Dated("Added by cron " + QByteArray::number(round));
        }
        expected += Dated("Dentist");
        QCOMPARE(ReadBytes("Events.txt"), expected);
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), expected);
    }

    // Twenty scripts at once, and one Tab while they run.
    void linesOfScriptsRunningAtOnceAreAllKept()
    {
        QVERIFY(Start());
        constexpr int kScripts = 20;
        std::vector<std::unique_ptr<QProcess>> adds;
        QByteArray expected;
        for (int i = 1; i <= kScripts; ++i) {
            const QString text = QStringLiteral("Script %1").arg(i, 2, 10, QChar(u'0'));
            adds.push_back(StartAdd(text));
            expected += Dated(text.toLatin1());
        }
        expected = Dated("Dentist") + expected;
        for (int i = 0; i < kScripts; ++i) {
            QVERIFY2(Succeeded(*adds[size_t(i)]),
                     adds[size_t(i)]->readAllStandardError().constData());
            if (i == kScripts / 2)
                TabOutAndBack();
        }
        TabOutAndBack();
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), expected);
    }
};

QTEST_MAIN(TestScripts)
#include "tst_scripts.moc"
