/*
 * Runs one shell command on the diary and turns its outcome into output and an exit status.
 * DayleafRunCommand hands the arguments to Run, which picks the branch of the command word, parses
 * and checks the arguments, calls EnterFolder and then the function that does the work. Functions
 * that need the diary load it into a local TEvents and save it only after a change. Errors travel
 * as exceptions: Fail and WrongArguments throw a TCommandError, which DayleafRunCommand prints.
 * EnterFolder has to come before any load or save, because the diary's file name is relative.
 */
#include "Commands.h"

#include "Appointments.h"
#include "Arguments.h"
#include "CommandWords.h"
#include "DiaryFolder.h"

#include "DateTime.h"
#include "DiaryFileNames.h"
#include "Encoding.h"
#include "EventLine.h"
#include "Events.h"
#include "Exceptions.h"
#include "ICalendar.h"
#include "InterruptedSave.h"
#include "LocalNow.h"
#include "ShownText.h"
#include "StrUtils.h"
#include "SubscribedEvents.h"
#include "SubscriptionCommands.h"
#include "Translations.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <exception>
#include <list>
#include <string>

namespace {

const QString kEventsFile = QStringLiteral("Events.txt");

// Ends a command: status 1 for a failure, 2 for wrong arguments.
struct TCommandError
{
    // Printed exactly as it stands, so the prefix and the line end must already be in it.
    std::string Message;
    int Status;
};

// Leaves by exception, so the command's locals are destroyed on the way out: TDamageTold then
// keeps quiet, and a QSaveFile that was not committed leaves the old file as it was.
[[noreturn]] void Fail(const QString& message, int status = 1)
{
    throw TCommandError{"dayleaf: " + message.toStdString() + "\n", status};
}

// Differs from Fail in the second line, which points to the help, and in the fixed status 2. As it
// never returns, ParseDate and the value lambda in ParseArguments can end a path with it and need
// no result there.
[[noreturn]] void WrongArguments(const QString& message)
{
    throw TCommandError{
        "dayleaf: " + message.toStdString() + "\n" +
            TranslatedText("Commands", "Try 'dayleaf --help' for the commands.").toStdString() +
            "\n",
        2};
}

// Returns only for a usable date; both kinds of bad argument end in WrongArguments. The relative
// words count from Date() at the moment of the call.
TDateTime ParseDate(const char* arg)
{
    const TDateArgument date = ParseDateArgument(arg);
    switch (date.Kind) {
    case TDateArgumentKind::Date:
        return EncodeDate(date.Year, date.Month, date.Day);
    case TDateArgumentKind::Today:
        return Date();
    case TDateArgumentKind::Tomorrow:
        return IncDay(Date(), 1);
    case TDateArgumentKind::Yesterday:
        return IncDay(Date(), -1);
    case TDateArgumentKind::Impossible:
        WrongArguments(
            TranslatedText("Commands", "impossible date '%1'").arg(QString::fromUtf8(arg)));
    case TDateArgumentKind::NotADate:
        break;
    }
    WrongArguments(
        TranslatedText("Commands",
                       "'%1' is not a date: give yyyy-mm-dd, today, tomorrow or yesterday")
            .arg(QString::fromUtf8(arg)));
}

// The output, written in large blocks; a failed write is a failure of the command.
class TOutput
{
public:
    // Appends the bytes unchecked, so it suits dates, blanks and finished iCalendar data. Texts of
    // events go through PutText, which sees to encoding and control characters.
    void Put(QByteArrayView bytes) { FBuffer.append(bytes.data(), size_t(bytes.size())); }
    // A text of the diary in UTF-8 (each line of a file may have its own encoding), its
    // control characters shown.
    void PutText(QByteArrayView text)
    {
        // Valid UTF-8 is appended without a detour; only other bytes are decoded and encoded anew.
        if (IsValidUtf8(text)) {
            AppendShownText(FBuffer, text.data(), size_t(text.size()));
        } else {
            const QByteArray utf8 = DecodeLine(text).toUtf8();
            AppendShownText(FBuffer, utf8.constData(), size_t(utf8.size()));
        }
    }
    void EndLine()
    {
        FBuffer += '\n';
        // 1 << 16 is 65536 bytes. The size is tested only here, after a line end, so a block
        // written on the way ends with a whole line and may be somewhat larger.
        if (FBuffer.size() >= 1 << 16)
            Flush();
    }
    void Flush()
    {
        if (!FBuffer.empty() &&
            std::fwrite(FBuffer.data(), 1, FBuffer.size(), stdout) != FBuffer.size())
            Fail(TranslatedText("Commands", "cannot write the output"));
        FBuffer.clear();
    }
    // Has to be the last call on the object: no destructor writes the rest, so without it the
    // lines since the last full block are lost. fflush is checked as well, because fwrite may only
    // have filled the buffer of stdout, and a full disk can first show here.
    void Finish()
    {
        Flush();
        if (std::fflush(stdout) != 0)
            Fail(TranslatedText("Commands", "cannot write the output"));
    }

private:
    std::string FBuffer;
};

// At the end of a command, what it made of a diary cut short by a NUL: where its save kept
// the whole file, or that it read the file only up to there. A failure says its own.
class TDamageTold
{
public:
    // Keeps a reference, so the TEvents has to outlive this object. The callers declare the events
    // first and this object second, and locals are destroyed in reverse order.
    explicit TDamageTold(const TEvents& events) : FEvents(events) {}
    TDamageTold(const TDamageTold&) = delete;
    TDamageTold& operator=(const TDamageTold&) = delete;
    ~TDamageTold()
    {
        // More exceptions in flight than at construction means that the command is being left by a
        // throw. Comparing the two counts stays right even if the object is created while another
        // exception is already unwinding the stack.
        if (std::uncaught_exceptions() > FExceptions)
            return;
        // Asked for at the end and not at the load, so that a save made in between is covered too.
        // Without such a notice, a damaged diary still gets the general text.
        QString notice = FEvents.DamageNotice();
        if (notice.isEmpty() && FEvents.Damaged())
            notice = TEvents::DamageText(kEventsFile);
        if (!notice.isEmpty())
            std::fprintf(stderr, "dayleaf: %s\n", notice.toUtf8().constData());
    }

private:
    const TEvents& FEvents;
    int FExceptions = std::uncaught_exceptions();
};

// The diary as the window reads it; a missing file is an empty diary.
[[nodiscard]] TDamageTold Load(TEvents& events)
{
    if (QFileInfo::exists(kEventsFile))
        events.LoadFromFile(kEventsFile);
    // The type cannot be copied, but a temporary returned like this is built directly in the
    // caller's variable, so the destructor runs once, when the command ends. A caller that dropped
    // the result would get the notice before its work was done.
    return TDamageTold(events);
}

// Where a line falls, as the store matches it: "mm-dd" of a yearly line, "yyyy-mm-dd" of a
// dated one; empty for a line of no date.
QByteArrayView DayKey(QByteArrayView line, TLineKind& kind)
{
    // Set on every path, so a caller can go by the kind alone. The returned key is a view that
    // owns no bytes: the line must stay alive while it is used, and ListRange copies the key
    // before storing it.
    kind = LineDate(StdView(line)).Kind;
    const QByteArrayView prefix = DatePrefix(line);
    switch (kind) {
    case TLineKind::Yearly:
        return MonthDay(prefix);
    case TLineKind::Dated:
        return prefix;
    case TLineKind::Other:
        break;
    }
    return {};
}

struct TArguments
{
    TDiaryFolderRequest Folder;
    QList<const char*> Words;
    // Null means that the option was not given; Run relies on this to notice a lone --from or
    // --to.
    const char* From = nullptr;
    const char* To = nullptr;
    const char* Name = nullptr; // subscribe --name
    bool All = false;           // list --all
};

// The options of a command and its words. After `lastOptionWord` words (0: never) or "--"
// everything is a word, so a text may begin with a hyphen. The first "--" that comes before
// the words after `lastOptionWord` ends the options and is no word.
TArguments ParseArguments(int argc, char* args[], TDiaryFolderRequest folder, bool range,
                          int lastOptionWord)
{
    TArguments parsed;
    parsed.Folder = folder;
    const std::string command = args[0];
    bool options = true;
    bool endMark = true; // a "--" here would end the options
    for (TArgumentReader reader(argc, args); !reader.AtEnd(); reader.Next()) {
        const char* arg = reader.Current();
        if (endMark && reader.IsEndOfOptions()) {
            options = false;
            endMark = false;
            continue;
        }
        if (options && reader.IsOptionLike()) {
            // Rejects only a missing value. An empty one passes, which is why --dir tests for that
            // itself.
            auto value = [&](const char* name) -> const char* {
                const char* given = reader.TakeValue(name);
                if (!given)
                    WrongArguments(
                        TranslatedText("Commands", "%1 needs a value").arg(QLatin1String(name)));
                return given;
            };
            if (reader.IsHelp()) {
                std::fputs(TranslatedText("Help", kDayleafUsage).toUtf8().constData(), stdout);
                // Ends the command on the same path as an error, with nothing more to print and
                // status 0. Run enters the folder only after parsing, so asking for help touches
                // no diary.
                throw TCommandError{{}, 0};
            } else if (reader.Is("--diary-folder")) {
                // Starts from an empty request, so the later of --dir and --diary-folder wins,
                // also over one given before the command word.
                parsed.Folder = {};
                parsed.Folder.UserFolder = true;
            } else if (reader.IsWithValue("--dir")) {
                parsed.Folder = {};
                parsed.Folder.Dir = value("--dir");
                if (*parsed.Folder.Dir == '\0')
                    WrongArguments(TranslatedText("Commands", "--dir needs a folder"));
            } else if (range && reader.IsWithValue("--from")) {
                parsed.From = value("--from");
            } else if (range && reader.IsWithValue("--to")) {
                parsed.To = value("--to");
            } else if (command == "list" && reader.Is("--all")) {
                parsed.All = true;
            } else if (command == "subscribe" && reader.IsWithValue("--name")) {
                parsed.Name = value("--name");
            } else {
                // Also reached by options of other commands, for example --all after next, or
                // --from where range is false.
                WrongArguments(TranslatedText("Commands", "%1: unknown option '%2'")
                                   .arg(QString::fromStdString(command), QString::fromUtf8(arg)));
            }
            continue;
        }
        parsed.Words.append(arg);
        if (lastOptionWord > 0 && parsed.Words.size() >= lastOptionWord)
            options = false;
        // The word that reaches lastOptionWord still lets one "--" be dropped. With a limit of 1,
        // 'add today -- -5 degrees' has one word after today, so endMark stays true, the "--" goes
        // and -5 is text. In 'add today a -- b' the a makes two words, endMark turns false and the
        // "--" stays in the text.
        endMark = endMark && (options || parsed.Words.size() == lastOptionWord);
    }
    return parsed;
}

// Run calls this once dates and word counts are checked and typed file names are made absolute,
// since relative names are resolved in the diary folder afterwards.
void EnterFolder(const TDiaryFolderRequest& folder)
{
    // The text is passed on without the prefix and line end that Fail would add, and a folder that
    // cannot be entered counts as a wrong argument.
    if (const std::string error = EnterDiaryFolder(folder); !error.empty())
        throw TCommandError{error, 2};
    // What a save killed while it rewrote a file in place left; the command goes on.
    for (const TInterruptedSave& save :
         KeepInterruptedSaves({EventsFileName(), NotesFileName()}, QDateTime::currentDateTime()))
        std::fprintf(stderr, "dayleaf: %s\n",
                     InterruptedSaveMessage(save).toLocal8Bit().constData());
}

// With all, the subscribed calendars' events follow each day's own.
void ListDay(TDateTime date, bool all)
{
    TEvents events;
    const TDamageTold told = Load(events);
    TStringList texts;
    events.GetEvents(texts, date);
    TOutput out;
    for (int i = 0; i < texts.Count(); ++i) {
        out.PutText(texts.Get(i));
        out.EndLine();
    }
    if (all) {
        // The same day at both ends asks for that one day.
        for (const TSubscribedEvent& event : SubscribedEventsToList(date, date)) {
            out.PutText(SubscribedEventText(event));
            out.EndLine();
        }
    }
    out.Finish();
}

// Sorts the line numbers by day first and then walks the days, so a long range needs no new pass
// over the store for each day. Both ends are listed; Run has already refused a range that ends
// before it starts.
void ListRange(TDateTime from, TDateTime to, bool all)
{
    TEvents events;
    const TDamageTold told = Load(events);
    // One pass over the store: the lines of each key, in store order. Dated lines outside
    // the range are never asked for (date texts order as their dates do).
    const QByteArray first = DateText(from);
    const QByteArray last = DateText(to);
    QHash<QByteArray, QList<int>> yearly;
    QHash<QByteArray, QList<int>> dated;
    for (int i = 0; i < events.Count(); ++i) {
        const QByteArray line = events.Get(i);
        TLineKind kind;
        const QByteArrayView key = DayKey(line, kind);
        switch (kind) {
        case TLineKind::Yearly:
            yearly[key.toByteArray()].append(i);
            break;
        case TLineKind::Dated:
            if (key >= first && key <= last)
                dated[key.toByteArray()].append(i);
            break;
        case TLineKind::Other:
            break;
        }
    }
    const std::vector<TSubscribedEvent> subscribed =
        all ? SubscribedEventsToList(from, to) : std::vector<TSubscribedEvent>();
    // Moves forward only, across all days, so it depends on the subscribed events coming in date
    // order.
    auto nextSubscribed = subscribed.begin();
    TOutput out;
    static const QList<int> kNone;
    for (TDateTime date = from; date <= to; date = IncDay(date, 1)) {
        const QByteArray dateText = DateText(date);
        // mid(5) turns "2024-03-09" into "03-09", the key of yearly lines, so one on 02-29 shows
        // only in leap years. value() gives an empty list for a day without lines and adds no key
        // to the hash.
        const QList<int>& ofYear = yearly.isEmpty() ? kNone : yearly.value(dateText.mid(5));
        const QList<int>& ofDate = dated.isEmpty() ? kNone : dated.value(dateText);
        // Both in store order; merged, they are the day's events as the memo shows them.
        qsizetype y = 0;
        qsizetype d = 0;
        while (y < ofYear.size() || d < ofDate.size()) {
            const bool takeYearly =
                d == ofDate.size() || (y < ofYear.size() && ofYear[y] < ofDate[d]);
            const int index = takeYearly ? ofYear[y++] : ofDate[d++];
            out.Put(dateText);
            out.Put(" ");
            out.PutText(EventText(events.Get(index)));
            out.EndLine();
        }
        for (; nextSubscribed != subscribed.end() && nextSubscribed->Date <= date;
             ++nextSubscribed) {
            out.Put(dateText);
            out.Put(" ");
            out.PutText(SubscribedEventText(*nextSubscribed));
            out.EndLine();
        }
    }
    out.Finish();
}

// Checks the needle before loading, then compares decoded text, so one needle matches lines of
// different encodings. An empty needle is contained in every text and lists all dated and yearly
// events.
void Search(const char* needle)
{
    if (!IsValidUtf8(needle))
        WrongArguments(TranslatedText("Commands", "the search text is not valid UTF-8"));
    const QString wanted = QString::fromUtf8(needle);
    TEvents events;
    const TDamageTold told = Load(events);
    TOutput out;
    for (int i = 0; i < events.Count(); ++i) {
        const QByteArray line = events.Get(i);
        TLineKind kind;
        const QByteArrayView key = DayKey(line, kind);
        // A line under no date has no key to print, so it is passed over even if its text would
        // match.
        if (kind == TLineKind::Other)
            continue;
        const QByteArrayView text = EventText(line);
        if (!DecodeLine(text).contains(wanted, Qt::CaseInsensitive))
            continue;
        out.Put(key);
        out.Put(" ");
        out.PutText(text);
        out.EndLine();
    }
    out.Finish();
}

// The appointments of today not yet past (the current minute's still count) and all of
// tomorrow's, as "yyyy-mm-dd HH:MM text" lines in time order.
void Next()
{
    TEvents events;
    const TDamageTold told = Load(events);
    // Read once, so that both days and the current minute belong to the same moment even when
    // midnight passes during the run.
    const TLocalNow now = LocalNow();
    TOutput out;
    for (int offset : {0, 1}) {
        const TDateTime date = IncDay(now.Date, offset);
        TStringList texts;
        events.GetEvents(texts, date);
        for (const TAppointment& appointment : DayAppointments(texts)) {
            // Applies to today only. At 14:05 now.Minute is 845: an appointment at 14:04 (844) is
            // left out, one at 14:05 stays.
            if (offset == 0 && appointment.Minute < now.Minute)
                continue;
            char time[16];
            // Minutes since midnight become a clock time: 845 / 60 is 14 and 845 % 60 is 5, which
            // gives " 14:05" with the blank that follows the date.
            std::snprintf(time, sizeof time, " %02d:%02d", appointment.Minute / 60,
                          appointment.Minute % 60);
            out.Put(DateText(date));
            out.Put(time);
            if (!appointment.Rest.isEmpty()) {
                out.Put(" ");
                out.PutText(appointment.Rest);
            }
            out.EndLine();
        }
    }
    out.Finish();
}

// Refuses unusable texts before the diary is loaded, so a wrong argument never leads to a save.
void Add(TDateTime date, QByteArray text)
{
    if (!IsValidUtf8(text))
        WrongArguments(TranslatedText("Commands", "the event text is not valid UTF-8"));
    // A line break would make the rest a line of its own, under no date.
    if (text.contains('\n') || text.contains('\r'))
        WrongArguments(
            TranslatedText("Commands", "an event text is one line: it cannot hold a line break"));
    if (Trim(text).isEmpty())
        WrongArguments(TranslatedText("Commands", "the event text is empty"));
    TEvents events;
    const TDamageTold told = Load(events);
    // Has to follow the load, because the diary's own encoding decides how the new line is stored.
    text = EncodeTypedLine(QString::fromUtf8(text), events.Encoding());
    const int before = events.Count();
    events.AddEvent(text, date);
    // AddEvent is judged by the line count alone: no growth means nothing new, so the file is not
    // rewritten and the status is still 0.
    if (events.Count() == before)
        return; // already there, perhaps in another letter case
    events.SaveToFile(kEventsFile);
}

void Export(const QString& fileName)
{
    TEvents events;
    const TDamageTold told = Load(events);
    const QByteArray data = ExportICalendar(events);
    if (fileName.isEmpty()) {
        TOutput out;
        out.Put(data);
        out.Finish();
        return;
    }
    // The old file stays whole until the new one is complete.
    QSaveFile file(fileName);
    // The steps run in this order and stop at the first that fails. Only commit() puts the new
    // file in the place of the old one; a short write is caught before that.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        Fail(TranslatedText("Commands", "cannot write %1: %2").arg(fileName, file.errorString()));
}

void Import(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(TranslatedText("Commands", "cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    // readAll() returns what it got even when reading broke off, so the error has to be asked for
    // separately; otherwise part of a calendar could be imported as if it were whole.
    if (file.error() != QFileDevice::NoError)
        Fail(TranslatedText("Commands", "cannot read %1: %2").arg(fileName, file.errorString()));
    TEvents events;
    const TDamageTold told = Load(events);
    TImportCount count;
    try {
        count = ImportICalendar(data, events);
    } catch (const Exception& error) {
        // Thrown before the save below, so a calendar that cannot be imported leaves the diary
        // file unchanged even if some events had already been added in memory.
        Fail(fileName + QStringLiteral(": ") + error.Message());
    }
    // Importing the same file again adds nothing, and then the diary file is not written.
    if (count.Added > 0)
        events.SaveToFile(kEventsFile);
    QString summary =
        TranslatedText("Commands", "%1 events read, %2 added").arg(count.Events).arg(count.Added);
    if (count.Simplified > 0) {
        summary += QStringLiteral("; ") +
                   TranslatedText("Commands",
                                  "%1 simplified (timed ones as all-day, other repeat rules than "
                                  "every year at their first date only, line breaks and control "
                                  "characters in a text as blanks)")
                       .arg(count.Simplified);
    }
    if (count.Skipped > 0)
        summary +=
            QStringLiteral("; ") +
            TranslatedText("Commands", "%1 without a date or a text skipped").arg(count.Skipped);
    // Goes to standard error, such as "dayleaf: 12 events read, 3 added"; the parts on simplified
    // and skipped events appear only when their counts are above zero.
    std::fprintf(stderr, "dayleaf: %s\n", summary.toUtf8().constData());
}

// Expects a word that IsCommandWord accepts; any other passes all branches and returns 0 without
// doing anything. Failures leave by exception, except that of refresh, which returns 1.
int Run(int argc, char* args[], TDiaryFolderRequest folder)
{
    const std::string command = args[0];
    if (command == "list") {
        const TArguments parsed = ParseArguments(argc, args, folder, true, 0);
        if (parsed.Words.size() > 1)
            WrongArguments(TranslatedText("Commands", "list takes one date"));
        if (parsed.From || parsed.To) {
            if (!parsed.From || !parsed.To)
                WrongArguments(TranslatedText("Commands", "list needs both --from and --to"));
            if (!parsed.Words.isEmpty())
                WrongArguments(
                    TranslatedText("Commands", "list takes either a date or --from and --to"));
            // Parsed before EnterFolder, so a mistyped date ends the command before a missing
            // diary folder could be created.
            const TDateTime from = ParseDate(parsed.From);
            const TDateTime to = ParseDate(parsed.To);
            if (from > to) {
                WrongArguments(
                    TranslatedText("Commands", "the range ends before it starts: %1 is after %2")
                        .arg(QString::fromUtf8(parsed.From), QString::fromUtf8(parsed.To)));
            }
            EnterFolder(parsed.Folder);
            ListRange(from, to, parsed.All);
        } else {
            const TDateTime date = parsed.Words.isEmpty() ? Date() : ParseDate(parsed.Words[0]);
            EnterFolder(parsed.Folder);
            ListDay(date, parsed.All);
        }
    } else if (command == "next") {
        const TArguments parsed = ParseArguments(argc, args, folder, false, 0);
        if (!parsed.Words.isEmpty())
            WrongArguments(TranslatedText("Commands", "next takes no arguments"));
        EnterFolder(parsed.Folder);
        Next();
    } else if (command == "add") {
        // The limit of 1 ends the options at the date, so a text may begin with a hyphen without
        // further marks.
        const TArguments parsed = ParseArguments(argc, args, folder, false, 1);
        if (parsed.Words.size() < 2)
            WrongArguments(TranslatedText("Commands", "add needs a date and a text"));
        const TDateTime date = ParseDate(parsed.Words[0]);
        QByteArray text;
        // The shell has already split the text, so the words are joined with single blanks: add
        // today 09:30 dentist stores "09:30 dentist". Wider gaps survive only inside quotes.
        for (qsizetype i = 1; i < parsed.Words.size(); ++i) {
            if (i > 1)
                text += ' ';
            text += parsed.Words[i];
        }
        EnterFolder(parsed.Folder);
        Add(date, text);
    } else if (command == "search") {
        // The options end at the search text itself: 'search --dir D tea' works, while 'search tea
        // --dir D' counts three words and is refused.
        const TArguments parsed = ParseArguments(argc, args, folder, false, 1);
        if (parsed.Words.size() != 1)
            WrongArguments(
                TranslatedText("Commands", "search takes one text (quote it when it has blanks)"));
        EnterFolder(parsed.Folder);
        Search(parsed.Words[0]);
    } else if (command == "export" || command == "import") {
        const TArguments parsed = ParseArguments(argc, args, folder, false, 1);
        const bool exporting = command == "export";
        if (parsed.Words.size() > 1 || (!exporting && parsed.Words.isEmpty()))
            WrongArguments(exporting ? TranslatedText("Commands", "export takes at most one file")
                                     : TranslatedText("Commands", "import takes one file"));
        // Named from where the command was typed, not from the diary folder.
        const QString fileName =
            parsed.Words.isEmpty()
                ? QString()
                : QFileInfo(QString::fromLocal8Bit(parsed.Words[0])).absoluteFilePath();
        EnterFolder(parsed.Folder);
        if (exporting)
            Export(fileName);
        else
            Import(fileName);
    } else if (command == "subscribe") {
        const TArguments parsed = ParseArguments(argc, args, folder, false, 0);
        if (parsed.Words.size() != 1)
            WrongArguments(TranslatedText("Commands", "subscribe takes one file or address"));
        // Covers both the reading of the source and Subscribe, as either may reject what was
        // typed. A TCommandError from EnterFolder is another type and passes through to
        // DayleafRunCommand.
        try {
            // A file is named from where the command was typed, not from the diary folder.
            const QString source = SubscriptionSource(parsed.Words[0]);
            EnterFolder(parsed.Folder);
            Subscribe(source, parsed.Name ? QString::fromLocal8Bit(parsed.Name) : QString());
        } catch (const ESubscriptionArgument& error) {
            WrongArguments(error.Message());
        }
    } else if (command == "subscriptions" || command == "refresh") {
        const TArguments parsed = ParseArguments(argc, args, folder, false, 0);
        if (!parsed.Words.isEmpty())
            WrongArguments(TranslatedText("Commands", "%1 takes no arguments")
                               .arg(QString::fromStdString(command)));
        EnterFolder(parsed.Folder);
        if (command == "subscriptions")
            ListSubscriptions();
        else if (!RefreshSubscriptions())
            return 1;
    } else if (command == "unsubscribe") {
        const TArguments parsed = ParseArguments(argc, args, folder, false, 0);
        if (parsed.Words.size() != 1)
            WrongArguments(TranslatedText(
                "Commands", "unsubscribe takes one name (quote it when it has blanks)"));
        EnterFolder(parsed.Folder);
        Unsubscribe(QString::fromLocal8Bit(parsed.Words[0]));
    }
    return 0;
}

} // namespace

extern "C" const char* DayleafTranslate(const char* context, const char* text)
{
    // A list never moves its elements and none is removed, so pointers handed out earlier stay
    // good after later calls. Each call adds an entry, also for a text asked for before.
    static std::list<QByteArray> kept;
    kept.push_back(TranslatedText(context, text).toUtf8());
    return kept.back().constData();
}

// The boundary between the exceptions used here and the plain status the caller gets. The folder
// passed in is only the starting value, which options after the command word may replace.
extern "C" int DayleafRunCommand(int argc, char* args[], const char* dir, int userFolder)
{
    TDiaryFolderRequest folder;
    folder.Dir = dir;
    folder.UserFolder = userFolder != 0;
    try {
        return Run(argc, args, folder);
    } catch (const TCommandError& error) {
        // Prints nothing for --help, whose message is empty and whose status is 0.
        std::fputs(error.Message.c_str(), stderr);
        return error.Status;
    } catch (const Exception& error) {
        // Errors raised below the commands, such as by a load or a save, carry no status of their
        // own and count as failures.
        std::fprintf(stderr, "dayleaf: %s\n", error.what());
        return 1;
    }
}
