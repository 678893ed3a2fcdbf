/*
 * Checks how bytes are recognised as UTF-8 or Windows-1252, decoded to QString and encoded again
 * without loss. DetectEncoding chooses the encoding that DecodeText and EncodeText are then given,
 * and EncodeText returns an empty optional when the text does not fit. The typed line tests cover
 * the step above that: EncodeTypedLine picks the bytes for a line, DecodeLine must read them back
 * without being told the encoding, and TypedEncodingWith gives the file's encoding afterwards.
 */
#include "Encoding.h"

#include <QTest>

class TestEncoding : public QObject
{
    Q_OBJECT

private slots:
    void detectsStrictUtf8_data();
    void detectsStrictUtf8();
    void everyWindows1252ByteRoundTrips();
    void windows1252MapsItsHighBytes_data();
    void windows1252MapsItsHighBytes();
    void encodingRefusesWhatItCannotHold_data();
    void encodingRefusesWhatItCannotHold();
    void utf8KeepsByteOrderMark();
    void typedLineFollowsTheFileWhileItReadsBackAsTyped_data();
    void typedLineFollowsTheFileWhileItReadsBackAsTyped();
};

void TestEncoding::detectsStrictUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("empty") << QByteArray() << true;
    // ASCII bytes are the same in both encodings; UTF-8 is the answer whenever the bytes allow it,
    // for empty input too.
    QTest::newRow("ASCII") << QByteArray("2001-05-03 Dentist\r\n") << true;
    QTest::newRow("two-byte") << QByteArray("caf\xc3\xa9") << true;
    QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x8e\x82") << true;
    QTest::newRow("U+10FFFF") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    QTest::newRow("Windows-1252 e-acute") << QByteArray("caf\xe9") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    // c0 af would decode to 0x2F, the slash, which fits in one byte. UTF-8 allows only the
    // shortest form, so the longer spellings here and in the next two rows are refused.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xe0\x80\xaf") << false;
    QTest::newRow("overlong four-byte") << QByteArray("\xf0\x8f\xbf\xbf") << false;
    // A noncharacter is still a valid code point with a proper UTF-8 form, unlike the surrogate in
    // the next row, where ed a0 80 would be U+D800.
    QTest::newRow("noncharacter U+FFFE") << QByteArray("\xef\xbf\xbe") << true;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    // This would be U+110000, one past the highest code point, which the row for U+10FFFF accepts.
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    // e2 82 begins a three-byte sequence, such as the euro sign e2 82 ac, but the input ends
    // before its last byte.
    QTest::newRow("truncated at end") << QByteArray("ab\xe2\x82") << false;
    QTest::newRow("0xFF") << QByteArray("\xff") << false;
}

void TestEncoding::detectsStrictUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QCOMPARE(DetectEncoding(bytes) == TTextEncoding::Utf8, utf8);
    if (utf8) // what is taken as UTF-8 must come back byte for byte
        QCOMPARE(EncodeText(DecodeText(bytes, TTextEncoding::Utf8), TTextEncoding::Utf8).value(),
                 bytes);
}

void TestEncoding::everyWindows1252ByteRoundTrips()
{
    QByteArray all;
    // The counter is an int because a char cannot reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeText(all, TTextEncoding::Windows1252);
    // One QChar for each byte: nothing is dropped or merged, not even NUL or the bytes
    // Windows-1252 leaves undefined.
    QCOMPARE(text.size(), 256);
    QCOMPARE(EncodeText(text, TTextEncoding::Windows1252).value(), all);
    // And through UTF-8 and back, as a converted file would go.
    const QByteArray utf8 = EncodeText(text, TTextEncoding::Utf8).value();
    QCOMPARE(EncodeText(DecodeText(utf8, TTextEncoding::Utf8), TTextEncoding::Windows1252).value(),
             all);
}

void TestEncoding::windows1252MapsItsHighBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("euro") << QByteArray("\x80") << QString(QChar(0x20AC));
    // Undefined bytes become the control character of the same number instead of U+FFFD. A shared
    // replacement character would make them impossible to tell apart when encoding again.
    QTest::newRow("undefined 0x81") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("undefined 0x9D") << QByteArray("\x9d") << QString(QChar(0x9D));
    QTest::newRow("S caron") << QByteArray("\x8a") << QString(QChar(0x160));
    QTest::newRow("Y diaeresis") << QByteArray("\x9f") << QString(QChar(0x178));
    // From a0 upwards the byte equals the code point, as in Latin-1; the differences lie between
    // 80 and 9f.
    QTest::newRow("no-break space") << QByteArray("\xa0") << QString(QChar(0xA0));
    QTest::newRow("y diaeresis") << QByteArray("\xff") << QString(QChar(0xFF));
}

void TestEncoding::windows1252MapsItsHighBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeText(bytes, TTextEncoding::Windows1252), text);
}

void TestEncoding::encodingRefusesWhatItCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("held");
    const int cp = int(TTextEncoding::Windows1252), utf8 = int(TTextEncoding::Utf8);
    QTest::newRow("Latin-1 in 1252") << QStringLiteral("na\u00efve") << cp << true;
    // Only the o acute exists in Windows-1252. A single character that does not fit refuses the
    // whole text; nothing is replaced by a question mark.
    QTest::newRow("Polish in 1252") << QStringLiteral("za\u017c\u00f3\u0142\u0107") << cp << false;
    QTest::newRow("emoji in 1252") << QStringLiteral("\U0001F382") << cp << false;
    QTest::newRow("emoji in UTF-8") << QStringLiteral("\U0001F382") << utf8 << true;
    // A QString can hold half a surrogate pair, but UTF-8 has no valid form for it, so even UTF-8
    // can refuse a text.
    QTest::newRow("lone surrogate in UTF-8") << QString(QChar(0xD800)) << utf8 << false;
}

void TestEncoding::encodingRefusesWhatItCannotHold()
{
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(bool, held);
    const auto bytes = EncodeText(text, TTextEncoding(encoding));
    QCOMPARE(bytes.has_value(), held);
    // The optional may be dereferenced only when it holds bytes, which the comparison above has
    // confirmed by then.
    if (held)
        QCOMPARE(DecodeText(*bytes, TTextEncoding(encoding)), text);
}

void TestEncoding::utf8KeepsByteOrderMark()
{
    const QByteArray bytes("\xef\xbb\xbfhi");
    const QString text = DecodeText(bytes, TTextEncoding::Utf8);
    // The mark stays in the text as U+FEFF, giving 3 characters with "hi". QString::fromUtf8 by
    // itself drops a leading mark, and the file would then lose three bytes when written back.
    QCOMPARE(text.size(), 3);
    QCOMPARE(EncodeText(text, TTextEncoding::Utf8).value(), bytes);
}

void TestEncoding::typedLineFollowsTheFileWhileItReadsBackAsTyped_data()
{
    QTest::addColumn<bool>("windows1252"); // the file's encoding before the line
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("stillWindows1252");
    // Plain ASCII gives no reason to change, so the file keeps the encoding it had, whichever that
    // was.
    QTest::newRow("ASCII, Windows-1252 file") << true << "plain" << QByteArray("plain") << true;
    QTest::newRow("ASCII, UTF-8 file") << false << "plain" << QByteArray("plain") << false;
    QTest::newRow("e acute, Windows-1252 file")
        << true << QString::fromUtf8("caf\u00e9") << QByteArray("caf\xe9") << true;
    QTest::newRow("euro, Windows-1252 file")
        << true << QString::fromUtf8("5 \u20ac") << QByteArray("5 \x80") << true;
    QTest::newRow("e acute, UTF-8 file")
        << false << QString::fromUtf8("caf\u00e9") << QByteArray("caf\xc3\xa9") << false;
    // Its Windows-1252 bytes are UTF-8 and would read back as "é".
    QTest::newRow("reads back as other text in Windows-1252")
        << true << QString::fromUtf8("\u00c3\u00a9") << QByteArray("\xc3\x83\xc2\xa9") << false;
    // U+65E5 has no Windows-1252 byte, so the line falls back to UTF-8 and takes the file's
    // encoding with it.
    QTest::newRow("not in Windows-1252")
        << true << QString::fromUtf8("\u65e5") << QByteArray("\xe6\x97\xa5") << false;
}

void TestEncoding::typedLineFollowsTheFileWhileItReadsBackAsTyped()
{
    QFETCH(bool, windows1252);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, stillWindows1252);
    const TTextEncoding file = windows1252 ? TTextEncoding::Windows1252 : TTextEncoding::Utf8;
    const QByteArray typed = EncodeTypedLine(text, file);
    QCOMPARE(typed, bytes);
    // DecodeLine is given only the bytes and must work out the encoding from them, so this check
    // fails if EncodeTypedLine picks ambiguous bytes.
    QCOMPARE(DecodeLine(typed), text);
    // The new encoding of the file is derived from its old one and the bytes just produced, so
    // EncodeTypedLine has to run first.
    QCOMPARE(TypedEncodingWith(file, typed) == TTextEncoding::Windows1252, stillWindows1252);
}

QTEST_APPLESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
