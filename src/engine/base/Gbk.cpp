#include "engine/base/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Converters keep state and are not safe to share between threads, so each thread has its own. They
// also keep their error flag across resetState(): a call that asks whether the text converted
// cleanly gets a converter of its own.
QByteArray Gbk::encode(QStringView text, bool* ok)
{
    // A converter keeps a high surrogate at the end for the low one of the next call, which never
    // comes: it would go without a trace. Each one there becomes "?" as any other character GBK
    // cannot hold.
    qsizetype cut = text.size();
    while (cut > 0 && text[cut - 1].isHighSurrogate()) {
        --cut;
    }
    const QStringView body = text.first(cut);
    const qsizetype lone = text.size() - cut;
    QByteArray bytes;
    if (ok) {
        QStringEncoder encoder("GBK");
        bytes = encoder.encode(body);
        *ok = !encoder.hasError() && lone == 0;
    } else {
        thread_local QStringEncoder encoder("GBK");
        encoder.resetState();
        bytes = encoder.encode(body);
    }
    bytes.append(lone, '?');
    return bytes;
}

QString Gbk::decode(QByteArrayView bytes, bool* ok)
{
    // Stateless: a lead byte cut off at the end is an error too, not silently dropped.
    constexpr auto flags = QStringConverter::Flag::Stateless;
    if (ok) {
        QStringDecoder decoder("GBK", flags);
        QString text = decoder.decode(bytes);
        *ok = !decoder.hasError();
        return text;
    }
    thread_local QStringDecoder decoder("GBK", flags);
    decoder.resetState();
    return decoder.decode(bytes);
}

QString Gbk::decodeUtf8OrGbk(QByteArrayView bytes, bool* ok)
{
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        body = body.sliced(3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) {
        if (ok) {
            *ok = true;
        }
        return text;
    }
    return decode(bytes, ok);
}

bool Gbk::canEncode(QStringView text)
{
    return firstUnencodable(text) < 0;
}

qsizetype Gbk::firstUnencodable(QStringView text)
{
    bool ok = true;
    encode(text, &ok);
    if (ok) {
        return -1;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < 0x80) {
            continue;
        }
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        bool ok = false;
        encode(text.sliced(i, n), &ok);
        if (!ok) {
            return i;
        }
        i += n - 1;
    }
    return -1;
}

QString Gbk::unencodableMessage(QStringView text)
{
    const qsizetype at = firstUnencodable(text);
    if (at < 0) {
        return QString();
    }
    const qsizetype n = (text[at].isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
    return QStringLiteral("“%1”中的字符“%2”无法以 GBK 编码保存，未保存。")
        .arg(text.toString(), text.sliced(at, n).toString());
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

qsizetype Gbk::lineCount(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype lines = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'))) {
            ++lines;
        }
    }
    const bool endsWithBreak = n == 0 || p[n - 1] == '\n' || p[n - 1] == '\r';
    return lines + (endsWithBreak ? 0 : 1);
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
