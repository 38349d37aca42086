#pragma once

// Direct SQLCipher access to store files, for building fixtures in older formats and for looking at
// what the store classes wrote.

#include <QFile>
#include <QString>
#include <QVariant>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

class RawStore
{
public:
    enum Format
    {
        Current,
        Version2,
        Version1,
        NoKey,
    };

    RawStore(const QString& file, const QByteArray& password, Format format = Current)
    {
        if (sqlite3_open(QFile::encodeName(file).constData(), &m_db) != SQLITE_OK) {
            return;
        }
        if (format != NoKey) {
            sqlite3_key(m_db, password.constData(), int(password.size()));
            exec("PRAGMA cipher_page_size = 4096");
        }
        if (format == Version2 || format == Version1) {
            exec("PRAGMA kdf_iter = 4000");
        }
        if (format == Version1) {
            exec("PRAGMA cipher_use_hmac = OFF");
        }
    }
    ~RawStore()
    {
        sqlite3_close(m_db);
    }

    bool exec(const QString& sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The first column of the first row, or an invalid value when the query fails or finds nothing.
    QVariant value(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        QVariant result;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) == SQLITE_INTEGER) {
                result = qlonglong(sqlite3_column_int64(st, 0));
            } else {
                result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            }
        }
        sqlite3_finalize(st);
        return result;
    }

    bool readable()
    {
        return value("SELECT count(*) FROM sqlite_master").isValid();
    }

    // A store with one row, as the program's own schema has it.
    bool makeStore(const QString& ident, const QString& value)
    {
        return exec("CREATE TABLE Ini(ID INTEGER PRIMARY KEY, Ident TEXT, Name TEXT, Section TEXT, Time INTEGER, "
                    "Value TEXT)") &&
               exec("CREATE UNIQUE INDEX \"key\" ON Ini(Name, Section, Ident)") &&
               exec(QStringLiteral("INSERT INTO Ini(Ident, Name, Section, Time, Value) VALUES('%1', 'user', 'sys', 0, "
                                   "'%2')")
                        .arg(ident, value));
    }

private:
    sqlite3* m_db = nullptr;
};
