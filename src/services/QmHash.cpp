#include "services/QmHash.h"

#include <QCryptographicHash>

namespace {

    QString hashHex(const QString& text, QCryptographicHash::Algorithm algorithm)
    {
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), algorithm).toHex());
    }

} // namespace

QString Sha1(const QString& text)
{
    return hashHex(text, QCryptographicHash::Sha1);
}

QString MD5(const QString& text)
{
    return hashHex(text, QCryptographicHash::Md5);
}

QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString Base64New(const QString& text)
{
    return base64(text);
}
