#pragma once

// The per-user registry of the maker's programs: an INI file "registry.ini" in the maker's folder
// "qm" below the configuration folder, shared by every program of the maker. A registry key is a
// section (written without a leading "\", letters compared without case), a value name a key:
//
//   [SOFTWARE\Qm\sys]          qm=<client id>
//   [Security]                 StoreSeed=<seed of the settings stores>   (a secret: never shown)
//   [software\rvsoft\Slipmate] path=<ticket-printing program>
//   [software\qmsoft\Slipmate] path=<ticket-printing program, second place looked at>
//
// The file is read afresh for every value, so that the maker's other programs see each other's
// writes; writes are serialised between processes by a lock file beside it. It is private to the
// user (mode 0600) since it holds the store seed.

#include <QString>

#include <functional>
#include <memory>

class TLockFile;

class TQmRegistry
{
public:
    // The registry file of the maker's folder (which ends with "/").
    explicit TQmRegistry(const QString& qmFolder);

    const QString& FileName() const;

    // The value, or the default when the key, the value or the file is missing or the value is empty.
    QString ReadString(const QString& key, const QString& valueName, const QString& defaultValue) const;
    // False with the reason when the file cannot be written.
    bool WriteString(const QString& key, const QString& valueName, const QString& value, QString* error = nullptr);
    // The stored value; when there is none, make() gives one that is stored, all under the lock, so two
    // programs starting together agree. Empty with the reason when it could not be stored.
    QString ReadOrCreate(const QString& key,
                         const QString& valueName,
                         const std::function<QString()>& make,
                         QString* error = nullptr);

    // The store seed of the settings stores, made on first use.
    QString StoreSeed(QString* error = nullptr);

    // "\software\Qm\" -> "software\Qm": the section of a key.
    static QString SectionOf(const QString& key);

private:
    // The registry's lock, with the file made when missing; null with the reason in *error.
    std::unique_ptr<TLockFile> lockFile(QString* error) const;
    bool ensureFile(QString* error) const;

    QString m_folder;
    QString m_fileName;
};
