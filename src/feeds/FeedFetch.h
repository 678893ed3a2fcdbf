#pragma once

#include <QByteArray>
#include <QString>

// Fetching a subscribed calendar: an http(s):// or webcal:// address through QtNetwork, or a
// local file read directly.

struct TFetchSettings
{
    static constexpr qint64 kMaxBytes = 50 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kDefaultTimeoutSeconds = 60;

    int TimeoutSeconds = kDefaultTimeoutSeconds; // without a byte coming in
    qint64 MaxBytes = kMaxBytes;
};

enum class TFetchStatus
{
    Fetched,     // Data holds the whole file
    NotModified, // the copy with the validators given is still current
    Failed,      // Problem says why
};

struct TFetchResult
{
    TFetchStatus Status = TFetchStatus::Failed;
    QByteArray Data;
    QByteArray ETag;
    QByteArray LastModified;
    QString Problem;
};

// Fetches source. With an etag or a lastModified of the copy held, an address is asked
// conditionally. Redirects are followed up to TFetchSettings::kMaxRedirects times, to
// http(s) only and never from https to http. Runs an event loop of its own, so it needs a
// QCoreApplication and must not be called from a handler of another fetch.
TFetchResult FeedFetch(const QString& source, const QByteArray& etag,
                       const QByteArray& lastModified, const TFetchSettings& settings);

// The fetch as the module dayleaf-fetch.so offers it, so that no other command maps the
// network libraries; result is filled in.
extern "C" void DayleafFeedFetch(const QString* source, const QByteArray* etag,
                                 const QByteArray* lastModified, const TFetchSettings* settings,
                                 TFetchResult* result);
using TFeedFetchFunction = decltype(&DayleafFeedFetch);
