#include "services/DbIni.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

// The key functions are declared only for builds with the codec, which SQLCipher always is.
#define SQLITE_HAS_CODEC 1
#include "engine/base/ExtIniFile.h"
#include "services/DBIniFile.h"

#include <sqlcipher/sqlite3.h>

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
        None,
        Version2,
        Version1,
    };

    QString sqliteError(sqlite3* db)
    {
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }

    bool exec(sqlite3* db, const char* sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // A prepared statement that finalises itself.
    class Statement
    {
    public:
        Statement(sqlite3* db, const char* sql)
        {
            if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
                m_stmt = nullptr;
            }
        }
        ~Statement()
        {
            sqlite3_finalize(m_stmt);
        }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool ok() const
        {
            return m_stmt != nullptr;
        }
        void bind(int index, const QString& text)
        {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        void bind(int index, const QByteArray& bytes)
        {
            sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        void bind(int index, qint64 value)
        {
            sqlite3_bind_int64(m_stmt, index, value);
        }
        int step()
        {
            return sqlite3_step(m_stmt);
        }
        QString text(int column) const
        {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
            return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
        }
        qint64 int64(int column) const
        {
            return sqlite3_column_int64(m_stmt, column);
        }

    private:
        sqlite3_stmt* m_stmt = nullptr;
    };

    // A keyed connection; the older formats need their key settings before the first read.
    sqlite3* openKeyed(const QString& file, const QByteArray& password, int flags, OlderFormat format)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return nullptr;
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        bool ok = sqlite3_key(db, password.constData(), int(password.size())) == SQLITE_OK;
        ok = ok && exec(db, "PRAGMA cipher_page_size = 4096");
        if (format != OlderFormat::None) {
            ok = ok && exec(db, "PRAGMA kdf_iter = 4000");
        }
        if (format == OlderFormat::Version1) {
            ok = ok && exec(db, "PRAGMA cipher_use_hmac = OFF");
        }
        if (!ok) {
            sqlite3_close(db);
            return nullptr;
        }
        return db;
    }

    // Reading the schema decrypts the first page: it fails under a wrong key or format.
    bool readable(sqlite3* db)
    {
        Statement st(db, "SELECT count(*) FROM sqlite_master");
        return st.ok() && st.step() == SQLITE_ROW;
    }

    bool isPlainDatabase(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
    }

    OlderFormat olderFormatOf(const QString& path, const QByteArray& password)
    {
        if (QFileInfo(path).size() == 0 || isPlainDatabase(path)) {
            return OlderFormat::None;
        }
        for (OlderFormat format : {OlderFormat::Version2, OlderFormat::Version1}) {
            sqlite3* db = openKeyed(path, password, SQLITE_OPEN_READONLY, format);
            const bool found = db && readable(db);
            sqlite3_close(db);
            if (found) {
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
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-journal"));

        // An attached file is opened with the flags of the main one, so these let the new file be
        // made; nothing is written to the source.
        sqlite3* db = openKeyed(source, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, format);
        bool ok = db && readable(db);
        qint64 userVersion = 0;
        if (ok) {
            Statement version(db, "PRAGMA user_version");
            ok = version.ok() && version.step() == SQLITE_ROW;
            userVersion = ok ? version.int64(0) : 0;
        }
        if (ok) {
            Statement attach(db, "ATTACH DATABASE ?1 AS migrate KEY ?2");
            ok = attach.ok();
            if (ok) {
                attach.bind(1, work);
                attach.bind(2, password);
                ok = attach.step() == SQLITE_DONE;
            }
        }
        if (ok) {
            ok = exec(db, "PRAGMA migrate.cipher_page_size = 4096");
            ok = ok && exec(db, "SELECT sqlcipher_export('migrate')");
            const QByteArray setVersion = "PRAGMA migrate.user_version = " + QByteArray::number(userVersion);
            ok = ok && exec(db, setVersion.constData());
            ok = exec(db, "DETACH DATABASE migrate") && ok;
        }
        sqlite3_close(db);

        if (ok) {
            // The result must open in the current format before it becomes the store.
            sqlite3* check = openKeyed(work, password, SQLITE_OPEN_READONLY, OlderFormat::None);
            ok = check && readable(check);
            sqlite3_close(check);
        }
        ok = ok && QFile::rename(work, target);
        if (!ok) {
            QFile::remove(work);
            QFile::remove(work + QStringLiteral("-journal"));
        }
        return ok;
    }

} // namespace

std::unique_ptr<QLockFile> CreateMutexOrWait(const QString& name, const QString& lockFolder, QString* error)
{
    const QString lockName = QDir(lockFolder).absoluteFilePath(QStringLiteral("QM_DB_") + name);
    if (!QDir().mkpath(QFileInfo(lockName).absolutePath())) {
        if (error) {
            *error = QStringLiteral("无法创建文件夹：%1").arg(QFileInfo(lockName).absolutePath());
        }
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(lockName);
    // Only a lock whose owner has died is stale.
    lock->setStaleLockTime(0);
    if (!lock->lock()) {
        if (error) {
            *error = QStringLiteral("无法锁定文件：%1").arg(lockName);
        }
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
    return QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha1).toHex().left(30);
}

QString GetNewDbFile(const QString& path, const QByteArray& password, const QString& lockFolder, QString* error)
{
    const QString v1 = V2DbFile(path);
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.toLower() == QLatin1StringView("qmprt.cfg")) {
        return v1;
    }
    if (QFileInfo::exists(v1)) {
        return v1;
    }

    const std::unique_ptr<QLockFile> lock = CreateMutexOrWait(fileName, lockFolder, error);
    if (!lock) {
        return QString();
    }
    if (!QFileInfo::exists(path) || QFileInfo::exists(v1)) {
        return v1;
    }
    const OlderFormat format = olderFormatOf(path, password);
    if (format != OlderFormat::None) {
        // On failure no ".v1" is left behind and the store starts empty there; the old file stays.
        convertOlder(path, v1, password, format);
        return v1;
    }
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
    open(path, seed, lockFolder);
}

TDbIni::~TDbIni()
{
    sqlite3_close(m_db);
}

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
        m_error = QStringLiteral("无法打开设置库 %1：%2").arg(QDir::toNativeSeparators(absolute), reason);
        sqlite3_close(m_db);
        m_db = nullptr;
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

    m_db = openKeyed(m_fileName, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, OlderFormat::None);
    if (!m_db) {
        return fail(QStringLiteral("无法打开数据库文件"));
    }
    const QByteArray cache = "PRAGMA cache_size = " + QByteArray::number(CacheSize);
    exec(m_db, cache.constData());
    if (!readable(m_db)) {
        return fail(sqliteError(m_db));
    }
    if (!exec(m_db,
              "CREATE TABLE IF NOT EXISTS Ini(ID INTEGER PRIMARY KEY, Ident TEXT, Name TEXT, Section TEXT, "
              "Time INTEGER, Value TEXT)") ||
        !exec(m_db, "CREATE UNIQUE INDEX IF NOT EXISTS \"key\" ON Ini(Name, Section, Ident)")) {
        return fail(sqliteError(m_db));
    }
    return true;
}

QString TDbIni::lastError() const
{
    return sqliteError(m_db);
}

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
    Statement st(m_db, "SELECT Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
    if (!st.ok()) {
        *error = lastError();
        return false;
    }
    st.bind(1, name);
    st.bind(2, section);
    st.bind(3, ident);
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        found = true;
        value = st.text(0);
        return true;
    }
    if (rc != SQLITE_DONE) {
        *error = lastError();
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
    if (!exec(m_db, "BEGIN IMMEDIATE")) {
        *error = lastError();
        return false;
    }
    bool ok = false;
    {
        Statement find(m_db, "SELECT ID, Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
        if (find.ok()) {
            find.bind(1, name);
            find.bind(2, section);
            find.bind(3, ident);
            const int rc = find.step();
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (rc == SQLITE_ROW) {
                if (find.text(1) == value) {
                    ok = true;
                } else {
                    Statement update(m_db, "UPDATE Ini SET Value = ?1, Time = ?2 WHERE ID = ?3");
                    if (update.ok()) {
                        update.bind(1, value);
                        update.bind(2, now);
                        update.bind(3, find.int64(0));
                        ok = update.step() == SQLITE_DONE;
                    }
                }
            } else if (rc == SQLITE_DONE) {
                Statement insert(m_db, "INSERT INTO Ini(Ident, Name, Section, Time, Value) VALUES(?1, ?2, ?3, ?4, ?5)");
                if (insert.ok()) {
                    insert.bind(1, ident);
                    insert.bind(2, name);
                    insert.bind(3, section);
                    insert.bind(4, now);
                    insert.bind(5, value);
                    ok = insert.step() == SQLITE_DONE;
                }
            }
        }
    }
    if (ok && exec(m_db, "COMMIT")) {
        return true;
    }
    *error = lastError();
    exec(m_db, "ROLLBACK");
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
    Statement st(m_db, "SELECT Ident, Value FROM Ini WHERE Name = ?1 AND Section = ?2 ORDER BY ID");
    if (!st.ok()) {
        *error = lastError();
        return false;
    }
    st.bind(1, name);
    st.bind(2, section);
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = st.step()) == SQLITE_ROW) {
        rows.append(withValues ? st.text(0) + u'=' + st.text(1) : st.text(0));
    }
    if (rc != SQLITE_DONE) {
        *error = lastError();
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
    Statement st(m_db, "SELECT Section FROM Ini WHERE Name = ?1 GROUP BY Section ORDER BY min(ID)");
    if (!st.ok()) {
        *error = lastError();
        return false;
    }
    st.bind(1, name);
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = st.step()) == SQLITE_ROW) {
        rows.append(st.text(0));
    }
    if (rc != SQLITE_DONE) {
        *error = lastError();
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
    Statement st(m_db,
                 ident ? "DELETE FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3"
                       : "DELETE FROM Ini WHERE Name = ?1 AND Section = ?2");
    if (!st.ok()) {
        *error = lastError();
        return false;
    }
    st.bind(1, name);
    st.bind(2, section);
    if (ident) {
        st.bind(3, *ident);
    }
    if (st.step() != SQLITE_DONE) {
        *error = lastError();
        return false;
    }
    return true;
}
