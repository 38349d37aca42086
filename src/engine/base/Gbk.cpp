#include "engine/base/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Converters keep state and are not safe to share between threads, so each thread has its own.
QByteArray Gbk::encode(QStringView text)
{
    thread_local QStringEncoder encoder("GBK");
    encoder.resetState();
    return encoder.encode(text);
}

QString Gbk::decode(QByteArrayView bytes)
{
    thread_local QStringDecoder decoder("GBK");
    decoder.resetState();
    return decoder.decode(bytes);
}

QList<QByteArrayView> Gbk::splitLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\r' || c == '\n') {
            lines.append(QByteArrayView(p + start, i - start));
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.append(QByteArrayView(p + start, n - start));
    }
    return lines;
}

QStringList Gbk::decodeLines(QByteArrayView bytes)
{
    QStringList out;
    const QList<QByteArrayView> lines = splitLines(bytes);
    out.reserve(lines.size());
    for (QByteArrayView line : lines) {
        out.append(decode(line));
    }
    return out;
}

QByteArray Gbk::encodeLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out.append(encode(line));
        out.append("\r\n", 2);
    }
    return out;
}
