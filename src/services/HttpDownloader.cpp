/*
 * Downloads one address into a file and replaces the target only when the whole body has arrived.
 * Download blocks in a local event loop that still handles user input, so Cancel, the progress
 * event and even a second Download can be called while it runs; m_running and m_reply tell them
 * so. Pieces of the reply go to a QSaveFile as they arrive, and early ends are noted in flags.
 * After the loop the flags are judged in a fixed order, giving one TDownloadResult, which
 * DownloadFailureText turns into a message for the user.
 */
#include "services/HttpDownloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "engine/base/ServerConfig.h"
#include "services/HttpClient.h"

namespace {

    constexpr int AbortPollMs = 100;
    // The reply holds and hands over at most this much at a time: a fast server never has the
    // window's thread copy and write a whole large file in one go.
    constexpr qint64 ReadPieceBytes = qint64(1) << 20;
    constexpr int MaxRedirects = 5;

    // Before the headers have arrived there is no status, and the answer is false.
    bool isSuccess(const QNetworkReply* reply)
    {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
    }

} // namespace

const QString& NetworkFailureText()
{
    static const QString text = QStringLiteral("网络连接失败，请确认您的计算机已经接入互联网或稍后再试！\r\n"
                                               "\r\n"
                                               "如果您使用代理服务器连接，请在[系统设置]里设置代理服务器信息！\r\n"
                                               "如果您通过局域网连接，请与局域网管理员联系确保数据下载权限！\r\n"
                                               "如果您安装了防火墙软件，请关闭后重试！");
    return text;
}

// A saved or cancelled download gives an empty text, so there is nothing to show. Statuses 404 and
// 410 say that the item is not there, while another one, such as 503, asks the user to try later.
// A local failure shows its own error text.
QString DownloadFailureText(const TDownloadResult& result, const QString& what)
{
    using Kind = TDownloadResult::Kind;
    switch (result.kind) {
    case Kind::Saved:
    case Kind::Cancelled:
        return QString();
    case Kind::TimedOut:
        return QStringLiteral("下载%1超时，服务器长时间没有完成回复，请稍后再试！").arg(what);
    case Kind::Status:
        if (result.status == 404 || result.status == 410) {
            return QStringLiteral("服务器上没有%1（HTTP %2）！").arg(what).arg(result.status);
        }
        return QStringLiteral("服务器拒绝了%1的下载（HTTP %2），请稍后再试！").arg(what).arg(result.status);
    case Kind::Empty:
        return QStringLiteral("服务器返回的%1是空的，请稍后再试！").arg(what);
    case Kind::TooLarge:
        return QStringLiteral("服务器返回的%1过大，没有下载！").arg(what);
    case Kind::Network:
        return NetworkFailureText();
    case Kind::Local:
        break;
    }
    return result.error.isEmpty() ? NetworkFailureText() : result.error;
}

THttpDownloader::THttpDownloader() = default;

THttpDownloader::~THttpDownloader()
{
    Cancel();
}

bool THttpDownloader::fail(TDownloadResult::Kind kind, const QString& why, int status)
{
    // Error and result are stored before the event runs, so its handler can already read them. The
    // constant false lets Download return this call directly.
    m_error = why;
    m_result = TDownloadResult{kind, status, why};
    if (m_onError) {
        m_onError();
    }
    return false;
}

bool THttpDownloader::Download(const QString& url, const QString& fileName)
{
    // Reachable because the loop below handles all events. The refusal leaves m_result and the
    // error event to the download that is running.
    if (m_running) {
        m_error = QStringLiteral("上一个下载尚未结束");
        return false;
    }
    m_cancelRequested = false;
    m_cancelled = false;
    m_error.clear();
    m_result = TDownloadResult();

    using Kind = TDownloadResult::Kind;
    const QUrl address(url.trimmed());
    if (!THttpClient::IsAllowedUrl(address)) {
        return fail(Kind::Local, QStringLiteral("无效的地址：%1").arg(url));
    }
    if (THttpClient::Aborting() || !QCoreApplication::instance()) {
        return fail(Kind::Local, QStringLiteral("程序正在退出"));
    }
    // A cancel is not reported as a failure: the error event is not raised and the error text
    // stays empty.
    if (THttpCancelScope::CancelRequested()) {
        m_cancelled = true;
        m_result.kind = Kind::Cancelled;
        return false;
    }
    const QFileInfo target(fileName);
    if (fileName.isEmpty() || !QDir().mkpath(target.absolutePath())) {
        return fail(Kind::Local, QStringLiteral("无法创建文件夹：%1").arg(target.absolutePath()));
    }
    // Data goes to a temporary file beside the target, so an existing file keeps its content until
    // commit succeeds.
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(Kind::Local, QStringLiteral("无法写入文件：%1").arg(fileName));
    }

    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The range test keeps the cast to 16 bits from changing the port. Without a usable proxy,
    // NoProxy is set explicitly; otherwise the manager would fall back to the application's proxy
    // settings.
    if (m_useProxy && !m_proxyHost.isEmpty() && m_proxyPort > 0 && m_proxyPort <= 65535) {
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyHost, quint16(m_proxyPort)));
    } else {
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
    QNetworkRequest request(address);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setRawHeader("User-Agent", THttpClient::UserAgent().toUtf8());
    // The file is stored exactly as the server keeps it.
    request.setRawHeader("Accept-Encoding", "identity");

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply* r = reply.get();
    r->setReadBufferSize(ReadPieceBytes);
    // Lets Cancel reach the reply from inside the loop.
    m_reply = r;
    m_running = true;

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(TServerConfig::TimeoutMs());
    // Not restarted by data: a server that keeps trickling bytes still ends here.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(TServerConfig::TimeoutMs());
    QTimer abortPoll;
    abortPoll.setInterval(AbortPollMs);
    bool timedOut = false;
    bool tooLarge = false;
    bool writeFailed = false;
    qint64 written = 0;
    // Starts outside 0 to 100 so that a first position of 0 is reported too.
    int lastPosition = -1;

    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    const auto giveUp = [&timedOut, r] {
        timedOut = true;
        r->abort();
    };
    QObject::connect(&idle, &QTimer::timeout, r, giveUp);
    QObject::connect(&deadline, &QTimer::timeout, r, giveUp);
    QObject::connect(&abortPoll, &QTimer::timeout, r, [this, r] {
        if (THttpCancelScope::CancelRequested()) {
            // Sets the same flag as Cancel, so both ways of stopping end as Cancelled. A shutdown
            // sets no flag and is left to the status and error checks below.
            m_cancelRequested = true;
            r->abort();
        } else if (THttpClient::Aborting()) {
            r->abort();
        }
    });
    // Takes what the reply holds, a piece at a time.
    const auto take = [&, r] {
        // Called on each readyRead and once more after the loop.
        while (r->bytesAvailable() > 0) {
            const QByteArray chunk = r->read(ReadPieceBytes);
            if (chunk.isEmpty()) {
                return;
            }
            // Error pages and redirect bodies never reach the file; what is read is dropped, or the
            // reply would wait for room.
            if (!isSuccess(r) || writeFailed || tooLarge || m_cancelRequested) {
                continue;
            }
            // Tested before writing, so the file never grows beyond m_maxBytes; a body of exactly
            // that size passes. With a limit of 0 the first piece is already too large.
            if (written + chunk.size() > m_maxBytes) {
                tooLarge = true;
                r->abort();
                return;
            }
            if (file.write(chunk) != chunk.size()) {
                writeFailed = true;
                r->abort();
                return;
            }
            written += chunk.size();
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, take);
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [&, r](qint64 received, qint64 total) {
        // Restarted before the early return, so a reply of unknown length still counts as active.
        idle.start();
        if (total <= 0 || !isSuccess(r) || !m_onProgress) {
            return;
        }
        // Whole percent: 512 of 2048 bytes give 25. The bounds hold the value within 0 to 100 if
        // more arrives than was announced. The event is raised only when the number changes, not
        // for every piece.
        const int position = int(qBound(qint64(0), received * 100 / total, qint64(100)));
        if (position != lastPosition) {
            lastPosition = position;
            m_onProgress(position);
        }
    });
    idle.start();
    deadline.start();
    abortPoll.start();
    // As in THttpClient::Send, a reply that is already finished must not be waited for.
    if (!r->isFinished()) {
        // All events: Cancel must be clickable while the server keeps us waiting.
        loop.exec(QEventLoop::AllEvents);
    }
    idle.stop();
    deadline.stop();
    abortPoll.stop();
    // Cleared before the reply is deleted and before fail can raise the error event, so a handler
    // that calls Cancel touches no deleted reply and one that calls Download is not refused.
    m_running = false;
    m_reply = nullptr;

    const bool success = isSuccess(r);
    // Bytes may still be in the buffer when finished ends the loop, and the file would lose its
    // end without this. It can also set tooLarge or writeFailed, so the flags are judged only
    // afterwards.
    take();
    // Error, text and status are copied out because the reply is deleted next.
    const QNetworkReply::NetworkError networkError = r->error();
    const QString networkErrorText = r->errorString();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply.reset();

    // An abort also leaves a network error on the reply, so the causes noted in flags are tested
    // before the reply's own. Cancel comes first and wins over a time-out in the same run.
    if (m_cancelRequested) {
        file.cancelWriting();
        m_cancelled = true;
        m_result.kind = Kind::Cancelled;
        return false;
    }
    if (timedOut) {
        file.cancelWriting();
        return fail(Kind::TimedOut, QStringLiteral("请求超时：%1").arg(address.toDisplayString()));
    }
    if (tooLarge) {
        file.cancelWriting();
        return fail(Kind::TooLarge, QStringLiteral("文件过大：%1").arg(address.toDisplayString()));
    }
    if (writeFailed) {
        file.cancelWriting();
        return fail(Kind::Local, QStringLiteral("无法写入文件：%1").arg(fileName));
    }
    if (!success) {
        file.cancelWriting();
        // A missing status reads as 0: no server answered, which is a network failure. Anything
        // else is an answer outside 200 to 299.
        if (status != 0) {
            return fail(
                Kind::Status, QStringLiteral("服务器返回 %1：%2").arg(status).arg(address.toDisplayString()), status);
        }
        return fail(Kind::Network, networkErrorText);
    }
    // The server answered with success but the transfer broke off, so the part already written is
    // discarded.
    if (networkError != QNetworkReply::NoError) {
        file.cancelWriting();
        return fail(Kind::Network, networkErrorText, status);
    }
    if (written == 0) {
        file.cancelWriting();
        return fail(Kind::Empty, QStringLiteral("服务器没有返回数据：%1").arg(address.toDisplayString()), status);
    }
    // Puts the temporary file in the target's place; write errors that appear only on closing show
    // up here.
    if (!file.commit()) {
        return fail(Kind::Local, QStringLiteral("无法写入文件：%1").arg(fileName));
    }
    m_result = TDownloadResult{Kind::Saved, status, QString()};
    return true;
}

// Aborting ends the loop, and Download, still on the stack, does the cleaning up and returns
// false. The reply belongs to the thread that runs Download, so call this there; another thread
// can stop it through the flag of a THttpCancelScope. Without a running download it has no effect
// on a later one.
void THttpDownloader::Cancel()
{
    if (!m_running) {
        return;
    }
    m_cancelRequested = true;
    if (m_reply) {
        m_reply->abort();
    }
}

bool THttpDownloader::IsDownloading() const
{
    return m_running;
}

bool THttpDownloader::Cancelled() const
{
    return m_cancelled;
}

// Empty after a download that was saved or cancelled.
QString THttpDownloader::ErrorString() const
{
    return m_error;
}

const TDownloadResult& THttpDownloader::Result() const
{
    return m_result;
}

void THttpDownloader::SetOnError(ErrorEvent event)
{
    m_onError = std::move(event);
}

void THttpDownloader::SetOnProgress(ProgressEvent event)
{
    m_onProgress = std::move(event);
}

void THttpDownloader::SetMaxBytes(qint64 bytes)
{
    // A negative limit becomes 0 and one above MaxFileBytes is lowered to it. The value is read
    // for each piece, so a change applies to a running download too.
    m_maxBytes = qBound(qint64(0), bytes, MaxFileBytes);
}

qint64 THttpDownloader::MaxBytes() const
{
    return m_maxBytes;
}

void THttpDownloader::SetProxyHost(const QString& host)
{
    m_proxyHost = host;
}

void THttpDownloader::SetProxyPort(int port)
{
    // Stored unchecked: Download tests the range and goes without a proxy when the port is outside
    // 1 to 65535.
    m_proxyPort = port;
}

void THttpDownloader::SetUseProxy(bool use)
{
    m_useProxy = use;
}

QString THttpDownloader::ProxyHost() const
{
    return m_proxyHost;
}

int THttpDownloader::ProxyPort() const
{
    return m_proxyPort;
}

bool THttpDownloader::UseProxy() const
{
    return m_useProxy;
}
