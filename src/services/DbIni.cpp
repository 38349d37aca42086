/*
 * Keeps small named values in an SQLCipher-encrypted SQLite table and decides which file on disk
 * holds them. Opening turns the seed into a password, picks the file under a lock file, converting
 * a store in an older cipher format on the way, then opens it and makes the table and its index. A
 * failure there leaves no connection, and the row methods then answer with the stored reason. They
 * share one connection behind one mutex; SQLite's own locks and transactions hold off other
 * processes.
 */
#include "services/DbIni.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "data/Database.h"
#include "engine/base/ExtIniFile.h"
#include "services/DBIniFile.h"
#include "services/LockFile.h"

namespace {

    const QString SeedSection = QStringLiteral("Security");
    const QString SeedKey = QStringLiteral("StoreSeed");

    constexpr int PageSize = 4096;
    constexpr int CacheSize = 10000;
    constexpr int BusyTimeoutMs = 10000;
    // SQLCipher's earlier formats: version 2 derived its keys with 4000 iterations, version 1 also
    // had no page HMAC.
    constexpr int OlderKdfIterations = 4000;

    enum class OlderFormat
    {
        // Also the answer for a plain, empty or unrecognised file, which is then opened as if it
        // were current.
        None,
        Version2,
        Version1,
    };

    // The settings of the stores' file format, before the first page is read; the older formats
    // need theirs too.
    Database::OpenOptions keyedOptions(OlderFormat format, bool readOnly)
    {
        Database::OpenOptions options;
        options.cipherPragmas = {QStringLiteral("PRAGMA cipher_page_size = %1").arg(PageSize)};
        if (format != OlderFormat::None) {
            options.cipherPragmas.append(QStringLiteral("PRAGMA kdf_iter = %1").arg(OlderKdfIterations));
        }
        if (format == OlderFormat::Version1) {
            options.cipherPragmas.append(QStringLiteral("PRAGMA cipher_use_hmac = OFF"));
        }
        options.readOnly = readOnly;
        options.busyTimeoutMs = BusyTimeoutMs;
        return options;
    }

    // A keyed connection; opening reads the schema, so it fails under a wrong key or format.
    bool openKeyed(Database& db, const QString& file, const QByteArray& password, OlderFormat format, bool readOnly)
    {
        return db.open(file, QString::fromLatin1(password), keyedOptions(format, readOnly));
    }

    bool isPlainDatabase(const QString& path)
    {
        // The header is 16 bytes with its closing zero, so the length is given; without it the
        // comparison text would end before the zero.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
    }

    OlderFormat olderFormatOf(const QString& path, const QByteArray& password)
    {
        if (QFileInfo(path).size() == 0 || isPlainDatabase(path)) {
            return OlderFormat::None;
        }
        // Found by trying: settings that do not match cannot read the schema, and read-only access
        // leaves the file as it is.
        for (OlderFormat format : {OlderFormat::Version2, OlderFormat::Version1}) {
            Database db;
            if (openKeyed(db, path, password, format, true)) {
                return format;
            }
        }
        return OlderFormat::None;
    }

    // SQLCipher's migration: export every object of the older file into a new file in the current
    // format under the same password. The new file replaces the target only when complete.
    bool convertOlder(const QString& source, const QString& target, const QByteArray& password, OlderFormat format)
    {
        const QString work = target + QStringLiteral("-convert");
        // Leftovers of a conversion that was cut short would otherwise be attached as the new file
        // and mix with the export.
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-journal"));

        bool ok = false;
        {
            // An attached file is opened with the flags of the main one, so the source is opened for
            // writing to let the new file be made; nothing is written to the source.
            Database db;
            ok = openKeyed(db, source, password, format, false);
            // Read now because sqlcipher_export does not carry the user version over; it is set on
            // the new file after the export.
            const int userVersion = ok ? db.userVersion() : 0;
            ok = ok &&
                 db.exec(QStringLiteral("ATTACH DATABASE ?1 AS migrate KEY ?2"), {work, QString::fromLatin1(password)});
            if (ok) {
                ok = db.exec(QStringLiteral("PRAGMA migrate.cipher_page_size = %1").arg(PageSize));
                ok = ok && db.exec(QStringLiteral("SELECT sqlcipher_export('migrate')"));
                ok = ok && db.exec(QStringLiteral("PRAGMA migrate.user_version = %1").arg(userVersion));
                // The detach stands first in the expression so that it runs after a failed export
                // as well; its own failure also fails the conversion.
                ok = db.exec(QStringLiteral("DETACH DATABASE migrate")) && ok;
            }
        }
        if (ok) {
            // The result must open in the current format before it becomes the store.
            Database check;
            ok = openKeyed(check, work, password, OlderFormat::None, true);
        }
        // QFile::rename does not overwrite, so a target that appeared meanwhile stays and the
        // conversion fails. Both connections have closed with their blocks, as some systems refuse
        // to move an open file.
        ok = ok && QFile::rename(work, target);
        if (!ok) {
            QFile::remove(work);
            QFile::remove(work + QStringLiteral("-journal"));
        }
        return ok;
    }

} // namespace

std::unique_ptr<TLockFile> CreateMutexOrWait(const QString& name, const QString& lockFolder, QString* error)
{
    const QString lockName = QDir(lockFolder).absoluteFilePath(QStringLiteral("QM_DB_") + name);
    if (!QDir().mkpath(QFileInfo(lockName).absolutePath())) {
        if (error) {
            *error = QStringLiteral("无法创建文件夹：%1").arg(QFileInfo(lockName).absolutePath());
        }
        return nullptr;
    }
    auto lock = std::make_unique<TLockFile>(lockName);
    if (lock->take(TLockFile::StartWait, error) != TLockFile::Result::Held) {
        return nullptr;
    }
    return lock;
}

QString V2DbFile(const QString& path)
{
    return path + QStringLiteral(".v1");
}

QByteArray StorePassword(const QString& seed)
{
    // SHA-1 yields 20 bytes, so 40 hexadecimal digits, of which 30 are kept. Another hash or
    // length would change the password and shut out existing stores.
    return QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha1).toHex().left(30);
}

QString GetNewDbFile(const QString& path, const QByteArray& password, const QString& lockFolder, QString* error)
{
    const QString v1 = V2DbFile(path);
    const QString fileName = QFileInfo(path).fileName();
    // This one name, in any letter case, goes straight to the ".v1" file: nothing at the path is
    // inspected or converted, and no lock is taken.
    if (fileName.toLower() == QLatin1StringView("qmprt.cfg")) {
        return v1;
    }
    if (QFileInfo::exists(v1)) {
        return v1;
    }

    const std::unique_ptr<TLockFile> lock = CreateMutexOrWait(fileName, lockFolder, error);
    if (!lock) {
        return QString();
    }
    // Asked again under the lock, since another process may have finished the conversion during
    // the wait. With no file at either place the new store is made at ".v1".
    if (!QFileInfo::exists(path) || QFileInfo::exists(v1)) {
        return v1;
    }
    const OlderFormat format = olderFormatOf(path, password);
    if (format != OlderFormat::None) {
        // On failure no ".v1" is left behind and the store starts empty there; the old file stays.
        convertOlder(path, v1, password, format);
        return v1;
    }
    // Not necessarily a current store: an empty file becomes one in place, and a file the password
    // cannot open fails later in TDbIni::open.
    return path;
}

QString GetStoreSeed(TExtIniFile& settings, QString* error)
{
    const QString seed = settings.ReadString(SeedSection, SeedKey, QString());
    if (!seed.isEmpty()) {
        return seed;
    }
    // A GUID in braces: 38 characters from the system's secure random source.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithBraces);
    // The seed is handed out only once it is saved. TDbIni::open refuses an empty one, so a failed
    // save does not lead to a store whose seed is lost.
    if (!settings.WriteString(SeedSection, SeedKey, fresh)) {
        if (error) {
            *error = QStringLiteral("无法保存设置文件：%1").arg(settings.FileName());
        }
        return QString();
    }
    return fresh;
}

TDbIni::TDbIni(const QString& path, const QString& seed, const QString& lockFolder)
{
    // No lock is needed, as no other thread can know the object yet. Only open() sets m_fileName
    // and m_error, so they stay unchanged after construction.
    open(path, seed, lockFolder);
}

// Defined here because unique_ptr needs the complete Database type to delete it, and the header
// only declares it.
TDbIni::~TDbIni() = default;

bool TDbIni::isOpen() const
{
    std::lock_guard guard(m_lock);
    return m_db != nullptr;
}

QString TDbIni::errorString() const
{
    std::lock_guard guard(m_lock);
    return m_error;
}

const QString& TDbIni::FileName() const
{
    return m_fileName;
}

std::unique_ptr<TDBIniFile> TDbIni::GetIniFile(const QString& name)
{
    return std::make_unique<TDBIniFile>(*this, name);
}

bool TDbIni::open(const QString& path, const QString& seed, const QString& lockFolder)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    auto fail = [&](const QString& reason) {
        // The message is built before the connection goes, since the reason may be the
        // connection's own error.
        m_error = QStringLiteral("无法打开设置库 %1：%2").arg(QDir::toNativeSeparators(absolute), reason);
        m_db.reset();
        return false;
    };

    if (seed.isEmpty()) {
        return fail(QStringLiteral("未设置设置库密钥"));
    }
    if (!QDir().mkpath(QFileInfo(absolute).absolutePath())) {
        return fail(QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(absolute).absolutePath()));
    }
    const QByteArray password = StorePassword(seed);
    QString chooseError;
    m_fileName = GetNewDbFile(absolute, password, lockFolder, &chooseError);
    if (m_fileName.isEmpty()) {
        return fail(chooseError);
    }

    m_db = std::make_unique<Database>();
    if (!openKeyed(*m_db, m_fileName, password, OlderFormat::None, false)) {
        return fail(m_db->lastError());
    }
    m_db->exec(QStringLiteral("PRAGMA cache_size = %1").arg(CacheSize));
    // Both statements do nothing where the table and index exist. The unique index allows one row
    // per name, section and key; its leading columns also serve the look-ups by name alone or by
    // name and section.
    if (!m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Ini(ID INTEGER PRIMARY KEY, Ident TEXT, Name TEXT, "
                                   "Section TEXT, Time INTEGER, Value TEXT)")) ||
        !m_db->exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS \"key\" ON Ini(Name, Section, Ident)"))) {
        return fail(m_db->lastError());
    }
    return true;
}

QString TDbIni::lastError() const
{
    // Takes no lock: the row methods that call it hold m_lock already, and one thread cannot take
    // a std::mutex twice.
    return m_db ? m_db->lastError() : m_error;
}

// A missing row is no error: the result is true with found false and value untouched. False means
// the store could not be read. Here and in the other row methods error must not be null.
bool TDbIni::readValue(const QString& name,
                       const QString& section,
                       const QString& ident,
                       QString& value,
                       bool& found,
                       QString* error) const
{
    std::lock_guard guard(m_lock);
    found = false;
    if (!m_db) {
        *error = m_error;
        return false;
    }
    Statement st =
        m_db->prepare(QStringLiteral("SELECT Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3"),
                      {name, section, ident});
    if (st.next()) {
        found = true;
        value = st.text(0);
        return true;
    }
    if (st.hasError()) {
        *error = st.errorString();
        return false;
    }
    return true;
}

bool TDbIni::writeValue(
    const QString& name, const QString& section, const QString& ident, const QString& value, QString* error)
{
    std::lock_guard guard(m_lock);
    if (!m_db) {
        *error = m_error;
        return false;
    }
    // The look-up and the write are one transaction, so another process cannot add the key between.
    TransactionGuard transaction(*m_db);
    if (!transaction.isActive()) {
        *error = lastError();
        return false;
    }
    bool ok = false;
    {
        // The enclosing block ends this statement before the commit, as a SELECT still in progress
        // would keep its read lock.
        Statement find =
            m_db->prepare(QStringLiteral("SELECT ID, Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3"),
                          {name, section, ident});
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (find.next()) {
            // An equal value writes nothing, so the row also keeps its old Time.
            ok = find.text(1) == value ||
                 m_db->exec(QStringLiteral("UPDATE Ini SET Value = ?1, Time = ?2 WHERE ID = ?3"),
                            {value, now, QVariant::fromValue<qint64>(find.int64(0))});
        } else if (!find.hasError()) {
            ok = m_db->exec(
                QStringLiteral("INSERT INTO Ini(Ident, Name, Section, Time, Value) VALUES(?1, ?2, ?3, ?4, ?5)"),
                {ident, name, section, now, value});
        } else {
            // Passed to the connection so that the common failure path below, which asks
            // lastError(), reports the look-up's error.
            m_db->setLastError(find.errorString());
        }
    }
    if (ok && transaction.commit()) {
        return true;
    }
    *error = lastError();
    return false;
}

bool TDbIni::listSection(
    const QString& name, const QString& section, bool withValues, QStringList& list, QString* error) const
{
    std::lock_guard guard(m_lock);
    if (!m_db) {
        *error = m_error;
        return false;
    }
    // Updates keep a row's ID, so keys come in the order they were added. With values, key "a"
    // holding "1" is listed as "a=1".
    Statement st = m_db->prepare(
        QStringLiteral("SELECT Ident, Value FROM Ini WHERE Name = ?1 AND Section = ?2 ORDER BY ID"), {name, section});
    // Gathered apart so that an error midway leaves the caller's list untouched; on success the
    // rows are appended to it.
    QStringList rows;
    while (st.next()) {
        rows.append(withValues ? st.text(0) + u'=' + st.text(1) : st.text(0));
    }
    if (st.hasError()) {
        *error = st.errorString();
        return false;
    }
    list.append(rows);
    return true;
}

bool TDbIni::listSections(const QString& name, QStringList& list, QString* error) const
{
    std::lock_guard guard(m_lock);
    if (!m_db) {
        *error = m_error;
        return false;
    }
    // A section stands where its oldest remaining row does: rows 1 A, 2 B, 3 A list A, B; with row
    // 1 erased the order is B, A.
    Statement st = m_db->prepare(
        QStringLiteral("SELECT Section FROM Ini WHERE Name = ?1 GROUP BY Section ORDER BY min(ID)"), {name});
    QStringList rows;
    while (st.next()) {
        rows.append(st.text(0));
    }
    if (st.hasError()) {
        *error = st.errorString();
        return false;
    }
    list.append(rows);
    return true;
}

bool TDbIni::eraseRows(const QString& name, const QString& section, const QString* ident, QString* error)
{
    std::lock_guard guard(m_lock);
    if (!m_db) {
        *error = m_error;
        return false;
    }
    // A null ident clears the section, while a pointer to an empty string names only the empty
    // key. Erasing nothing counts as success.
    const bool ok =
        ident ? m_db->exec(QStringLiteral("DELETE FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3"),
                           {name, section, *ident})
              : m_db->exec(QStringLiteral("DELETE FROM Ini WHERE Name = ?1 AND Section = ?2"), {name, section});
    if (!ok) {
        *error = lastError();
    }
    return ok;
}
