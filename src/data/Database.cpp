#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <utility>

#include "data/EngineMemory.h"

// sqlite3_key is only declared for codec builds.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

    QString sqliteMessage(sqlite3* db)
    {
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }

    // True when nothing but blanks, semicolons and comments follow the first statement.
    bool onlyTrailingNoise(sqlite3* db, const char* tail, const char* end)
    {
        while (tail < end) {
            sqlite3_stmt* next = nullptr;
            const char* rest = nullptr;
            const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, &rest);
            if (next) {
                sqlite3_finalize(next);
                return false;
            }
            if (rc != SQLITE_OK) {
                return false;
            }
            if (rest == tail || rest == nullptr) {
                break;
            }
            tail = rest;
        }
        return true;
    }

    // Functions a script must never reach even when they are compiled in.
    bool isForbiddenFunction(const char* name)
    {
        static const char* const forbidden[] = {"load_extension", "fts3_tokenizer", "sqlcipher_export"};
        for (const char* f : forbidden) {
            if (name && sqlite3_stricmp(name, f) == 0) {
                return true;
            }
        }
        return false;
    }

} // namespace

// ---------------------------------------------------------------------------------------------
// Statement

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, const QString& error)
    : m_db(db)
    , m_stmt(stmt)
    , m_error(error)
    , m_failed(stmt == nullptr)
{
}

Statement::~Statement()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
    }
}

Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_error(std::move(other.m_error))
    , m_failed(std::exchange(other.m_failed, false))
    , m_atRow(std::exchange(other.m_atRow, false))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        if (m_stmt) {
            sqlite3_finalize(m_stmt);
        }
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_error = std::move(other.m_error);
        m_failed = std::exchange(other.m_failed, false);
        m_atRow = std::exchange(other.m_atRow, false);
    }
    return *this;
}

bool Statement::isValid() const
{
    return m_stmt != nullptr;
}

bool Statement::hasError() const
{
    return m_failed;
}

bool Statement::failed(QString* error) const
{
    if (isValid() && !hasError()) {
        return false;
    }
    if (error) {
        *error = errorString();
    }
    return true;
}

const QString& Statement::errorString() const
{
    return m_error;
}

void Statement::fail(int rc)
{
    Q_UNUSED(rc);
    m_failed = true;
    m_error = sqliteMessage(m_db);
}

bool Statement::bind(int index, const QVariant& value)
{
    if (!m_stmt) {
        return false;
    }
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, sqlite3_int64(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(
                m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    return true;
}

bool Statement::bindAll(const QVariantList& values)
{
    if (!m_stmt) {
        return false;
    }
    if (values.size() != sqlite3_bind_parameter_count(m_stmt)) {
        m_failed = true;
        m_error = QStringLiteral("语句有 %1 个参数，却给了 %2 个值")
                      .arg(sqlite3_bind_parameter_count(m_stmt))
                      .arg(values.size());
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!bind(int(i + 1), values[i])) {
            return false;
        }
    }
    return true;
}

bool Statement::next()
{
    m_atRow = false;
    if (!m_stmt || m_failed) {
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_atRow = true;
        return true;
    }
    if (rc != SQLITE_DONE) {
        fail(rc);
    }
    return false;
}

bool Statement::exec()
{
    while (next()) {
    }
    return !m_failed;
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
    }
    m_atRow = false;
    if (m_stmt) {
        m_failed = false;
        m_error.clear();
    }
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return !m_atRow || column < 0 || column >= columnCount() || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QVariant Statement::value(int column) const
{
    if (isNull(column)) {
        return QVariant();
    }
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant(text(column));
    }
}

QString Statement::text(int column) const
{
    if (isNull(column)) {
        return QString();
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

int64_t Statement::int64(int column) const
{
    return isNull(column) ? 0 : sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return isNull(column) ? 0.0 : sqlite3_column_double(m_stmt, column);
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::open(const QString& fileName, const QString& key)
{
    return open(fileName, key, OpenOptions());
}

bool Database::open(const QString& fileName, const QString& key, const OpenOptions& options)
{
    close();
    m_fileName = fileName;
    m_error.clear();
    const auto failOpen = [this](const QString& reason) {
        m_error = QStringLiteral("无法打开数据库文件“%1”：%2").arg(QDir::toNativeSeparators(m_fileName), reason);
        if (m_db) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
        return false;
    };

    if (fileName.isEmpty()) {
        return failOpen(QStringLiteral("没有给出文件名"));
    }
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        return failOpen(QStringLiteral("这不是一个文件"));
    }
    if (!options.readOnly && !QDir().mkpath(info.absolutePath())) {
        return failOpen(QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(info.absolutePath())));
    }

    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    const int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // Before the engine's first use, so that a script run can bound its heap.
    EngineMemory::install();
    const int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        return failOpen(sqliteMessage(m_db));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, options.busyTimeoutMs);

    if (!key.isEmpty()) {
        QByteArray secret = key.toUtf8();
        const int keyRc = sqlite3_key(m_db, secret.constData(), int(secret.size()));
        explicit_bzero(secret.data(), size_t(secret.size()));
        if (keyRc != SQLITE_OK) {
            return failOpen(sqliteMessage(m_db));
        }
    }
    for (const QString& pragma : options.cipherPragmas) {
        if (sqlite3_exec(m_db, pragma.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failOpen(sqliteMessage(m_db));
        }
    }

    // The key and the file format are only checked when the first page is read.
    sqlite3_stmt* probe = nullptr;
    int probeRc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (probeRc == SQLITE_OK) {
        probeRc = sqlite3_step(probe);
    }
    sqlite3_finalize(probe);
    if (probeRc != SQLITE_ROW) {
        if ((probeRc & 0xff) == SQLITE_NOTADB) {
            return failOpen(key.isEmpty() ? QStringLiteral("文件不是数据库，或已加密而没有设置数据库密码")
                                          : QStringLiteral("数据库密码不正确，或文件不是数据库"));
        }
        return failOpen(sqliteMessage(m_db));
    }
    return true;
}

void Database::close()
{
    if (m_db) {
        // v2 defers the close while statements are still alive, instead of failing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Database::isOpen() const
{
    return m_db != nullptr;
}

const QString& Database::fileName() const
{
    return m_fileName;
}

const QString& Database::lastError() const
{
    return m_error;
}

void Database::setLastError(const QString& message)
{
    m_error = message;
}

Statement Database::prepare(const QString& sql, const QVariantList& params)
{
    if (!m_db) {
        m_error = QStringLiteral("数据库没有打开");
        return Statement(nullptr, nullptr, m_error);
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    m_refusedFunction.clear();
    const int rc = sqlite3_prepare_v2(m_db, begin, int(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        m_error = sqliteMessage(m_db);
        return Statement(m_db, nullptr, m_error);
    }
    if (!stmt) {
        m_error = QStringLiteral("空语句");
        return Statement(m_db, nullptr, m_error);
    }
    if (tail && !onlyTrailingNoise(m_db, tail, end)) {
        sqlite3_finalize(stmt);
        m_error = QStringLiteral("一次只能执行一条语句");
        return Statement(m_db, nullptr, m_error);
    }
    Statement statement(m_db, stmt, QString());
    if (!statement.bindAll(params)) {
        m_error = statement.errorString();
    }
    return statement;
}

bool Database::exec(const QString& sql, const QVariantList& params)
{
    Statement statement = prepare(sql, params);
    if (statement.hasError()) {
        return false;
    }
    if (!statement.exec()) {
        m_error = statement.errorString();
        return false;
    }
    return true;
}

bool Database::execScript(const QString& sql)
{
    if (!m_db) {
        m_error = QStringLiteral("数据库没有打开");
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_error = message ? QString::fromUtf8(message) : sqliteMessage(m_db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Database::beginTransaction()
{
    return exec(QStringLiteral("BEGIN IMMEDIATE"));
}

bool Database::commit()
{
    return exec(QStringLiteral("COMMIT"));
}

bool Database::rollback()
{
    if (!inTransaction()) {
        return true;
    }
    return exec(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

int Database::userVersion()
{
    Statement statement = prepare(QStringLiteral("PRAGMA user_version"));
    return statement.next() ? int(statement.int64(0)) : 0;
}

bool Database::setUserVersion(int version)
{
    return exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

int64_t Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

void Database::restrictToTables(const QStringList& tables, const QStringList& functions)
{
    m_allowedTables = tables;
    m_allowedFunctions = functions;
    m_refusedFunction.clear();
    if (m_db) {
        sqlite3_set_authorizer(m_db, &Database::authorize, this);
    }
}

void Database::clearRestriction()
{
    m_allowedTables.clear();
    m_allowedFunctions.clear();
    if (m_db) {
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
    }
}

const QString& Database::refusedFunction() const
{
    return m_refusedFunction;
}

sqlite3* Database::handle() const
{
    return m_db;
}

int Database::authorize(void* self, int action, const char* a, const char* b, const char* db, const char* trigger)
{
    Q_UNUSED(trigger);
    auto* database = static_cast<Database*>(self);
    const auto allowedTable = [database, db](const char* table) {
        if (!table || !db || std::strcmp(db, "main") != 0) {
            return false;
        }
        return database->m_allowedTables.contains(QString::fromUtf8(table), Qt::CaseInsensitive);
    };
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return allowedTable(a) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION: {
        const QString name = QString::fromUtf8(b);
        const bool allowed = database->m_allowedFunctions.isEmpty()
                                 ? !isForbiddenFunction(b)
                                 : database->m_allowedFunctions.contains(name, Qt::CaseInsensitive);
        // The first one of the statement: the one the player reads about.
        if (!allowed && database->m_refusedFunction.isEmpty()) {
            database->m_refusedFunction = name;
        }
        return allowed ? SQLITE_OK : SQLITE_DENY;
    }
    default:
        return SQLITE_DENY;
    }
}

// ---------------------------------------------------------------------------------------------
// TransactionGuard

TransactionGuard::TransactionGuard(Database& db)
    : m_db(db)
    , m_active(db.beginTransaction())
{
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::isActive() const
{
    return m_active;
}

bool TransactionGuard::commit()
{
    if (!m_active) {
        return false;
    }
    if (!m_db.commit()) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void TransactionGuard::rollback()
{
    if (m_active) {
        const QString error = m_db.lastError();
        m_db.rollback();
        // Keep the failure that caused the rollback, not the rollback's own outcome.
        m_db.setLastError(error);
        m_active = false;
    }
}
