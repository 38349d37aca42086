#include "FakeHttpServer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "services/Gzip.h"

#include <zlib.h>

namespace {

    QByteArray reasonOf(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    // One request read from a connection: the header block, then as many body bytes as it announces.
    bool parseRequest(const QByteArray& buffer, FakeHttpServer::Request& request)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() < 2) {
            return false;
        }
        request.method = first[0];
        const QByteArray target = first[1];
        const qsizetype q = target.indexOf('?');
        request.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
        request.query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
        request.headers.clear();
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.emplaceBack(name, value);
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                length = value.toLongLong();
            }
        }
        if (buffer.size() - (end + 4) < length) {
            return false;
        }
        request.body = buffer.mid(end + 4, length);
        return true;
    }

} // namespace

QByteArray FakeHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return QByteArray();
}

bool FakeHttpServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString FakeHttpServer::Request::queryItem(const QString& key) const
{
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

FakeHttpServer::FakeHttpServer()
    : m_thread(std::make_unique<QThread>())
    , m_anchor(new QObject)
{
    m_anchor->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            m_server = new QTcpServer(m_anchor);
            if (m_server->listen(QHostAddress::LocalHost, 0)) {
                m_port = m_server->serverPort();
            }
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                accept();
            });
        },
        Qt::BlockingQueuedConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(
        m_anchor,
        [this, home] {
            delete m_server;
            m_server = nullptr;
            m_anchor->moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_anchor;
}

bool FakeHttpServer::isListening() const
{
    return m_port != 0;
}

quint16 FakeHttpServer::port() const
{
    return m_port;
}

QString FakeHttpServer::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery);
}

QString FakeHttpServer::host() const
{
    return url(QStringLiteral("/"));
}

void FakeHttpServer::route(const QString& path, const Reply& reply)
{
    std::lock_guard guard(m_lock);
    m_routes.insert(path, reply);
}

FakeHttpServer::Reply FakeHttpServer::text(const QByteArray& body, int status)
{
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    std::lock_guard guard(m_lock);
    return m_requests;
}

int FakeHttpServer::requestCount() const
{
    std::lock_guard guard(m_lock);
    return int(m_requests.size());
}

FakeHttpServer::Request FakeHttpServer::lastRequest() const
{
    std::lock_guard guard(m_lock);
    return m_requests.isEmpty() ? Request() : m_requests.last();
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard guard(m_lock);
    m_requests.clear();
}

FakeHttpServer::Reply FakeHttpServer::replyFor(const QString& path) const
{
    std::lock_guard guard(m_lock);
    const auto it = m_routes.constFind(path);
    if (it != m_routes.constEnd()) {
        return *it;
    }
    return text("<html><body>404 Not Found</body></html>", 404);
}

void FakeHttpServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, answered] {
            buffer->append(socket->readAll());
            Request request;
            if (*answered || !parseRequest(*buffer, request)) {
                return;
            }
            *answered = true;
            {
                std::lock_guard guard(m_lock);
                m_requests.append(request);
            }
            const Reply reply = replyFor(request.path);
            QPointer<QTcpSocket> target(socket);
            auto send = [target, reply] {
                if (!target || target->state() != QAbstractSocket::ConnectedState) {
                    return;
                }
                const QByteArray body = reply.gzip ? gzip(reply.body) : reply.body;
                QByteArray head =
                    "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
                head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
                if (!reply.contentType.isEmpty()) {
                    head += "Content-Type: " + reply.contentType + "\r\n";
                }
                if (reply.gzip || reply.falseGzipLabel) {
                    head += "Content-Encoding: gzip\r\n";
                }
                for (const auto& h : reply.headers) {
                    head += h.first + ": " + h.second + "\r\n";
                }
                head += "Connection: close\r\n\r\n";
                if (reply.trickleMs <= 0 || body.isEmpty()) {
                    target->write(head + body);
                    target->disconnectFromHost();
                    return;
                }
                target->write(head);
                auto* drip = new QTimer(target);
                auto sent = std::make_shared<qsizetype>(0);
                QObject::connect(drip, &QTimer::timeout, target, [target, drip, body, sent] {
                    if (!target || target->state() != QAbstractSocket::ConnectedState) {
                        drip->stop();
                        return;
                    }
                    target->write(body.mid(*sent, 1));
                    if (++*sent >= body.size()) {
                        drip->stop();
                        target->disconnectFromHost();
                    }
                });
                drip->start(reply.trickleMs);
            };
            if (reply.delayMs > 0) {
                QTimer::singleShot(reply.delayMs, socket, send);
            } else {
                send();
            }
        });
    }
}

QByteArray FakeHttpServer::gzip(const QByteArray& data)
{
    return Gzip::compress(data);
}

QByteArray FakeHttpServer::gunzip(const QByteArray& data)
{
    z_stream zs = {};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        return QByteArray();
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof(chunk) - zs.avail_out));
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}
