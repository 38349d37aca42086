#pragma once

// Requests to the maker's servers that give status and body: REST and its GET forms, and the
// multipart form post. Failures come back as status 0 and an empty body; nothing is shown.

#include <QByteArray>
#include <QList>
#include <QString>

#include "services/HttpClient.h"

struct TRestResult
{
    // 0 when no reply came back.
    int status = 0;
    // Decoded when the reply was compressed.
    QByteArray body;
    // Only when asked for.
    THttpHeaders headers;
};

// Bodies longer than this are sent gzip-compressed.
inline constexpr qsizetype RestGzipThreshold = 1024;

// "Accept-Encoding: deflate, gzip, identity" CR LF "User-Agent: " + the User-Agent.
QString QmHeaderText();

// Sends the method with the header lines ("Name: value", CR LF between them) and the body; asks for
// compressed replies and decodes them, and sends bodies over 1024 bytes gzip-compressed. An address
// that is not http or https does nothing. Certificates are always verified.
TRestResult REST(const QString& url,
                 const QByteArray& method,
                 const QByteArray& body,
                 const QString& headerText,
                 bool withHeaders = false);
// GET with the header text above.
TRestResult GetQmWebStr(const QString& url);
// The body of GetQmWebStr whatever the status, as text: with fromUtf8, UTF-8 when it is valid UTF-8
// and GBK otherwise; without it, GBK.
QString GetWebStr(const QString& url, bool fromUtf8 = false);

// The text without the prefix when it begins with it; otherwise unchanged.
QString TrimPrefix(const QString& text, const QString& prefix);

// POSTs a multipart form with the User-Agent; the reply's body decoded.
THttpReply PostMultipartForm(const QString& url, const QList<TFormField>& fields);
