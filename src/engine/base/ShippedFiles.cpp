/*
 * Brings the files below a source root into a target root, deciding file by file from bytes and
 * digests. parseHistory() stores the earlier digests in the same lower-case hex that digest()
 * produces, so install() can look a present copy up directly. The outcome and its messages collect
 * in a Result, which the caller hands to report() once the logs are open. A failure with one file
 * is recorded there and the loop goes on to the next.
 */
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
        // A SHA-256 digest is 32 bytes, so 64 hex digits.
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
        // readAll() returns what it got before an error, so only the error state tells a short
        // read from a whole file. On false, bytes may hold a part.
        return file.error() == QFileDevice::NoError;
    }

    bool writeAll(const QString& path, const QByteArray& bytes, QString* error)
    {
        // QSaveFile does not create folders. mkpath() also succeeds when the folder is already
        // there.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            *error = QStringLiteral("cannot create the folder");
            return false;
        }
        // The bytes go to a temporary file that takes the target's place at commit(), so a failed
        // write leaves the previous copy whole.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            *error = file.errorString();
            return false;
        }
        // Set after commit(), when the new file stands under its final name. A failure here does
        // not fail the install.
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
        // 66 is the shortest useful line: 64 digits, the space and one character of path. The size
        // is tested first because first(64) and at(64) need that length.
        if (line.isEmpty() || line.startsWith('#') || line.size() < 66 || !isHexDigest(line.first(64)) ||
            line.at(64) != ' ') {
            continue;
        }
        QByteArrayView path = QByteArrayView(line).sliced(65);
        // After the first space, sha256sum puts a second space for text mode or '*' for binary.
        // Just one is dropped: "<digest>  Matrix/kvr.dll" leaves " Matrix/kvr.dll" at 65, then
        // "Matrix/kvr.dll".
        if (path.startsWith(' ') || path.startsWith('*')) {
            path = path.sliced(1);
        }
        if (path.isEmpty()) {
            continue;
        }
        // Lines with the same path add to one set, so a file can have many earlier versions.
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
            result.warnings << QStringLiteral("cannot read the shipped file %1").arg(relative);
            continue;
        }
        QString error;
        if (!QFileInfo::exists(target)) {
            if (writeAll(target, shipped, &error)) {
                result.installed << relative;
            } else {
                result.failed << relative;
                result.warnings << QStringLiteral("cannot install %1: %2").arg(target, error);
            }
            continue;
        }
        QByteArray present;
        if (!readAll(target, &present)) {
            // Nothing is known about a copy that cannot be read: it stays.
            result.kept << relative;
            result.warnings
                << QStringLiteral("a newer version of %1 was not installed: cannot read %2").arg(relative, target);
            continue;
        }
        // An up-to-date copy appears in no list of the result. Testing this first means the
        // current version need not be in the history.
        if (present == shipped) {
            continue;
        }
        // A path without history gives an empty set, so its differing copy counts as changed and
        // stays.
        if (!history.value(relative).contains(digest(present))) {
            result.kept << relative;
            result.warnings << QStringLiteral("a newer version of %1 was not installed: the copy in the program folder "
                                              "was changed")
                                   .arg(relative);
            continue;
        }
        if (writeAll(target, shipped, &error)) {
            result.updated << relative;
            result.notes << QStringLiteral("installed the newer version of %1").arg(relative);
        } else {
            result.failed << relative;
            result.warnings << QStringLiteral("cannot install the newer version of %1: %2").arg(target, error);
        }
    }
    return result;
}

void ShippedFiles::report(const Result& result)
{
    for (const QString& line : result.notes) {
        qCInfo(lcShip).noquote() << line;
    }
    for (const QString& line : result.warnings) {
        qCWarning(lcShip).noquote() << line;
    }
}

ShippedFiles::Result ShippedFiles::installBuiltIn(const QString& programFolder)
{
    QByteArray history;
    // If the list cannot be read, the history stays empty: missing files are still installed, but
    // differing copies are kept.
    readAll(QStringLiteral(":/ship-history.sha256"), &history);
    return install(QStringLiteral(":/ship"), programFolder, parseHistory(history));
}
