#pragma once

// The downloader of data files: one address into one file, with a progress event, an error event,
// an optional HTTP proxy and Cancel. The file is written atomically: it is replaced whole by a 2xx
// reply with a body, or left as it was. Only http and https addresses are fetched, certificates are
// verified, and a download gives up after the configured time without data and once the configured
// time is up in all.

#include <QPointer>
#include <QString>

#include <functional>

class QNetworkReply;

// What the user is told when a download failed.
const QString& NetworkFailureText();

// How a download ended.
struct TDownloadResult
{
    enum class Kind
    {
        Saved,
        Cancelled,
        // Without data for too long, or past its deadline.
        TimedOut,
        // The server answered with a status other than 2xx (see status).
        Status,
        // A 2xx reply without a body.
        Empty,
        TooLarge,
        // No answer: no connection, a broken one, a refused certificate.
        Network,
        // Nothing was asked: a bad address, a file that cannot be written, the program quitting.
        Local,
    };
    Kind kind = Kind::Local;
    int status = 0;
    // What went wrong, in a line; empty after success and Cancel.
    QString error;

    bool ok() const
    {
        return kind == Kind::Saved;
    }
};

// The cause of a failed download of what (for example "安装程序") in a sentence for the player: the
// missing file, the refused or empty reply, the time-out, or the network-failure text when no server
// answered. Empty after success and Cancel.
QString DownloadFailureText(const TDownloadResult& result, const QString& what);

class THttpDownloader
{
public:
    using ErrorEvent = std::function<void()>;
    // The position in percent (0 to 100); called only when the server announced the size.
    using ProgressEvent = std::function<void(int position)>;

    THttpDownloader();
    ~THttpDownloader();
    THttpDownloader(const THttpDownloader&) = delete;
    THttpDownloader& operator=(const THttpDownloader&) = delete;

    // Blocks in a local event loop that delivers every event, user input included, so that a Cancel
    // button stays usable; whoever calls it on the GUI thread keeps disabled what must not run
    // meanwhile. The error event is called on failure, not on Cancel. A call made while another one
    // runs fails at once. Under a THttpCancelScope, its flag cancels as Cancel does.
    bool Download(const QString& url, const QString& fileName);
    // Aborts the running download; it returns false.
    void Cancel();
    bool IsDownloading() const;
    // The last download ended by Cancel.
    bool Cancelled() const;
    // Why the last download failed; empty after success or Cancel.
    QString ErrorString() const;
    // How the last download ended.
    const TDownloadResult& Result() const;

    void SetOnError(ErrorEvent event);
    void SetOnProgress(ProgressEvent event);

    // The largest reply the next downloads take (at most MaxFileBytes); a larger one fails as
    // TooLarge and leaves nothing.
    void SetMaxBytes(qint64 bytes);
    qint64 MaxBytes() const;

    void SetProxyHost(const QString& host);
    void SetProxyPort(int port);
    void SetUseProxy(bool use);
    QString ProxyHost() const;
    int ProxyPort() const;
    bool UseProxy() const;

    // Largest reply taken.
    static constexpr qint64 MaxFileBytes = qint64(256) << 20;

private:
    bool fail(TDownloadResult::Kind kind, const QString& why, int status = 0);

    ErrorEvent m_onError;
    ProgressEvent m_onProgress;
    QString m_proxyHost;
    int m_proxyPort = 0;
    bool m_useProxy = false;
    qint64 m_maxBytes = MaxFileBytes;

    QPointer<QNetworkReply> m_reply;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_cancelled = false;
    QString m_error;
    TDownloadResult m_result;
};
