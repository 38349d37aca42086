#pragma once

// A small layer over the SQLite C API of the SQLCipher library: one connection, prepared
// statements with bound values, transactions and the last error. SQLCipher is the only SQLite
// engine of the process; an unkeyed file is plain SQLite.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

// A statement text with the values of its "?" parameters, in order. Outside values never enter
// the text itself.
struct SqlQuery
{
    QString sql;
    QVariantList params;
};

class Statement
{
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False when the statement did not compile; errorString() says why.
    bool isValid() const;
    bool hasError() const;
    const QString& errorString() const;
    // True when the statement did not compile or a step failed, with errorString() in *error.
    bool failed(QString* error) const;

    // 1-based, as SQLite counts. A null QVariant binds NULL; integers and bools bind 64-bit
    // integers, floating values doubles, byte arrays blobs, everything else its text.
    bool bind(int index, const QVariant& value);
    bool bindAll(const QVariantList& values);

    // Steps to the next row: true on a row, false at the end or on an error (hasError()).
    bool next();
    // Runs to the end; true when no step failed.
    bool exec();
    // Back to the start, keeping the bound values.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Letter case is ignored; -1 when the result has no such column.
    int columnIndex(const QString& name) const;

    bool isNull(int column) const;
    // NULL gives a null QVariant, integers qint64, reals double, text QString, blobs QByteArray.
    QVariant value(int column) const;
    QString text(int column) const;
    int64_t int64(int column) const;
    double real(int column) const;

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt, const QString& error);
    void fail(int rc);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
    bool m_failed = false;
    bool m_atRow = false;
};

class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    struct OpenOptions
    {
        // Run after the key and before the first page is read: the cipher settings of a keyed
        // file ("PRAGMA cipher_page_size = 4096", the settings of older formats).
        QStringList cipherPragmas;
        // Opens an existing file for reading only; nothing is created.
        bool readOnly = false;
        int busyTimeoutMs = 5000;
    };

    // Opens the file, creating it and its folder when missing. A non-empty key keys the file
    // through SQLCipher; an empty key opens it as plain SQLite. The key is never kept or shown.
    // False with lastError() naming the file when it cannot be opened or read.
    bool open(const QString& fileName, const QString& key);
    bool open(const QString& fileName, const QString& key, const OpenOptions& options);
    void close();
    bool isOpen() const;
    const QString& fileName() const;

    // The message of the last failure of this connection (or of a statement it prepared).
    const QString& lastError() const;
    void setLastError(const QString& message);

    // A statement of our own code: any values from outside go in params.
    Statement prepare(const QString& sql, const QVariantList& params = {});
    // One statement run to the end.
    bool exec(const QString& sql, const QVariantList& params = {});
    // Several statements of our own code, without values (schema scripts).
    bool execScript(const QString& sql);

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    int userVersion();
    bool setUserVersion(int version);
    int64_t lastInsertRowId() const;
    int changes() const;

    // While set, statements compiled on this connection may only select, read, insert, update
    // and delete rows of the named tables of the main database (names compared ignoring case),
    // and call the named functions (all but extension loading and the like when none are named).
    // Everything else (ATTACH, PRAGMA, DDL, triggers, transactions, extension loading) is refused
    // when the statement is compiled.
    void restrictToTables(const QStringList& tables, const QStringList& functions = {});
    void clearRestriction();
    // The first function the last statement prepared was refused for; empty when none was.
    const QString& refusedFunction() const;

    // The raw handle, for code that needs an API this class does not wrap.
    sqlite3* handle() const;

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* db, const char* trigger);

    sqlite3* m_db = nullptr;
    QString m_fileName;
    QString m_error;
    QStringList m_allowedTables;
    QStringList m_allowedFunctions;
    QString m_refusedFunction;
};

// Rolls back on destruction unless commit() succeeded.
class TransactionGuard
{
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // False when the transaction could not be started.
    bool isActive() const;
    bool commit();
    void rollback();

private:
    Database& m_db;
    bool m_active = false;
};
