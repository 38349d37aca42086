#pragma once

// One ini name of a settings store, used like an INI file: section and key in, text out. Every read
// and write goes to the store at once; nothing is cached. Typed values are kept as text: integers in
// decimal (read also with a "0x" or "$" prefix), booleans as "1"/"0", dates "yyyy-MM-dd", times
// "H:mm:ss", binary data as upper-case hexadecimal.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTime>

#include <mutex>
#include <optional>

class TDbIni;

class TDBIniFile
{
public:
    // The ini name is the file-name part of name. The store must outlive this object.
    TDBIniFile(TDbIni& store, const QString& name);
    ~TDBIniFile();
    TDBIniFile(const TDBIniFile&) = delete;
    TDBIniFile& operator=(const TDBIniFile&) = delete;

    // The ini name.
    const QString& FileName() const;
    // The storage error of the last operation that failed; empty while none did.
    QString errorString() const;

    // The stored value, even when it is empty; the default when the key is missing or unreadable.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Writes nothing when the stored value is already exactly the same.
    bool WriteString(const QString& section, const QString& key, const QString& value);

    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool WriteInteger(const QString& section, const QString& key, int value);
    // Any non-zero integer is true; text that is no integer gives the default.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    bool WriteBool(const QString& section, const QString& key, bool value);
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    bool WriteFloat(const QString& section, const QString& key, double value);
    QDate ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const;
    bool WriteDate(const QString& section, const QString& key, const QDate& value);
    QDateTime ReadDateTime(const QString& section, const QString& key, const QDateTime& defaultValue) const;
    bool WriteDateTime(const QString& section, const QString& key, const QDateTime& value);
    QTime ReadTime(const QString& section, const QString& key, const QTime& defaultValue) const;
    bool WriteTime(const QString& section, const QString& key, const QTime& value);
    // Empty when the key is missing or holds no hexadecimal text.
    QByteArray ReadBinaryStream(const QString& section, const QString& key) const;
    bool WriteBinaryStream(const QString& section, const QString& key, const QByteArray& value);

    // These append to the list without clearing it, in the order the rows were added.
    void ReadSection(const QString& section, QStringList& keys) const;
    // Each section of this ini name once, in the order of its first row.
    void ReadSections(QStringList& sections) const;
    // "key=value" lines.
    void ReadSectionValues(const QString& section, QStringList& lines) const;

    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);
    // Every write is already stored.
    void UpdateFile();
    // The key compared without regard to letter case.
    bool ValueExists(const QString& section, const QString& key) const;

private:
    void setError(const QString& error) const;

    TDbIni& m_store;
    QString m_name;
    mutable std::mutex m_errorLock;
    mutable QString m_error;
};

// A JPEG picture kept as Base64 text: the JPEG bytes, or nothing when the key is empty or holds no
// JPEG. Characters outside the Base64 alphabet are skipped when reading.
std::optional<QByteArray> LoadPicture(const TDBIniFile& ini, const QString& section, const QString& key);
// The same; kept for the callers that must never fail.
std::optional<QByteArray> TryLoadPicture(const TDBIniFile& ini, const QString& section, const QString& key);
// Writes the bytes as Base64 with CR LF after every 76 characters, when they are a JPEG picture;
// anything else writes nothing. True when written.
bool SavePictureStream(TDBIniFile& ini, const QString& section, const QString& key, const QByteArray& bytes);

// The parsed value, or the default when the key is empty, holds no JSON or holds null.
QJsonValue ReadJSON(const TDBIniFile& ini, const QString& section, const QString& key, const QJsonValue& defaultValue);
// Compact JSON of any value with every character outside ASCII written as a \u escape.
QString JsonAsciiText(const QJsonValue& value);
// The value as JsonAsciiText.
bool WriteJSON(TDBIniFile& ini, const QString& section, const QString& key, const QJsonValue& value);
