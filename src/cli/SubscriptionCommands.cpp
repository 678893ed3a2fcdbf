/*
 * Carries out the commands that add, list, remove and refresh calendar subscriptions, and hands
 * subscribed events to the diary's listing. The subscription list is kept apart from a cache per
 * source, which holds the last good copy and a state with validators, times and the last problem.
 * New bytes come through a fetcher loaded at run time and must be counted as a calendar before
 * they replace a copy. The current folder is taken as the diary, so it must be entered before the
 * list or a cache is used. A command that cannot go on throws, while a refresh reports a failed
 * feed on stderr and takes the next one.
 */
#include "SubscriptionCommands.h"

#include "Encoding.h"
#include "FeedCache.h"
#include "FeedEvents.h"
#include "FeedFetch.h"
#include "Modules.h"
#include "ShownText.h"
#include "StateFolder.h"
#include "SubscribedEvents.h"
#include "Subscriptions.h"
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

// A line of the command's report, its control characters shown.
void Print(FILE* stream, const QString& line)
{
    // Only stderr lines get the "dayleaf: " prefix, so stdout holds nothing but the report.
    // Control characters in a name or a server's message are made visible before the line break is
    // added, so one call prints one line.
    const QByteArray utf8 = line.toUtf8();
    std::string out;
    if (stream == stderr)
        out = "dayleaf: ";
    AppendShownText(out, utf8.constData(), size_t(utf8.size()));
    out += '\n';
    if (std::fwrite(out.data(), 1, out.size(), stream) != out.size())
        throw Exception(TranslatedText("Subscriptions", "cannot write the output"));
}

// A successful fwrite may only have filled stdout's buffer. A full disk can show as late as this
// flush, so the commands that report to stdout end with it.
void Flush()
{
    if (std::fflush(stdout) != 0)
        throw Exception(TranslatedText("Subscriptions", "cannot write the output"));
}

// Read afresh at each call: the current folder must stay the same throughout a command, or its
// list and its caches would come from different folders.
QString DiaryFolder()
{
    return QDir::currentPath();
}

QString SettingsFileName()
{
    return SettingsFilePath();
}

// A missing key leaves the default without a word; a bad value is reported and leaves it too. " 30
// " is read as 30, while "0", "3601" and "soon" keep the default. A bad setting never stops the
// command.
TFetchSettings ReadFetchSettings()
{
    TFetchSettings settings;
    const QSettings file(SettingsFileName(), QSettings::IniFormat);
    const QString key = QStringLiteral("subscriptions/timeout-seconds");
    if (file.contains(key)) {
        const QString text = file.value(key).toString();
        bool ok = false;
        const int seconds = text.trimmed().toInt(&ok);
        if (ok && seconds >= 1 && seconds <= 3600)
            settings.TimeoutSeconds = seconds;
        else
            Print(stderr, TranslatedText(
                              "Subscriptions",
                              "%1: [subscriptions] timeout-seconds=%2 is not a number of seconds "
                              "from 1 to 3600; %3 seconds are used")
                              .arg(SettingsFileName(), text)
                              .arg(settings.TimeoutSeconds));
    }
    return settings;
}

// The fetcher: its module, found beside the dayleaf program or where the installation put
// it, as the program finds this one; an event loop, and with it an application object,
// which the other commands have no need of.
class TFetcher
{
public:
    TFetcher()
    {
        const std::string path = ModulePath("dayleaf-fetch.so", DAYLEAF_PARTS_FROM_BIN);
        void* module = path.empty() ? nullptr : LoadModule(path, false);
        if (module)
            FFetch = reinterpret_cast<TFeedFetchFunction>(ModuleSymbol(module, "DayleafFeedFetch"));
        // One test covers three failures: no module found, a module that does not load, and one
        // without the symbol. The first has its own text, since no load was tried that could have
        // set ModuleError.
        if (!FFetch)
            throw Exception(TranslatedText("Subscriptions", "cannot load the fetcher: %1")
                                .arg(path.empty() ? TranslatedText("Subscriptions",
                                                                   "dayleaf-fetch.so is missing")
                                                  : QString::fromLocal8Bit(ModuleError())));
        // Qt allows one application object in a process, so one that exists already is used and
        // not owned here.
        if (!QCoreApplication::instance())
            FApp.emplace(FArgc, FArgv);
    }

    // The arguments cross the module's boundary as pointers and are used during the call only if
    // they outlive it, which these references and the local result do.
    TFetchResult Fetch(const QString& source, const QByteArray& etag,
                       const QByteArray& lastModified, const TFetchSettings& settings) const
    {
        TFetchResult result;
        FFetch(&source, &etag, &lastModified, &settings, &result);
        return result;
    }

private:
    TFeedFetchFunction FFetch = nullptr;
    // QCoreApplication keeps references to argc and argv, so these must outlive it. Members are
    // destroyed in reverse order: FApp has to stay declared last. FName is 8 bytes for seven
    // letters and the NUL.
    int FArgc = 1;
    char FName[8] = "dayleaf";
    char* FArgv[2] = {FName, nullptr};
    std::optional<QCoreApplication> FApp;
};

// The name a source goes by when none is given: its file's name without ".ics", else the
// address's host.
QString DefaultName(const QString& source)
{
    // "Work.ICS" gives "Work". An address whose path ends in a slash has no file name and gives
    // its host. A local file named "#.ics" loses both parts, has no host and ends as "Calendar".
    QString name;
    QString host;
    if (IsFeedAddress(source)) {
        const QUrl url(source);
        host = url.host();
        name = url.fileName(QUrl::FullyDecoded);
    } else {
        name = QFileInfo(source).fileName();
    }
    if (name.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive))
        name.chop(4);
    // Full decoding can turn a %09 or %0A of the address into a real tab or line break; each
    // becomes a blank.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    name = name.trimmed();
    // Trimmed again after each sign, so that "# # Work" comes down to "Work".
    while (name.startsWith(u'#'))
        name = name.mid(1).trimmed();
    if (name.isEmpty())
        name = host;
    return name.isEmpty() ? TranslatedText("Subscriptions", "Calendar") : name;
}

QString EventsText(int count)
{
    return count == 1 ? TranslatedText("Subscriptions", "1 event")
                      : TranslatedText("Subscriptions", "%1 events").arg(count);
}

// The time is that of the last successful fetch, which also moves on when the bytes were
// unchanged; it can be later than the last write of the copy.
QString CopyKept(const TFeedState& state)
{
    return state.LastSuccess.isValid()
               ? TranslatedText("Subscriptions", "the copy of %1 is kept")
                     .arg(state.LastSuccess.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
               : TranslatedText("Subscriptions", "there is no copy yet");
}

// Whether the cached copy holds these bytes. A copy that cannot be read holds none.
bool SameAsCopy(const TFeedCache& cache, const QByteArray& data, qint64 maxBytes)
{
    // Answering false for an unreadable copy makes RefreshOne write the fetched bytes over it.
    try {
        return cache.ReadCopy(maxBytes) == data;
    } catch (const Exception&) {
        return false;
    }
}

// One subscription fetched: its copy and state updated, its line printed. False on failure.
bool RefreshOne(const TFetcher& fetcher, const TSubscription& subscription,
                const TFetchSettings& settings)
{
    const TFeedCache cache(DiaryFolder(), subscription.Source);
    TFeedState state = cache.ReadState();
    const bool haveCopy = cache.HasCopy();
    // Without a copy a 304 would leave nothing to show.
    const TFetchResult result =
        fetcher.Fetch(subscription.Source, haveCopy ? state.ETag : QByteArray(),
                      haveCopy ? state.LastModified : QByteArray(), settings);
    const QDateTime now = QDateTime::currentDateTime();
    state.LastAttempt = now;
    // Stays -1 on the failing paths; it is printed only where a count was made.
    int count = -1;
    bool updated = false;
    try {
        switch (result.Status) {
        case TFetchStatus::Fetched:
            try {
                count = CountFeedEvents(result.Data);
            } catch (const Exception& error) {
                state.Problem =
                    TranslatedText("Subscriptions", "it is no calendar Dayleaf can read: %1")
                        .arg(error.Message());
                // Leaves the switch, not just the handler: the old copy, its validators and
                // LastSuccess stay, and the state is saved with the new problem.
                break;
            }
            // A local file, or a server that sends no validators, answers with the whole
            // file every time: only different bytes are news.
            updated = !haveCopy || !SameAsCopy(cache, result.Data, settings.MaxBytes);
            if (updated)
                cache.WriteCopy(result.Data);
            // Set only after the copy is written. If WriteCopy throws, WriteState is skipped too,
            // so the new validators are never saved for bytes that were not kept.
            state.ETag = result.ETag;
            state.LastModified = result.LastModified;
            state.LastSuccess = now;
            state.Problem.clear();
            break;
        case TFetchStatus::NotModified:
            // A 304 brings no data, so the events are counted in the stored copy. The validators
            // stay as they were read.
            count = CountFeedEvents(cache.ReadCopy(settings.MaxBytes));
            state.LastSuccess = now;
            state.Problem.clear();
            break;
        case TFetchStatus::Failed:
            state.Problem = result.Problem;
            break;
        }
        // Reached after a failed fetch too, so that the attempt and its problem can be listed
        // later.
        cache.WriteState(state);
    } catch (const Exception& error) {
        state.Problem = error.Message();
    }
    // Problem doubles as this run's outcome. It may arrive filled from an earlier run, which is
    // why both successful paths clear it.
    if (!state.Problem.isEmpty()) {
        Print(stderr,
              QStringLiteral("%1: %2; %3").arg(subscription.Name, state.Problem, CopyKept(state)));
        return false;
    }
    Print(stdout, updated ? TranslatedText("Subscriptions", "%1: updated, %2")
                                .arg(subscription.Name, EventsText(count))
                          : TranslatedText("Subscriptions", "%1: unchanged, %2")
                                .arg(subscription.Name, EventsText(count)));
    return true;
}

} // namespace

// Gives the one form in which a source is stored and looked up: an absolute path or an encoded
// address. A relative path is resolved against the folder current at the call, so calling this
// before or after entering the diary folder makes a difference. Whether the file exists is not
// looked at.
QString SubscriptionSource(const QByteArray& argument)
{
    const QString text = QString::fromLocal8Bit(argument).trimmed();
    if (text.isEmpty())
        throw ESubscriptionArgument(
            TranslatedText("Subscriptions", "subscribe needs a file or an address"));
    if (!IsFeedAddress(text)) {
        for (const QChar c : text) {
            if (c.category() == QChar::Other_Control)
                throw ESubscriptionArgument(TranslatedText(
                    "Subscriptions",
                    "a file whose name holds a tab or a line break cannot be subscribed to"));
        }
        return QFileInfo(text).absoluteFilePath();
    }
    QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != u"https" && scheme != u"http" && scheme != u"webcal"))
        throw ESubscriptionArgument(
            TranslatedText("Subscriptions", "'%1' is no https://, http:// or webcal:// address")
                .arg(ShownSource(text)));
    // Subscriptions.txt travels with the diary to every machine it is synced to, in the clear.
    if (!url.password().isEmpty())
        throw ESubscriptionArgument(
            TranslatedText(
                "Subscriptions",
                "the address %1 holds a password, and Dayleaf keeps no password in "
                "Subscriptions.txt, which is synced with the diary as plain text; give the "
                "address without it (a calendar's secret address needs no password)")
                .arg(url.toString(QUrl::RemovePassword)));
    // An address typed with HTTPS and one with https give the same source. Full encoding likewise
    // turns a blank in the path into %20.
    url.setScheme(scheme);
    return url.toString(QUrl::FullyEncoded);
}

void Subscribe(const QString& source, const QString& givenName)
{
    if (!givenName.isEmpty())
        if (const QString problem = NameProblem(givenName); !problem.isEmpty())
            throw ESubscriptionArgument(TranslatedText("Subscriptions", "'%1' cannot be a name: %2")
                                            .arg(givenName, problem));
    const QString folder = DiaryFolder();
    const QString shown = ShownSource(source);
    // Refuses a source or a given name that is taken, else sets the name. It runs twice: before
    // the fetch, to spare a useless download, and again inside the change, because the list may
    // have gained entries while the fetch ran. The second run may choose another default name, and
    // that one is reported.
    auto check = [&](const TSubscriptionList& list, QString& name) {
        if (const auto same = list.FindSource(source))
            throw Exception(TranslatedText("Subscriptions", "%1 is subscribed to already, as %2")
                                .arg(shown, same->Name));
        if (givenName.isEmpty())
            name = list.FreeName(DefaultName(source));
        else if (const auto taken = list.Find(givenName))
            throw Exception(
                TranslatedText("Subscriptions", "there is a subscription named %1 already")
                    .arg(taken->Name));
        else
            name = givenName;
    };
    QString name;
    check(ReadSubscriptions(folder), name);

    const TFetcher fetcher;
    const TFetchResult result = fetcher.Fetch(source, {}, {}, ReadFetchSettings());
    if (result.Status != TFetchStatus::Fetched)
        throw Exception(TranslatedText("Subscriptions", "cannot subscribe to %1: %2")
                            .arg(shown, result.Problem));
    int count = 0;
    try {
        count = CountFeedEvents(result.Data);
    } catch (const Exception& error) {
        throw Exception(
            TranslatedText("Subscriptions",
                           "cannot subscribe to %1: it is no calendar Dayleaf can read: %2")
                .arg(shown, error.Message()));
    }
    // The cache is filled before the list is changed, so a newly listed subscription already has
    // its copy and state.
    const TFeedCache cache(folder, source);
    TFeedState state;
    state.ETag = result.ETag;
    state.LastModified = result.LastModified;
    state.LastAttempt = state.LastSuccess = QDateTime::currentDateTime();
    cache.WriteCopy(result.Data);
    cache.WriteState(state);
    try {
        ChangeSubscriptions(folder, [&](TSubscriptionList& list) {
            check(list, name);
            list.Add({name, source});
            return true;
        });
    } catch (...) {
        // The cache belongs to the source, not to this call. If the change failed because the same
        // source was added meanwhile, that entry needs the cache, so it is removed only when no
        // entry names the source.
        if (!ReadSubscriptions(folder).FindSource(source))
            cache.Remove();
        throw;
    }
    Print(stdout,
          TranslatedText("Subscriptions", "%1: subscribed, %2").arg(name, EventsText(count)));
    Flush();
}

void ListSubscriptions()
{
    for (const TSubscriptionState& state : SubscriptionStates(DiaryFolder())) {
        const bool tried = state.LastRefresh.isValid();
        const QString refreshed =
            tried ? state.LastRefresh.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                  : TranslatedText("Subscriptions", "never");
        // A problem goes before the other outcomes, even for a subscription with no valid refresh
        // time.
        const QString outcome = !state.Problem.isEmpty() ? state.Problem
                                : tried                  ? TranslatedText("Subscriptions", "ok")
                                        : TranslatedText("Subscriptions", "not fetched yet");
        // Four fields parted by tabs, which Print leaves alone. A line break inside a field is
        // shown as ^J, so each subscription stays on one line.
        Print(stdout, state.Name + u'\t' + state.ShownSource + u'\t' + refreshed + u'\t' + outcome);
    }
    Flush();
}

void Unsubscribe(const QString& name)
{
    const QString folder = DiaryFolder();
    std::optional<TSubscription> removed;
    ChangeSubscriptions(folder, [&](TSubscriptionList& list) {
        // A copy of the entry, taken before Remove, because its source is needed below to find the
        // cache. It stays empty when the name is unknown, which is how the error is told after the
        // change.
        removed = list.Find(name);
        return removed && list.Remove(name);
    });
    if (!removed)
        throw Exception(
            TranslatedText("Subscriptions", "there is no subscription named %1").arg(name));
    // A line kept by hand may name the same source again.
    if (!ReadSubscriptions(folder).FindSource(removed->Source))
        TFeedCache(folder, removed->Source).Remove();
}

bool RefreshSubscriptions()
{
    const std::vector<TSubscription> subscriptions = ReadSubscriptions(DiaryFolder()).Entries();
    // An empty list is a success and returns before the fetcher is made, so the fetch module need
    // not be there.
    if (subscriptions.empty())
        return true;
    const TFetcher fetcher;
    const TFetchSettings settings = ReadFetchSettings();
    bool fine = true;
    // RefreshOne stands left of && so that it runs even after a failure: with three feeds and the
    // second failing, the third is still fetched and the result is false.
    for (const TSubscription& subscription : subscriptions)
        fine = RefreshOne(fetcher, subscription, settings) && fine;
    Flush();
    return fine;
}

std::vector<TSubscribedEvent> SubscribedEventsToList(TDateTime from, TDateTime to)
{
    QStringList problems;
    std::vector<TSubscribedEvent> events =
        SubscribedEventsBetween(DiaryFolder(), from, to, &problems);
    // Problems go to stderr only; the events that could be read are still returned.
    for (const QString& problem : problems)
        Print(stderr, problem);
    return events;
}

QByteArray SubscribedEventText(const TSubscribedEvent& event)
{
    QByteArray text = '[' + event.Calendar.toUtf8() + "] ";
    // A negative minute means no time is shown. Minute 545 of calendar Work gives "[Work] 09:05 "
    // before the text, and 1500 wraps past midnight to 01:00.
    if (event.Minute >= 0) {
        char time[16]; // room for any int, so that -Wformat-truncation has nothing to say
        std::snprintf(time, sizeof time, "%02d:%02d ", event.Minute / 60 % 24, event.Minute % 60);
        text += time;
    }
    return text + event.Text.toUtf8();
}
