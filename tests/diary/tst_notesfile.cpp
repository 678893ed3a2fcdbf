/*
 * Takes notes from bytes to text and back, in memory through ParseNotes and NotesBytes and on disk
 * through LoadNotesFile and SaveNotesFile. In the text a line break is a single LF; in the saved
 * bytes it is CR LF. The encoding found on reading travels with the text and may change on
 * writing. That growth in size is why the byte count and the capacity limit are tested against the
 * saved form and not just the file as read.
 */
#include "Exceptions.h"
#include "NotesFile.h"
#include "NotesFileIo.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The name includes its extension, as inputs end in ".txt" and expected results in ".saved".
QByteArray Fixture(const QString& name)
{
    return ReadBytes(QStringLiteral(DAYLEAF_TEST_DATA "/notes/") + name);
}

} // namespace

class TestNotesFile : public QObject
{
    Q_OBJECT

private slots:
    void lineEndsBecomeLineBreaks_data();
    void lineEndsBecomeLineBreaks();
    void fileRoundTripsByteForByte_data();
    void fileRoundTripsByteForByte();
    void characterOutsideCodePageSwitchesToUtf8();
    void oversizedFileIsRefused();
    void byteCountIsTheSizeOfTheSavedBytes_data();
    void byteCountIsTheSizeOfTheSavedBytes();
    void loadRefusesAFileThatWouldSaveLargerThanTheCapacity_data();
    void loadRefusesAFileThatWouldSaveLargerThanTheCapacity();
    void missingFileIsReported();
};

void TestNotesFile::lineEndsBecomeLineBreaks_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("zero bytes") << QByteArray() << QString() << QByteArray();
    QTest::newRow("no final break") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
    QTest::newRow("final break kept") << QByteArray("a\r\n") << "a\n" << QByteArray("a\r\n");
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb" << QByteArray("a\r\nb");
    // CR LF in that order is the one pair read as a single break; the reverse is two breaks.
    QTest::newRow("LF CR is two") << QByteArray("a\n\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
    // The first CR stands alone and the second pairs with the LF, so three bytes become two breaks
    // and are saved as four.
    QTest::newRow("CR CR LF is two") << QByteArray("a\r\r\n") << "a\n\n" << QByteArray("a\r\n\r\n");
}

void TestNotesFile::lineEndsBecomeLineBreaks()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    const TNotesText notes = ParseNotes(data);
    QCOMPARE(notes.Text, text);
    // NotesBytes can change the encoding it is given, so it gets a variable of its own.
    TTextEncoding encoding = notes.Encoding;
    QCOMPARE(NotesBytes(notes.Text, encoding), saved);
}

void TestNotesFile::fileRoundTripsByteForByte_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("encoding");
    QTest::newRow("mixed line ends") << "mixed-ends" << int(TTextEncoding::Utf8);
    QTest::newRow("Windows-1252") << "cp1252" << int(TTextEncoding::Windows1252);
    QTest::newRow("UTF-8 with byte-order mark") << "utf8-bom" << int(TTextEncoding::Utf8);
}

void TestNotesFile::fileRoundTripsByteForByte()
{
    QFETCH(QString, fixture);
    QFETCH(int, encoding);
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    // Works on a copy, because the save below writes to the same name.
    QVERIFY(QFile::copy(QStringLiteral(DAYLEAF_TEST_DATA "/notes/") + fixture + ".txt", name));
    TNotesText notes = LoadNotesFile(name);
    QCOMPARE(int(notes.Encoding), encoding);
    SaveNotesFile(name, notes.Text, notes.Encoding);
    QFile saved(name);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Compared with a separate fixture and not with the input, since saving turns lone CR and LF
    // into CR LF.
    QCOMPARE(saved.readAll(), Fixture(fixture + ".saved"));
}

// A Windows-1252 file, and the user types a character it cannot hold: the whole file is
// written in UTF-8 from then on, the old characters included.
void TestNotesFile::characterOutsideCodePageSwitchesToUtf8()
{
    TNotesText notes = ParseNotes(Fixture("cp1252.txt"));
    QCOMPARE(notes.Encoding, TTextEncoding::Windows1252);
    const QString text = notes.Text + QStringLiteral("\u017c\u00f3\u0142w");
    // The call also updates notes.Encoding, which the next line relies on.
    const QByteArray bytes = NotesBytes(text, notes.Encoding);
    QCOMPARE(notes.Encoding, TTextEncoding::Utf8);
    // The old characters are encoded anew: é was the one byte E9 and is now C3 A9, and the euro
    // sign grows from one byte to three.
    QCOMPARE(bytes, QByteArray("caf\xc3\xa9 \xe2\x82\xac\r\nna\xc3\xafve\r\n"
                               "\xc5\xbc\xc3\xb3\xc5\x82w"));
    // Reading the result again must recognise it as UTF-8, or the text would come back garbled.
    QCOMPARE(ParseNotes(bytes).Text, text);
}

void TestNotesFile::oversizedFileIsRefused()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest size that must be refused.
    QVERIFY(file.resize(kNotesCapacity + 1)); // sparse: no real disk space
    file.close();
    try {
        LoadNotesFile(name);
        QFAIL("no error raised");
    } catch (const EMemoCapacityError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Text exceeds memo capacity"));
    }
}

void TestNotesFile::byteCountIsTheSizeOfTheSavedBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("windows1252");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("lines") << QStringLiteral("a\nb\n\nc") << false;
    QTest::newRow("two- and three-byte characters") << QString::fromUtf8("Zoë 日本\n") << false;
    // A surrogate pair is two QChars but four bytes in UTF-8, so this text counts 6 bytes.
    QTest::newRow("outside the plane") << QString::fromUtf8("x\U0001F600y") << false;
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + u'b') << false;
    QTest::newRow("Windows-1252") << QString::fromUtf8("Café €\n") << true;
    QTest::newRow("Windows-1252 that switches to UTF-8") << QString::fromUtf8("Café\n日本") << true;
    // More than one slice of the count, the character it lacks in the last one.
    QTest::newRow("long Windows-1252")
        << (QString(70000, QChar(0xE9)) + u'\n' + QString::fromUtf8("日")) << true;
}

void TestNotesFile::byteCountIsTheSizeOfTheSavedBytes()
{
    QFETCH(QString, text);
    QFETCH(bool, windows1252);
    const TTextEncoding given = windows1252 ? TTextEncoding::Windows1252 : TTextEncoding::Utf8;
    TTextEncoding encoding = given;
    // The count gets the encoding as it was before the save, so it has to foresee a switch to
    // UTF-8 by itself.
    QCOMPARE(NotesByteCount(text, given), NotesBytes(text, encoding).size());
}

void TestNotesFile::loadRefusesAFileThatWouldSaveLargerThanTheCapacity_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("loads");
    // 4 + 2 + 4 = 10 bytes, and saving adds none. The two rows below are also 10 bytes long, but
    // their lone break becomes CR LF and makes 11.
    QTest::newRow("CR LF at the capacity") << QByteArray("abcd\r\nefgh") << true;
    QTest::newRow("lone LF growing past it") << QByteArray("abcd\nefghi") << false;
    QTest::newRow("lone CR growing past it") << QByteArray("abcd\refghi") << false;
}

void TestNotesFile::loadRefusesAFileThatWouldSaveLargerThanTheCapacity()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, loads);
    const qint64 capacity = 10;
    // The file as it lies on disk fits, so a refusal can come just from the size it would be saved
    // at.
    QVERIFY(data.size() <= capacity);
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    if (!loads) {
        QVERIFY_THROWS_EXCEPTION(EMemoCapacityError, LoadNotesFile(name, capacity));
        return;
    }
    TNotesText notes = LoadNotesFile(name, capacity);
    QCOMPARE(NotesBytes(notes.Text, notes.Encoding), data);
}

void TestNotesFile::missingFileIsReported()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    // Caught by hand and not with the exception macro because the message is checked as well; it
    // must name the file.
    try {
        LoadNotesFile(name);
        QFAIL("no error raised");
    } catch (const EFOpenError& error) {
        QCOMPARE(error.Message(), "Cannot open file " + name);
    }
}

QTEST_APPLESS_MAIN(TestNotesFile)
#include "tst_notesfile.moc"
