#pragma once

// The GBK code page at the file and network edges. Text inside the program is QString.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class Gbk
{
public:
    Gbk() = delete;

    // Characters GBK cannot hold become "?"; pass ok to learn whether any did.
    static QByteArray encode(QStringView text, bool* ok = nullptr);
    // Bytes that are no GBK become U+FFFD; pass ok to learn whether any were.
    static QString decode(QByteArrayView bytes, bool* ok = nullptr);
    // Text from outside that may be either: valid UTF-8 (a byte-order mark is dropped) is UTF-8,
    // anything else GBK. ok is false when the bytes are neither.
    static QString decodeUtf8OrGbk(QByteArrayView bytes, bool* ok = nullptr);
    // Whether GBK holds every character of the text.
    static bool canEncode(QStringView text);
    // The index of the first character GBK cannot hold, -1 when it holds them all.
    static qsizetype firstUnencodable(QStringView text);
    // Why the text cannot be saved in GBK, naming it and its first such character; empty when it can.
    static QString unencodableMessage(QStringView text);

    // Lines end at CR, LF or CR LF; a final line break makes no empty last line.
    static QList<QByteArrayView> splitLines(QByteArrayView bytes);
    // How many lines splitLines makes, counted without splitting.
    static qsizetype lineCount(QByteArrayView bytes);
    static QStringList decodeLines(QByteArrayView bytes);
    // Every line, the last one included, followed by CR LF.
    static QByteArray encodeLines(const QStringList& lines);
};
