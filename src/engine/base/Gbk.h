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

    static QByteArray encode(QStringView text);
    static QString decode(QByteArrayView bytes);

    // Lines end at CR, LF or CR LF; a final line break makes no empty last line.
    static QList<QByteArrayView> splitLines(QByteArrayView bytes);
    static QStringList decodeLines(QByteArrayView bytes);
    // Every line, the last one included, followed by CR LF.
    static QByteArray encodeLines(const QStringList& lines);
};
