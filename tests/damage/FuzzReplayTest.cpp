// Runs the fuzz targets' checks over every fixture file and every saved fuzz finding, in the
// ordinary test runs (sanitized ones included), without libFuzzer.
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <cstdint>

extern "C" int FuzzEventsOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzNotesOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzICalendarOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzFeedEventsOneInput(const std::uint8_t* data, std::size_t size);

class FuzzReplayTest : public QObject
{
    Q_OBJECT

private slots:
    void loadersKeepTheirInvariants_data();
    void loadersKeepTheirInvariants();
};

void FuzzReplayTest::loadersKeepTheirInvariants_data()
{
    QTest::addColumn<QString>("path");
    for (const char* root : {DAYLEAF_TEST_DATA, DAYLEAF_FUZZ_REGRESSIONS}) {
        QDirIterator it(QString::fromUtf8(root), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(".md"))
                QTest::newRow(qPrintable(path.mid(path.lastIndexOf("/data/") + 1))) << path;
        }
    }
}

void FuzzReplayTest::loadersKeepTheirInvariants()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    // A broken invariant aborts, as it does under the fuzzer.
    QCOMPARE(FuzzEventsOneInput(data, std::size_t(bytes.size())), 0);
    QCOMPARE(FuzzNotesOneInput(data, std::size_t(bytes.size())), 0);
    QCOMPARE(FuzzICalendarOneInput(data, std::size_t(bytes.size())), 0);
    QCOMPARE(FuzzFeedEventsOneInput(data, std::size_t(bytes.size())), 0);
}

QTEST_GUILESS_MAIN(FuzzReplayTest)
#include "FuzzReplayTest.moc"
