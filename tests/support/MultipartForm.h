#pragma once

// Reads back a multipart/form-data body that a test server received: the parts in the order sent,
// each with its name, file name, content type and bytes.

#include <QByteArray>
#include <QList>

struct MultipartPart
{
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray body;
};

// A quoted parameter of a Content-Disposition line ("name", "filename").
inline QByteArray multipartParameter(const QByteArray& line, const QByteArray& key)
{
    const QByteArray marker = "; " + key + "=\"";
    const qsizetype start = line.indexOf(marker);
    if (start < 0) {
        return QByteArray();
    }
    QByteArray value;
    for (qsizetype i = start + marker.size(); i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            value.append(line[++i]);
        } else if (line[i] == '"') {
            break;
        } else {
            value.append(line[i]);
        }
    }
    return value;
}

// The parts of a body whose Content-Type header is given; empty when it is no multipart form.
inline QList<MultipartPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    QList<MultipartPart> parts;
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0) {
        return parts;
    }
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"')) {
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    }
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") {
            break;
        }
        pos += 2; // CR LF after the delimiter
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (headersEnd < 0 || next < 0) {
            break;
        }
        MultipartPart part;
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-disposition:")) {
                part.name = multipartParameter(header, "name");
                part.fileName = multipartParameter(header, "filename");
            } else if (header.toLower().startsWith("content-type:")) {
                part.contentType = header.mid(13).trimmed();
            }
        }
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        pos = next + 2;
    }
    return parts;
}
