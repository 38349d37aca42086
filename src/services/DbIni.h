#pragma once

// Settings stores: small named values kept in a page-encrypted SQLite file (SQLCipher) instead of
// an INI file. A store holds the one table "Ini" whose rows are keyed by ini name, section and key;
// TDBIniFile gives one ini name of a store the usual section-and-key interface.
//
// Every store is encrypted under the store password, derived from the store seed setting. The
// seed and the password are secrets: they are never logged or shown.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class Database;
class TDBIniFile;
class TExtIniFile;
class TLockFile;

// The lock "QM_DB_" + name in the lock folder (see TLockFile). It serialises the choice of a store
// file between threads and processes, and is released when the returned object goes. Another
// program's lock is waited for a few seconds (TLockFile::StartWait); nullptr with the reason, naming
// the file, when it still holds it, or when the folder or the lock file cannot be made.
std::unique_ptr<TLockFile> CreateMutexOrWait(const QString& name, const QString& lockFolder, QString* error = nullptr);

// The current-format file of a store path: path + ".v1".
QString V2DbFile(const QString& path);

// The first 30 characters of the lower-case hexadecimal SHA-1 of the seed.
QByteArray StorePassword(const QString& seed);

// The file a store path is opened as: path + ".v1", unless a store in the current format already
// lies at path itself. A store at path in SQLCipher's older format is converted into path + ".v1"
// first; when that fails the store starts empty there. The lock "QM_DB_" + file name is held while
// choosing. Empty with the reason when the lock cannot be taken.
QString
GetNewDbFile(const QString& path, const QByteArray& password, const QString& lockFolder, QString* error = nullptr);

// The store seed: section "Security", key "StoreSeed" of the given file. When that is empty a new
// random seed is made and saved there, so that every installation has its own key; empty with the
// reason when it cannot be saved (stores made under a seed that is lost would never open again).
// The program keeps it in the maker's registry file (TQmRegistry::StoreSeed), since the stores are
// shared with the maker's other programs.
QString GetStoreSeed(TExtIniFile& settings, QString* error = nullptr);

// One open store. Every TDBIniFile made from it must go before it. Safe to use from several threads:
// each store has its own lock.
class TDbIni
{
public:
    // Opens or creates the store of a path (see GetNewDbFile; lockFolder holds its lock file) under
    // the password of the seed. Check isOpen() and errorString().
    TDbIni(const QString& path, const QString& seed, const QString& lockFolder);
    ~TDbIni();
    TDbIni(const TDbIni&) = delete;
    TDbIni& operator=(const TDbIni&) = delete;

    bool isOpen() const;
    QString errorString() const;
    // The file that was opened.
    const QString& FileName() const;

    // A new INI object over this store whose ini name is the file-name part of name.
    std::unique_ptr<TDBIniFile> GetIniFile(const QString& name);

private:
    friend class TDBIniFile;

    bool readValue(const QString& name,
                   const QString& section,
                   const QString& ident,
                   QString& value,
                   bool& found,
                   QString* error) const;
    bool
    writeValue(const QString& name, const QString& section, const QString& ident, const QString& value, QString* error);
    // Ident, or "Ident=Value" when withValues, of every row of a section in row order.
    bool
    listSection(const QString& name, const QString& section, bool withValues, QStringList& list, QString* error) const;
    bool listSections(const QString& name, QStringList& list, QString* error) const;
    // Every row of the section, or only the key's row when ident is given.
    bool eraseRows(const QString& name, const QString& section, const QString* ident, QString* error);

    bool open(const QString& path, const QString& seed, const QString& lockFolder);
    QString lastError() const;

    mutable std::mutex m_lock;
    // Statements go through a const store: the connection itself keeps its last error.
    std::unique_ptr<Database> m_db;
    QString m_fileName;
    QString m_error;
};
