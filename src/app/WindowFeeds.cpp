/*
 * Keeps the events of subscribed calendars for a span of days, read on a low-priority worker
 * thread, and runs a separate program at intervals to refresh them. Start sets up the thread, the
 * folder watch and the timer. After that, new days, folder changes and finished refreshes lead to
 * Reread, which keeps one reading under way at a time and notes whether another is wanted. The
 * worker hands its result to TakeRead on this object's thread, so FRead can be queried while
 * painting without a lock. The first reading that finds a subscription also starts a refresh.
 */
#include "WindowFeeds.h"

#include "Modules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <tuple>

namespace {

const QString kListFileName = QStringLiteral("Subscriptions.txt");
// Feeds change by the hour at most; their servers ask for no more.
constexpr int kRefreshEveryMs = 3 * 3600 * 1000;
// A subscribe or a refresh writes its copy and renames it: one reading for both.
constexpr int kSettleMs = 150;

QString CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/dayleaf");
}

// Changes when the list of subscriptions is written, not when the diary's other files are.
QString ListStamp(const QString& folder)
{
    const QFileInfo list(QDir(folder).filePath(kListFileName));
    // A missing list gives an empty stamp, so creating or deleting the list counts as a change
    // too.
    if (!list.exists())
        return {};
    // The metadata time catches a rewrite that keeps the size and sets the old modification time
    // back.
    return QStringLiteral("%1 %2 %3")
        .arg(list.size())
        .arg(list.lastModified().toMSecsSinceEpoch())
        .arg(list.metadataChangeTime().toMSecsSinceEpoch());
}

// The date must stay the first key, since CountOn searches by it. Within a day, events with a
// negative minute, which ShownText prints without a time, come before the timed ones.
bool EventBefore(const TShownFeedEvent& a, const TShownFeedEvent& b)
{
    return std::tie(a.Date, a.Minute, a.Calendar, a.Text) <
           std::tie(b.Date, b.Minute, b.Calendar, b.Text);
}

} // namespace

TWindowFeeds::TWindowFeeds(const QString& folder, QObject* parent)
    : QObject(parent), FFolder(folder), FEvery(new QTimer(this)), FSettle(new QTimer(this))
{
    FEvery->setInterval(kRefreshEveryMs);
    FEvery->setTimerType(Qt::VeryCoarseTimer);
    connect(FEvery, &QTimer::timeout, this, &TWindowFeeds::Refresh);
    FSettle->setSingleShot(true);
    FSettle->setInterval(kSettleMs);
    connect(FSettle, &QTimer::timeout, this, &TWindowFeeds::Reread);
}

TWindowFeeds::~TWindowFeeds()
{
    // The wait lets a reading in progress finish, as it uses FReader and this object. The worker
    // is deleted after that, when its thread no longer runs anything.
    if (FThread) {
        FThread->quit();
        FThread->wait();
        delete FWorker;
    }
    if (FRefresh) {
        // A refresh left running would write a copy nobody reads until the next start.
        FRefresh->disconnect(this);
        // Disconnected first, because waitForFinished can emit finished, and its handler would
        // call Reread after the worker is gone.
        FRefresh->kill();
        FRefresh->waitForFinished();
    }
}

// Belongs before Start, which falls back to ModuleReader when no reader is set and from then on
// has the worker thread call FReader.
void TWindowFeeds::SetReader(TReader reader)
{
    FReader = std::move(reader);
}

TWindowFeeds::TReader TWindowFeeds::ModuleReader(const QString& path)
{
    // The entry and the problem live in the closure between calls: the module is loaded once, and
    // a failed load is not tried again but reported with each later reading of a diary that has a
    // list.
    return [path, entry = TReadFeeds(nullptr), problem = QString()](
               const QString& folder, TDateTime first, TDateTime last, TFeedsRead& read) mutable {
        // A diary without subscriptions never maps the reader's libraries.
        if (!QFileInfo::exists(QDir(folder).filePath(kListFileName)))
            return;
        if (!entry && problem.isEmpty()) {
            void* module = path.isEmpty() ? nullptr : LoadModule(path.toStdString(), false);
            entry = module ? reinterpret_cast<TReadFeeds>(ModuleSymbol(module, kReadFeedsEntry))
                           : nullptr;
            if (!entry)
                problem = QCoreApplication::translate("TWindowFeeds",
                                                      "Subscribed calendars cannot be shown: %1")
                              .arg(path.isEmpty() ? QString::fromLatin1(kFeedsModuleName)
                                                  : QString::fromLocal8Bit(ModuleError()));
        }
        if (entry)
            entry(folder, first, last, read);
        else
            read.Problems << problem;
    };
}

QString TWindowFeeds::ModulePath()
{
    static const int here = 0;
    const std::string dir = FolderOfCode(&here);
    if (dir.empty())
        return {};
    // No separator is added, so the folder has to end in one. An unreadable module gives an empty
    // path, which ModuleReader reports by the module's name.
    const QString path = QString::fromStdString(dir) + QLatin1String(kFeedsModuleName);
    return IsReadable(path.toStdString()) ? path : QString();
}

void TWindowFeeds::SetRefreshProgram(const QString& program)
{
    FRefreshProgram = program;
}

void TWindowFeeds::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    if (!FReader)
        FReader = ModuleReader(ModulePath());
    FThread = new QThread(this);
    FThread->setObjectName(QStringLiteral("feeds"));
    // Made without a parent, since Qt does not move an object that has one to another thread.
    FWorker = new QObject;
    FWorker->moveToThread(FThread);
    FThread->start(QThread::LowPriority);
    Watch();
    FEvery->start();
    StartReading();
}

void TWindowFeeds::SetDays(TDateTime first, TDateTime last, TDateTime today)
{
    if (first == FFirst && last == FLast && today == FToday)
        return;
    FFirst = first;
    FLast = last;
    FToday = today;
    Reread();
}

void TWindowFeeds::Reread()
{
    // There is no worker before Start. SetDays has stored the days by then, and Start's own
    // reading uses them.
    if (!FStarted)
        return;
    // Requests during a reading collapse into one: five of them lead to a single further reading,
    // with the latest days.
    if (FReading)
        FAgain = true;
    else
        StartReading();
}

void TWindowFeeds::StartReading()
{
    FReading = true;
    FAgain = false;
    // Copied on this thread, so SetDays may change the fields while the worker reads.
    const QString folder = FFolder;
    const TDateTime first = FFirst, last = FLast, today = FToday;
    QMetaObject::invokeMethod(FWorker, [this, folder, first, last, today] {
        TFeedsRead read;
        try {
            FReader(folder, first, last, read);
            // Today is wanted even when the span leaves it out: with 1 to 31 March shown and today
            // 10 April, a second reading fetches 10 April alone. A problem met by both readings is
            // listed once.
            if (today < first || today > last) {
                TFeedsRead day;
                FReader(folder, today, today, day);
                read.Events.insert(read.Events.end(), day.Events.begin(), day.Events.end());
                for (const QString& problem : std::as_const(day.Problems)) {
                    if (!read.Problems.contains(problem))
                        read.Problems << problem;
                }
            }
        } catch (const std::exception& error) {
            // Caught here so that TakeRead still runs and clears FReading; otherwise later calls
            // of Reread would just set FAgain and nothing more would be read.
            read.Problems << QString::fromUtf8(error.what());
        }
        // The marks look a day up by halves.
        std::sort(read.Events.begin(), read.Events.end(), EventBefore);
        QMetaObject::invokeMethod(
            this, [this, read] { TakeRead(read); }, Qt::QueuedConnection);
    });
}

void TWindowFeeds::TakeRead(const TFeedsRead& read)
{
    FReading = false;
    FRead = read;
    // FRead is replaced whole by each reading, so a refresh that could not start has to be added
    // again.
    if (!FRefreshProblem.isEmpty())
        FRead.Problems << FRefreshProblem;
    FHasRead = true;
    // The result in hand is still announced below, even if it is for days already left; the next
    // one follows.
    if (FAgain)
        StartReading();
    emit Changed();
    if (!FRefreshedAtStart && FRead.Subscriptions > 0) {
        // Only now: the copies at hand are shown before the network is asked.
        FRefreshedAtStart = true;
        Refresh();
    }
}

void TWindowFeeds::Refresh()
{
    // Until the first reading the number of subscriptions is unknown, and a refresh is allowed.
    // One asked for while another runs is dropped, not queued.
    if (FRefreshProgram.isEmpty() || Refreshing() || (FHasRead && FRead.Subscriptions == 0))
        return;
    if (!FRefresh) {
        FRefresh = new QProcess(this);
        FRefresh->setStandardInputFile(QProcess::nullDevice());
        // What went wrong is kept with each subscription and shown from there, once.
        FRefresh->setStandardOutputFile(QProcess::nullDevice());
        FRefresh->setStandardErrorFile(QProcess::nullDevice());
        connect(FRefresh, &QProcess::finished, this, [this] {
            FRefreshProblem.clear();
            // The refresh may just have made the folder, which could not be watched before it
            // existed.
            WatchCache();
            Reread();
            emit RefreshFinished();
        });
        connect(FRefresh, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Other errors, such as a crash, are followed by finished, whose handler does the
            // work. A program that fails to start never emits finished.
            if (error != QProcess::FailedToStart)
                return;
            FRefreshProblem = QCoreApplication::translate(
                                  "TWindowFeeds", "Subscribed calendars cannot be refreshed: %1")
                                  .arg(FRefresh->errorString());
            Reread();
            emit RefreshFinished();
        });
    }
    FRefresh->start(FRefreshProgram, {QStringLiteral("refresh"), QStringLiteral("--dir"), FFolder});
}

bool TWindowFeeds::Refreshing() const
{
    return FRefresh && FRefresh->state() != QProcess::NotRunning;
}

void TWindowFeeds::Watch()
{
    FWatcher = new QFileSystemWatcher(this);
    FListStamp = ListStamp(FFolder);
    FWatcher->addPath(FFolder);
    WatchCache();
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TWindowFeeds::FolderChanged);
}

void TWindowFeeds::WatchCache()
{
    // The first subscription or refresh makes the folder.
    const QString cache = CacheFolder();
    // Called again after refreshes and list changes, so a folder already watched is passed over.
    if (FWatcher && !FWatcher->directories().contains(cache) && QFileInfo::exists(cache))
        FWatcher->addPath(cache);
}

void TWindowFeeds::FolderChanged(const QString& path)
{
    // The diary's folder changes with every save: only a new list of subscriptions counts.
    if (QDir(path) == QDir(FFolder)) {
        const QString stamp = ListStamp(FFolder);
        if (stamp == FListStamp)
            return;
        FListStamp = stamp;
        // A first subscription made the copies' folder too.
        WatchCache();
    }
    // A running timer is not restarted: the reading comes 150 ms after the first change, however
    // many follow, and steady writing cannot put it off.
    if (!FSettle->isActive())
        FSettle->start();
}

std::vector<TShownFeedEvent> TWindowFeeds::EventsOn(TDateTime date) const
{
    std::vector<TShownFeedEvent> events;
    for (const TShownFeedEvent& event : FRead.Events) {
        if (event.Date == date)
            events.push_back(event);
    }
    return events;
}

int TWindowFeeds::CountOn(TDateTime date) const
{
    // Asked for every cell at every paint: the events are in date order.
    const auto begin = FRead.Events.begin(), end = FRead.Events.end();
    // With dates 3, 5, 5, 8, asking for 5 gives from at index 1 and to at index 3, so 2; asking
    // for 6 puts both at 3, so 0.
    const auto from = std::partition_point(
        begin, end, [date](const TShownFeedEvent& event) { return event.Date < date; });
    const auto to = std::partition_point(
        from, end, [date](const TShownFeedEvent& event) { return event.Date <= date; });
    return int(to - from);
}

QString TWindowFeeds::ShownText(const TShownFeedEvent& event)
{
    QString text = u'[' + event.Calendar + QStringLiteral("] ") + event.Text;
    // Minute 545 of "Call" in the calendar "Work" gives "09:05 [Work] Call", and minute 0 gives
    // "00:00"; a negative minute leaves "[Work] Call".
    if (event.Minute >= 0)
        text = QStringLiteral("%1:%2 ")
                   .arg(event.Minute / 60, 2, 10, QLatin1Char('0'))
                   .arg(event.Minute % 60, 2, 10, QLatin1Char('0')) +
               text;
    return text;
}
