#pragma once

#include "DateTime.h"
#include "FeedsEntry.h"

#include <QObject>
#include <QString>

#include <functional>

class QFileSystemWatcher;
class QProcess;
class QThread;
class QTimer;

// The subscribed calendars as the window sees them: their cached copies read on a thread of
// their own for the month shown and today, again when those days change, when the cache or
// the list of subscriptions changes and after each refresh; a refresh (`dayleaf refresh`)
// after the start and every few hours. Nothing happens before Start, which comes after the
// window is shown: the feed reader's libraries are mapped on that thread, never on the way
// to the first map.
class TWindowFeeds : public QObject
{
    Q_OBJECT

public:
    // Runs on the reader thread; fills in the events of the days first..last.
    using TReader = std::function<void(const QString& folder, TDateTime first, TDateTime last,
                                       TFeedsRead& read)>;

    TWindowFeeds(const QString& folder, QObject* parent);
    ~TWindowFeeds() override;

    // Before Start. By default the reader is dayleaf-feeds.so beside the window's module.
    void SetReader(TReader reader);
    // The module's reader at path, loaded on the reader thread at its first use.
    static TReader ModuleReader(const QString& path);
    // dayleaf-feeds.so beside the file that holds the window's code.
    static QString ModulePath();
    // The program run as `PROGRAM refresh --dir FOLDER`; none (the default) refreshes nothing.
    void SetRefreshProgram(const QString& program);

    void Start();
    bool Started() const { return FStarted; }
    // The days shown (first..last) and today; a change reads them again.
    void SetDays(TDateTime first, TDateTime last, TDateTime today);
    // Reads the cached copies again.
    void Reread();
    // Runs the refresh now unless one runs; reads the copies again when it ends.
    void Refresh();
    bool Refreshing() const;

    bool HasRead() const { return FHasRead; }
    const TFeedsRead& Read() const { return FRead; }
    std::vector<TShownFeedEvent> EventsOn(TDateTime date) const;
    int CountOn(TDateTime date) const;

    // "09:30 [Work] Standup", "[Holidays] New Year's Day": how the window shows an event.
    static QString ShownText(const TShownFeedEvent& event);

signals:
    // A reading ended; its result is in Read().
    void Changed();
    void RefreshFinished();

private:
    void StartReading();
    void TakeRead(const TFeedsRead& read);
    void Watch();
    void WatchCache();
    void FolderChanged(const QString& path);

    QString FFolder;
    TReader FReader;
    QString FRefreshProgram;
    QThread* FThread = nullptr;
    QObject* FWorker = nullptr;
    QProcess* FRefresh = nullptr;
    QTimer* FEvery;
    QTimer* FSettle;
    QFileSystemWatcher* FWatcher = nullptr;
    QString FListStamp;
    QString FRefreshProblem;
    TDateTime FFirst = 0, FLast = 0, FToday = 0;
    bool FStarted = false;
    bool FReading = false;
    bool FAgain = false;
    bool FHasRead = false;
    bool FRefreshedAtStart = false;
    TFeedsRead FRead;
};
