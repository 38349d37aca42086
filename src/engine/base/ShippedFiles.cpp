#include "engine/base/ShippedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

    Q_LOGGING_CATEGORY(lcShip, "lantu.ship")

    constexpr QFileDevice::Permissions ShippedPermissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

    bool isHexDigest(QByteArrayView text)
    {
        if (text.size() != 64) {
            return false;
        }
        for (const char c : text) {
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
                return false;
            }
        }
        return true;
    }

    bool readAll(const QString& path, QByteArray* bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        *bytes = file.readAll();
        return file.error() == QFileDevice::NoError;
    }

    bool writeAll(const QString& path, const QByteArray& bytes, QString* error)
    {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            *error = QStringLiteral("cannot create the folder");
            return false;
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            *error = file.errorString();
            return false;
        }
        QFile::setPermissions(path, ShippedPermissions);
        return true;
    }

} // namespace

QByteArray ShippedFiles::digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

ShippedFiles::History ShippedFiles::parseHistory(const QByteArray& text)
{
    History history;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.size() < 66 || !isHexDigest(line.first(64)) ||
            line.at(64) != ' ') {
            continue;
        }
        QByteArrayView path = QByteArrayView(line).sliced(65);
        if (path.startsWith(' ') || path.startsWith('*')) {
            path = path.sliced(1);
        }
        if (path.isEmpty()) {
            continue;
        }
        history[QString::fromUtf8(path)].insert(line.first(64).toLower());
    }
    return history;
}

ShippedFiles::Result ShippedFiles::install(const QString& sourceRoot, const QString& targetRoot, const History& history)
{
    Result result;
    const QDir source(sourceRoot);
    QDirIterator it(sourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        const QString target = targetRoot + u'/' + relative;
        QByteArray shipped;
        if (!readAll(from, &shipped)) {
            result.failed << relative;
            qCWarning(lcShip) << "cannot read the shipped file" << relative;
            continue;
        }
        QString error;
        if (!QFileInfo::exists(target)) {
            if (writeAll(target, shipped, &error)) {
                result.installed << relative;
            } else {
                result.failed << relative;
                qCWarning(lcShip) << "cannot install" << target << error;
            }
            continue;
        }
        QByteArray present;
        if (!readAll(target, &present)) {
            // Nothing is known about a copy that cannot be read: it stays.
            result.kept << relative;
            qCWarning(lcShip) << "a newer version of" << relative << "was not installed: cannot read" << target;
            continue;
        }
        if (present == shipped) {
            continue;
        }
        if (!history.value(relative).contains(digest(present))) {
            result.kept << relative;
            qCWarning(lcShip) << "a newer version of" << relative
                              << "was not installed: the copy in the program folder was changed";
            continue;
        }
        if (writeAll(target, shipped, &error)) {
            result.updated << relative;
            qCInfo(lcShip) << "installed the newer version of" << relative;
        } else {
            result.failed << relative;
            qCWarning(lcShip) << "cannot install the newer version of" << target << error;
        }
    }
    return result;
}

ShippedFiles::Result ShippedFiles::installBuiltIn(const QString& programFolder)
{
    QByteArray history;
    readAll(QStringLiteral(":/ship-history.sha256"), &history);
    return install(QStringLiteral(":/ship"), programFolder, parseHistory(history));
}
