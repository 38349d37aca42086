#pragma once

// A small HTTP server on 127.0.0.1 for the tests of online features. It runs on its own thread,
// answers the paths it was given (anything else with 404), and records every request: method, path,
// query, headers and body. Replies can be gzip-compressed, falsely labelled gzip, empty, of any
// status, held back for a while, or trickled out a byte at a time.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>
#include <mutex>

class QObject;
class QTcpServer;
class QThread;

class FakeHttpServer
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        // The body is sent gzip-compressed with "Content-Encoding: gzip".
        bool gzip = false;
        // "Content-Encoding: gzip" on a body sent as it is.
        bool falseGzipLabel = false;
        // Milliseconds before the reply is sent.
        int delayMs = 0;
        // When set, the header goes at once and the body one byte every trickleMs milliseconds, so
        // that the connection never falls idle.
        int trickleMs = 0;
        Headers headers;
    };

    struct Request
    {
        QByteArray method;
        // Percent-decoded, without the query.
        QString path;
        // As sent, without the "?".
        QString query;
        Headers headers;
        QByteArray body;

        // The first header of that name, compared without case; empty when missing.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
        // A value of the query, percent-decoded.
        QString queryItem(const QString& key) const;
    };

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" + pathAndQuery.
    QString url(const QString& pathAndQuery = QStringLiteral("/")) const;
    // "http://127.0.0.1:<port>/".
    QString host() const;

    // Answers a path (without the query) with the reply from now on.
    void route(const QString& path, const Reply& reply);
    static Reply text(const QByteArray& body, int status = 200);

    QList<Request> requests() const;
    int requestCount() const;
    // The last request; an empty one when none came.
    Request lastRequest() const;
    void clearRequests();

    static QByteArray gzip(const QByteArray& data);
    static QByteArray gunzip(const QByteArray& data);

private:
    void accept();
    Reply replyFor(const QString& path) const;

    std::unique_ptr<QThread> m_thread;
    QObject* m_anchor = nullptr;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;

    mutable std::mutex m_lock;
    QMap<QString, Reply> m_routes;
    QList<Request> m_requests;
};
