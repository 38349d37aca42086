#pragma once

// The one way the program talks HTTP: a synchronous request on QNetworkAccessManager run through a
// local event loop, usable on any thread. Only http and https addresses are fetched; certificates
// are always verified; every request gives up after the configured time without data and, however
// slowly the data trickles in, once its whole time is up; replies and inflated bodies are capped.
// The program's background calls abort their requests at shutdown, and a request made under a
// cancel scope ends as soon as its flag is set.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>

class QUrl;

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A field of a multipart form: a text, or a file when fileName is set.
struct TFormField
{
    QByteArray name;
    QByteArray value;
    QString fileName;
    QByteArray contentType;
};

struct THttpRequest
{
    QByteArray method = "GET";
    QString url;
    // Sent as given, in this order. Without an Accept-Encoding of its own the request asks for
    // "identity", so no body comes back compressed unasked.
    THttpHeaders headers;
    QByteArray body;
    // When not empty, the request is a multipart form of these fields and body is not used.
    QList<TFormField> form;
    // The longest time without data; 0: the configured time-out.
    int timeoutMs = 0;
    // The longest time the whole request may take; 0: the configured time-out.
    int deadlineMs = 0;
    // 0: THttpClient::MaxReplyBytes.
    qint64 maxReplyBytes = 0;
};

struct THttpReply
{
    // A reply with a status line came back (whatever the status).
    bool received = false;
    int status = 0;
    // As received, still compressed when the server compressed it.
    QByteArray body;
    THttpHeaders headers;
    QString error;
    // Without data for too long, or past its deadline.
    bool timedOut = false;
    bool tooLarge = false;
    // Ended by the flag of its cancel scope.
    bool cancelled = false;

    // The first header of that name, compared without case.
    QByteArray header(const QByteArray& name) const;
    bool isSuccess() const
    {
        return status >= 200 && status < 300;
    }
};

class THttpClient
{
public:
    THttpClient() = delete;

    static constexpr qint64 MaxReplyBytes = qint64(64) << 20;
    static constexpr qint64 MaxInflatedBytes = qint64(64) << 20;

    // Blocks until the reply, a failure or the time-out; on the GUI thread user input waits meanwhile.
    static THttpReply Send(const THttpRequest& request);

    // "Mozilla/5.0 (compatible; Qmbot/2.1; +" + the web-site address + ")".
    static QString UserAgent();

    // The body decoded by its Content-Encoding (gzip or deflate); the raw body when it is labelled
    // falsely. Empty, with tooLarge set, when it would inflate beyond MaxInflatedBytes; empty when
    // it is cut short or damaged.
    static QByteArray DecodeBody(const THttpReply& reply, bool* tooLarge = nullptr);
    // The body gunzipped (every member of it), or the raw body when it is no gzip data; empty when
    // it is gzip data cut short or damaged.
    static QByteArray Gunzip(const QByteArray& body, bool* tooLarge = nullptr);

    // http and https addresses with a host.
    static bool IsAllowedUrl(const QUrl& url);
    // "localhost" or a loopback address.
    static bool IsLoopbackHost(const QString& host);
    // https, or http to this machine: what may carry the installation's ids.
    static bool IsEncryptedOrLocal(const QUrl& url);

    // While set, running requests are aborted and new ones fail at once.
    static void SetAborting(bool aborting);
    static bool Aborting();
};

// While it lives, the requests of this thread (THttpClient, THttpDownloader and every helper over
// them) end, cancelled, as soon as the flag is set. Scopes nest; the innermost one counts.
class THttpCancelScope
{
public:
    explicit THttpCancelScope(const std::atomic<bool>& flag);
    ~THttpCancelScope();
    THttpCancelScope(const THttpCancelScope&) = delete;
    THttpCancelScope& operator=(const THttpCancelScope&) = delete;

    // The flag of this thread's innermost scope is set.
    static bool CancelRequested();

private:
    const std::atomic<bool>* m_previous;
};
