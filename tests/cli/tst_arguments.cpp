/*
 * Turns an argument list into an argv, walks it with TArgumentReader and writes down what the
 * reader says at each step, so that a whole command line can be compared as one list of short
 * strings. The data function holds the lines and their expected traces; Read does the walk. The
 * order of its questions matters: the named options are asked for first, and the general option
 * test catches what is left.
 */
#include "Arguments.h"

#include <QByteArrayList>
#include <QTest>

#include <vector>

// How the dayleaf program, the window and the commands read their arguments: one reader.
class TestArguments : public QObject
{
    Q_OBJECT

    // What a reader loop sees, one entry an argument, as the three readers ask: help,
    // version, "--", --dir with its value (or none), another option, a word.
    static QByteArrayList Read(QByteArrayList given)
    {
        // The pointers lead into the byte arrays of `given`, a copy that lives until Read returns.
        // No null pointer closes the vector, so the end is known from the count alone.
        std::vector<char*> argv{const_cast<char*>("dayleaf")};
        for (QByteArray& arg : given)
            argv.push_back(arg.data());
        QByteArrayList seen;
        for (TArgumentReader args(int(argv.size()), argv.data()); !args.AtEnd(); args.Next()) {
            // The number is taken before TakeValue, which may use up a second argument: "--dir",
            // "a b", "list" gives 1 and then 3.
            const QByteArray at = QByteArray::number(args.Index()) + ' ';
            if (args.IsHelp())
                seen << at + "help";
            else if (args.IsVersion())
                seen << at + "version";
            else if (args.IsEndOfOptions())
                seen << at + "end of options";
            else if (args.IsWithValue("--dir")) {
                const bool joined = args.HasJoinedValue("--dir");
                // Null means that no argument followed; "--dir=" gives an empty string instead, so
                // the two traces differ.
                const char* value = args.TakeValue("--dir");
                seen << at + (joined ? "dir joined " : "dir ") + (value ? value : "<none>");
            } else if (args.IsOptionLike())
                seen << at + "option " + args.Current();
            else
                seen << at + "word " + args.Current();
        }
        return seen;
    }

private slots:
    void argumentsAreReadOneAtATime_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QByteArrayList>("seen");
        // Index 0 is the program's name, so the numbers in the traces start at 1.
        QTest::newRow("none") << QByteArrayList{} << QByteArrayList{};
        QTest::newRow("help, both spellings")
            << QByteArrayList{"--help", "-h"} << QByteArrayList{"1 help", "2 help"};
        QTest::newRow("version") << QByteArrayList{"--version"} << QByteArrayList{"1 version"};
        QTest::newRow("no abbreviations")
            << QByteArrayList{"--vers", "--he", "-help"}
            << QByteArrayList{"1 option --vers", "2 option --he", "3 option -help"};
        QTest::newRow("--dir takes the next argument")
            << QByteArrayList{"--dir", "a b", "list"} << QByteArrayList{"1 dir a b", "3 word list"};
        QTest::newRow("--dir takes the next argument even when it looks like an option")
            << QByteArrayList{"--dir", "--help"} << QByteArrayList{"1 dir --help"};
        QTest::newRow("--dir=DIR") << QByteArrayList{"--dir=x=y", "list"}
                                   << QByteArrayList{"1 dir joined x=y", "2 word list"};
        QTest::newRow("--dir= is an empty value")
            << QByteArrayList{"--dir=", "list"} << QByteArrayList{"1 dir joined ", "2 word list"};
        QTest::newRow("--dir last has no value")
            << QByteArrayList{"list", "--dir"} << QByteArrayList{"1 word list", "2 dir <none>"};
        QTest::newRow("a longer name is another option")
            << QByteArrayList{"--directory", "x"}
            << QByteArrayList{"1 option --directory", "2 word x"};
        QTest::newRow("a lone hyphen is a word, -- ends the options")
            << QByteArrayList{"-", "--", "-x"}
            << QByteArrayList{"1 word -", "2 end of options", "3 option -x"};
        QTest::newRow("an empty argument is a word")
            << QByteArrayList{""} << QByteArrayList{"1 word "};
    }
    void argumentsAreReadOneAtATime()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArrayList, seen);
        QCOMPARE(Read(args), seen);
    }
};

// No application object is created; the reader works on plain argv.
QTEST_APPLESS_MAIN(TestArguments)
#include "tst_arguments.moc"
