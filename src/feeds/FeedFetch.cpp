/*
 * Fetches a calendar from a local file or over HTTP and hands back its bytes, word that nothing
 * changed, or a problem as text. FeedFetch picks the way; a TDownload sends its request when
 * constructed, and Run waits in an event loop of its own while the reply's signals check
 * redirects, announced length and bytes received. The first check to fail records its problem and
 * aborts the reply, and Outcome puts that problem before anything Qt reports about the abort.
 */
#include "FeedFetch.h"

#include "Exceptions.h"
#include "Files.h"
#include "Subscriptions.h"
#include "Translations.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString TooLarge(const TFetchSettings& settings)
{
    return TranslatedText("Subscriptions",
                          "the calendar is larger than %1 MB, the most Dayleaf takes")
        .arg(settings.MaxBytes / (1024 * 1024));
}

TFetchResult Failure(const QString& problem)
{
    TFetchResult result;
    result.Problem = problem;
    return result;
}

TFetchResult ReadLocal(const QString& path, const TFetchSettings& settings)
{
    TFetchResult result;
    try {
        bool tooLarge = false;
        result.Data = ReadWholeFile(path, settings.MaxBytes, &tooLarge);
        // Failure starts a fresh result, so the bytes read so far are not passed on.
        if (tooLarge)
            return Failure(TooLarge(settings));
    } catch (const Exception& error) {
        return Failure(error.Message());
    }
    result.Status = TFetchStatus::Fetched;
    return result;
}

bool HttpScheme(const QUrl& url)
{
    // QUrl keeps schemes in lower case, so a plain comparison is enough.
    return url.scheme() == u"http" || url.scheme() == u"https";
}

// A server's words in a message: one short line.
QString ServerWords(const QByteArray& text)
{
    // Cut before decoding, so a long phrase costs no more than 100 bytes; the blanks keep it on
    // one line.
    QString words = QString::fromUtf8(text.left(100));
    words.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral(" "));
    return words.trimmed();
}

// One fetch over the network, its checks made as the reply comes in.
class TDownload
{
public:
    // The settings are held by reference and must outlive the download.
    TDownload(QUrl url, const QByteArray& etag, const QByteArray& lastModified,
              const TFetchSettings& settings)
        : FUrl(std::move(url)), FSettings(settings)
    {
        QNetworkRequest request(FUrl);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(TFetchSettings::kMaxRedirects);
        // Qt takes this in milliseconds and starts it again whenever bytes move: it ends a stalled
        // transfer, not a long one that keeps going.
        request.setTransferTimeout(settings.TimeoutSeconds * 1000);
        // A 304 then costs nothing; the validators are what the server gave last time.
        if (!etag.isEmpty())
            request.setRawHeader("If-None-Match", etag);
        if (!lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", lastModified);
        // The answer must come from the server itself, so that a 304 speaks of the validators sent
        // here.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        FReply = FManager.get(request);
        QObject::connect(FReply, &QNetworkReply::redirected, FReply,
                         [this](const QUrl& to) { Redirected(to); });
        QObject::connect(FReply, &QNetworkReply::metaDataChanged, FReply,
                         [this] { CheckLength(); });
        QObject::connect(FReply, &QNetworkReply::readyRead, FReply, [this] { Read(); });
        QObject::connect(FReply, &QNetworkReply::finished, &FLoop, &QEventLoop::quit);
    }

    // Blocks the caller until the reply ends, while the loop goes on handling the thread's other
    // events.
    TFetchResult Run()
    {
        // A reply that has already finished sends no further signal, and the loop would wait for
        // ever.
        if (!FReply->isFinished())
            FLoop.exec();
        // Takes what arrived after the last readyRead.
        Read();
        return Outcome();
    }

private:
    void Stop(const QString& problem)
    {
        // Set before the abort, which itself finishes the reply with a cancellation that Outcome
        // would otherwise report as a time-out. A later problem does not replace the first.
        if (FProblem.isEmpty())
            FProblem = problem;
        FReply->abort();
    }

    void Redirected(const QUrl& to)
    {
        // Qt's policy already keeps an encrypted fetch encrypted and refuses other schemes;
        // the address is checked here too, so that no change of Qt's can widen what a feed
        // may point us to.
        if (!HttpScheme(to) || (FUrl.scheme() == u"https" && to.scheme() == u"http")) {
            Stop(TranslatedText("Subscriptions",
                                "it was redirected to %1, which Dayleaf does not follow")
                     .arg(to.toString(QUrl::RemoveUserInfo)));
            return;
        }
        // Each hop is compared with the one before it: from http to https is accepted, and from
        // there back to http is refused.
        FUrl = to;
    }

    // Refuses a calendar by its announced length before the body is read. The header may be
    // absent, so Read counts the bytes as well.
    void CheckLength()
    {
        const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > FSettings.MaxBytes)
            Stop(TooLarge(FSettings));
    }

    void Read()
    {
        // After a problem the reply is closed and its remaining bytes are of no use.
        if (!FProblem.isEmpty() || !FReply->isOpen())
            return;
        FData += FReply->readAll();
        // Exactly MaxBytes is still accepted.
        if (FData.size() > FSettings.MaxBytes) {
            FData.clear();
            Stop(TooLarge(FSettings));
        }
    }

    TFetchResult Outcome()
    {
        if (!FProblem.isEmpty())
            return Failure(FProblem);
        const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray reason =
            FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        // The reason may be empty, as it is in HTTP/2; trimming then removes the blank after the
        // number.
        const QString answered = TranslatedText("Subscriptions", "the server answered %1 %2")
                                     .arg(status)
                                     .arg(ServerWords(reason))
                                     .trimmed();
        // The error comes before the status, because a failed connection has no status. Qt also
        // reports answers from 400 up as errors, and these end in the default branch.
        switch (FReply->error()) {
        case QNetworkReply::NoError:
            break;
        // The aborts made by Stop have returned above, so a cancellation that gets here comes from
        // the transfer timeout.
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            return Failure(TranslatedText("Subscriptions", "no answer came within %1 seconds")
                               .arg(FSettings.TimeoutSeconds));
        case QNetworkReply::TooManyRedirectsError:
            return Failure(TranslatedText("Subscriptions", "it was redirected more than %1 times")
                               .arg(TFetchSettings::kMaxRedirects));
        case QNetworkReply::InsecureRedirectError:
            return Failure(TranslatedText(
                "Subscriptions", "it was redirected from https to http, which Dayleaf does not "
                                 "follow"));
        case QNetworkReply::ProtocolUnknownError:
            // A status of 300 to 399 here means that the redirect led to a scheme Qt does not
            // fetch. Location may be relative, so it is resolved against the current address.
            if (status >= 300 && status < 400) {
                const QUrl to = FUrl.resolved(QUrl::fromEncoded(FReply->rawHeader("Location")));
                return Failure(
                    TranslatedText("Subscriptions",
                                   "it was redirected to %1, which Dayleaf does not follow")
                        .arg(to.toString(QUrl::RemoveUserInfo)));
            }
            [[fallthrough]];
        default:
            if (status >= 400)
                return Failure(answered);
            {
                // Qt's texts may name the address, and with it a password.
                QString text = FReply->errorString();
                // The password is tested for being empty because replacing an empty string would
                // put the stars between all the characters.
                if (const QString password = FUrl.password(); !password.isEmpty())
                    text.replace(password, QStringLiteral("***"));
                return Failure(TranslatedText("Subscriptions", "cannot fetch it: %1").arg(text));
            }
        }
        // Data and validators stay empty, since the copy they would describe has not changed.
        if (status == 304) {
            TFetchResult result;
            result.Status = TFetchStatus::NotModified;
            return result;
        }
        // Only 200 brings the whole calendar; 204 has no body and 206 only a part.
        if (status != 200)
            return Failure(answered);
        TFetchResult result;
        result.Status = TFetchStatus::Fetched;
        result.Data = FData;
        result.ETag = FReply->rawHeader("ETag");
        result.LastModified = FReply->rawHeader("Last-Modified");
        return result;
    }

    QUrl FUrl;
    const TFetchSettings& FSettings;
    // The manager is the parent of the replies it makes, so FReply is freed with it and is not
    // deleted here.
    QNetworkAccessManager FManager;
    QEventLoop FLoop;
    QNetworkReply* FReply = nullptr;
    QByteArray FData;
    QString FProblem;
};

} // namespace

TFetchResult FeedFetch(const QString& source, const QByteArray& etag,
                       const QByteArray& lastModified, const TFetchSettings& settings)
{
    // A source that is no address is read as a file path, and the validators play no part.
    if (!IsFeedAddress(source))
        return ReadLocal(source, settings);
    // Strict parsing makes a malformed address invalid instead of mending it. A webcal address
    // becomes https before the scheme is checked, so it is not tried over http.
    QUrl url(source, QUrl::StrictMode);
    if (url.scheme() == u"webcal")
        url.setScheme(QStringLiteral("https"));
    if (!url.isValid() || !HttpScheme(url) || url.host().isEmpty())
        return Failure(
            TranslatedText("Subscriptions", "it is no https://, http:// or webcal:// address"));
    TDownload download(url, etag, lastModified, settings);
    return download.Run();
}

// The same fetch under an unmangled C name. All five pointers are followed unchecked and must not
// be null; the caller owns the result, which is overwritten.
extern "C" void DayleafFeedFetch(const QString* source, const QByteArray* etag,
                                 const QByteArray* lastModified, const TFetchSettings* settings,
                                 TFetchResult* result)
{
    *result = FeedFetch(*source, *etag, *lastModified, *settings);
}
