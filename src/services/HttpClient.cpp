/*
 * Runs one HTTP request to its end inside a local event loop and decodes compressed bodies
 * afterwards. Send checks the address and the two stop flags, starts the request, then lets timers
 * and the reply's signals abort it; each way of ending early notes its reason in a local flag,
 * from which the result is filled once the loop has ended. The shutdown flag is shared by all
 * threads, while the cancel flag is a pointer kept per thread and set by THttpCancelScope. Bodies
 * come back as received, so a caller passes the reply to DecodeBody when it wants the plain bytes.
 */
#include "services/HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

#include "engine/base/ServerConfig.h"
#include "services/Gzip.h"

namespace {

    std::atomic<bool> g_aborting{false};
    // Points to a flag owned by whoever opened the scope, so that flag must outlive the scope.
    // Null while the thread has no scope.
    thread_local const std::atomic<bool>* t_cancel = nullptr;

    // The flags are plain atomics that wake no event loop, so a running request looks at them at
    // this interval and may notice a change that much later.
    constexpr int ClientAbortPollMs = 100;

    bool hasHeader(const THttpHeaders& headers, const QByteArray& name)
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    }

    // Backslashes are doubled first; done after the quotes, it would double the ones just added.
    // The text a"b becomes "a\"b" with its outer quotes. Line breaks turn into blanks, since one
    // would end the header line early.
    QByteArray quotedFormValue(const QString& text)
    {
        QByteArray out = text.toUtf8();
        out.replace('\\', "\\\\");
        out.replace('"', "\\\"");
        out.replace('\r', ' ');
        out.replace('\n', ' ');
        return '"' + out + '"';
    }

    QHttpMultiPart* buildForm(const QList<TFormField>& fields)
    {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const TFormField& f : fields) {
            QHttpPart part;
            QByteArray disposition = "form-data; name=" + quotedFormValue(QString::fromUtf8(f.name));
            if (!f.fileName.isEmpty()) {
                disposition += "; filename=" + quotedFormValue(f.fileName);
            }
            part.setRawHeader("Content-Disposition", disposition);
            if (!f.contentType.isEmpty()) {
                part.setRawHeader("Content-Type", f.contentType);
            }
            part.setBody(f.value);
            multi->append(part);
        }
        return multi;
    }

} // namespace

QByteArray THttpReply::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return QByteArray();
}

bool THttpClient::IsAllowedUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https")) &&
           !url.host().isEmpty();
}

bool THttpClient::IsLoopbackHost(const QString& host)
{
    return host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool THttpClient::IsEncryptedOrLocal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1StringView("https")) {
        return true;
    }
    return scheme == QLatin1StringView("http") && IsLoopbackHost(url.host());
}

void THttpClient::SetAborting(bool aborting)
{
    g_aborting.store(aborting);
}

bool THttpClient::Aborting()
{
    return g_aborting.load();
}

THttpCancelScope::THttpCancelScope(const std::atomic<bool>& flag)
    : m_previous(t_cancel)
{
    t_cancel = &flag;
}

THttpCancelScope::~THttpCancelScope()
{
    // Restoring the outer scope's flag is what makes nesting work, so scopes must end in reverse
    // order on the thread that opened them.
    t_cancel = m_previous;
}

bool THttpCancelScope::CancelRequested()
{
    return t_cancel && t_cancel->load();
}

QString THttpClient::UserAgent()
{
    return QStringLiteral("Mozilla/5.0 (compatible; Qmbot/2.1; +") + TServerConfig::WebHost() + u')';
}

THttpReply THttpClient::Send(const THttpRequest& request)
{
    THttpReply result;
    const QUrl url(request.url.trimmed());
    if (!IsAllowedUrl(url)) {
        result.error = QStringLiteral("无效的地址：%1").arg(request.url);
        return result;
    }
    // The event loop below needs the application object, and its thread is asked for there.
    if (Aborting() || !QCoreApplication::instance()) {
        result.error = QStringLiteral("程序正在退出");
        return result;
    }
    if (THttpCancelScope::CancelRequested()) {
        result.cancelled = true;
        result.error = QStringLiteral("已取消");
        return result;
    }
    const int timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : TServerConfig::TimeoutMs();
    const int deadlineMs = request.deadlineMs > 0 ? request.deadlineMs : TServerConfig::TimeoutMs();
    const qint64 maxBytes = request.maxReplyBytes > 0 ? request.maxReplyBytes : MaxReplyBytes;

    // Declared before the reply so that it is destroyed after it. The manager is the reply's
    // parent and would otherwise delete it first, leaving the unique_ptr to delete it again.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest req(url);
    req.setMaximumRedirectsAllowed(5);
    for (const auto& h : request.headers) {
        req.setRawHeader(h.first, h.second);
    }
    // Setting the header by hand also turns off Qt's own decompression, so the body stays as the
    // server sent it.
    if (!hasHeader(request.headers, "Accept-Encoding")) {
        req.setRawHeader("Accept-Encoding", "identity");
    }

    std::unique_ptr<QNetworkReply> reply;
    // A form is sent by POST whatever the request's method says.
    if (!request.form.isEmpty()) {
        QHttpMultiPart* multi = buildForm(request.form);
        reply.reset(manager.post(req, multi));
        // The reply reads the parts while it uploads, so the form must live as long as the reply;
        // as its child it is deleted with it.
        multi->setParent(reply.get());
    } else if (request.body.isEmpty()) {
        reply.reset(manager.sendCustomRequest(req, request.method));
    } else {
        reply.reset(manager.sendCustomRequest(req, request.method, request.body));
    }

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeoutMs);
    // Not restarted by data: a server that keeps trickling bytes still ends here.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(deadlineMs);
    QTimer abortPoll;
    abortPoll.setInterval(ClientAbortPollMs);
    bool timedOut = false;
    bool tooLarge = false;
    bool cancelled = false;
    QNetworkReply* r = reply.get();
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting makes the reply emit finished, which quits the loop; the flag tells this end from a
    // network error.
    const auto giveUp = [&timedOut, r] {
        timedOut = true;
        r->abort();
    };
    QObject::connect(&idle, &QTimer::timeout, r, giveUp);
    QObject::connect(&deadline, &QTimer::timeout, r, giveUp);
    // A cancel is noted in its flag. A shutdown sets none and is recognised below by the reply's
    // error code.
    QObject::connect(&abortPoll, &QTimer::timeout, r, [&cancelled, r] {
        if (THttpCancelScope::CancelRequested()) {
            cancelled = true;
            r->abort();
        } else if (Aborting()) {
            r->abort();
        }
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [&idle, &tooLarge, r, maxBytes](qint64 received, qint64) {
        idle.start();
        // Exactly maxBytes is still accepted. The flag is set before the abort and tested here, so
        // further progress signals do not abort again.
        if (received > maxBytes && !tooLarge) {
            tooLarge = true;
            r->abort();
        }
    });
    // Sent bytes count as activity too, so a long upload is bounded by the deadline and not by the
    // idle time.
    QObject::connect(r, &QNetworkReply::uploadProgress, &idle, [&idle](qint64, qint64) {
        idle.start();
    });
    idle.start();
    deadline.start();
    abortPoll.start();
    // A reply that has already finished may not emit the signal again, and the loop would then
    // have nothing to quit it.
    if (!r->isFinished()) {
        // On the main thread clicks and keys are held back, so the user cannot start another
        // action in the middle of this call.
        loop.exec(QThread::currentThread() == QCoreApplication::instance()->thread()
                      ? QEventLoop::ExcludeUserInputEvents
                      : QEventLoop::AllEvents);
    }
    idle.stop();
    deadline.stop();
    abortPoll.stop();

    result.timedOut = timedOut;
    result.tooLarge = tooLarge;
    result.cancelled = cancelled && !timedOut && !tooLarge;
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status line may have arrived before an abort, so a status alone does not prove a whole
    // reply: a 200 stopped halfway by the shutdown has a status but also OperationCanceledError,
    // and received stays false. A complete 404 is received with its body, and error is filled as
    // well.
    if (!timedOut && !tooLarge && !cancelled && status.isValid() &&
        r->error() != QNetworkReply::OperationCanceledError) {
        result.received = true;
        result.status = status.toInt();
        result.body = r->readAll();
        result.headers = r->rawHeaderPairs();
    }
    if (timedOut) {
        result.error = QStringLiteral("请求超时：%1").arg(url.toDisplayString());
    } else if (result.cancelled) {
        result.error = QStringLiteral("已取消");
    } else if (tooLarge) {
        result.error = QStringLiteral("回复过大：%1").arg(url.toDisplayString());
    } else if (r->error() != QNetworkReply::NoError) {
        result.error = r->errorString();
    }
    return result;
}

QByteArray THttpClient::Gunzip(const QByteArray& body, bool* tooLarge)
{
    const Gzip::Result r = Gzip::decompress(body, MaxInflatedBytes);
    if (tooLarge) {
        *tooLarge = r.status == Gzip::Status::TooLarge;
    }
    switch (r.status) {
    case Gzip::Status::Ok:
        return r.data;
    case Gzip::Status::TooLarge:
    case Gzip::Status::Broken:
        // A cut-off body is no body: passing on its part would hand out a text as if it were whole.
        return QByteArray();
    case Gzip::Status::Invalid:
        break;
    }
    return body;
}

QByteArray THttpClient::DecodeBody(const THttpReply& reply, bool* tooLarge)
{
    // Cleared first because the paths that inflate nothing return without writing it.
    if (tooLarge) {
        *tooLarge = false;
    }
    const QByteArray encoding = reply.header("Content-Encoding").trimmed().toLower();
    if (reply.body.isEmpty() || encoding.isEmpty() || encoding == "identity") {
        return reply.body;
    }
    if (encoding.contains("gzip")) {
        return Gunzip(reply.body, tooLarge);
    }
    if (encoding.contains("deflate")) {
        Gzip::Result r = Gzip::decompress(reply.body, MaxInflatedBytes);
        // "deflate" is tried as zlib-wrapped first and as a raw stream only when no header is
        // found. A body starting 0x78 0x9C has one: 0x789C is 30876, which is 31 times 996. Damage
        // behind a valid header is not retried.
        if (r.status == Gzip::Status::Invalid) {
            r = Gzip::inflateRaw(reply.body, MaxInflatedBytes);
        }
        if (tooLarge) {
            *tooLarge = r.status == Gzip::Status::TooLarge;
        }
        if (r.status == Gzip::Status::Ok) {
            return r.data;
        }
        return r.status == Gzip::Status::Invalid ? reply.body : QByteArray();
    }
    // An encoding not handled here is passed on undecoded.
    return reply.body;
}
