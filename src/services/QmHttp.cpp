#include "services/QmHttp.h"

#include <QStringList>

#include "engine/base/Gbk.h"
#include "services/Gzip.h"

namespace {

    THttpHeaders parseHeaderText(const QString& headerText)
    {
        THttpHeaders headers;
        const QStringList lines = headerText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const qsizetype colon = line.indexOf(u':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed().toLatin1();
            const QByteArray value = line.mid(colon + 1).trimmed().toUtf8();
            if (!name.isEmpty()) {
                headers.emplaceBack(name, value);
            }
        }
        return headers;
    }

} // namespace

QString QmHeaderText()
{
    return QStringLiteral("Accept-Encoding: deflate, gzip, identity\r\nUser-Agent: ") + THttpClient::UserAgent();
}

TRestResult
REST(const QString& url, const QByteArray& method, const QByteArray& body, const QString& headerText, bool withHeaders)
{
    THttpRequest request;
    request.method = method.isEmpty() ? QByteArray("GET") : method;
    request.url = url;
    request.headers = parseHeaderText(headerText);
    request.body = body;
    if (body.size() > RestGzipThreshold) {
        const QByteArray packed = Gzip::compress(body);
        if (!packed.isEmpty()) {
            request.body = packed;
            request.headers.emplaceBack(QByteArray("Content-Encoding"), QByteArray("gzip"));
        }
    }
    const THttpReply reply = THttpClient::Send(request);
    TRestResult result;
    if (!reply.received) {
        return result;
    }
    result.status = reply.status;
    result.body = THttpClient::DecodeBody(reply);
    if (withHeaders) {
        result.headers = reply.headers;
    }
    return result;
}

TRestResult GetQmWebStr(const QString& url)
{
    return REST(url, "GET", QByteArray(), QmHeaderText());
}

QString GetWebStr(const QString& url, bool fromUtf8)
{
    const QByteArray body = GetQmWebStr(url).body;
    if (body.isEmpty()) {
        return QString();
    }
    return fromUtf8 ? Gbk::decodeUtf8OrGbk(body) : Gbk::decode(body);
}

QString TrimPrefix(const QString& text, const QString& prefix)
{
    if (prefix.isEmpty() || !text.startsWith(prefix)) {
        return text;
    }
    return text.mid(prefix.size());
}

THttpReply PostMultipartForm(const QString& url, const QList<TFormField>& fields)
{
    THttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers.emplaceBack(QByteArray("User-Agent"), THttpClient::UserAgent().toUtf8());
    request.form = fields;
    THttpReply reply = THttpClient::Send(request);
    if (reply.received) {
        reply.body = THttpClient::DecodeBody(reply);
    }
    return reply;
}
