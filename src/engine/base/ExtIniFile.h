#pragma once

// Reader and writer of the INI-style files of the program ("lantu.ini", plan files, single-filter
// files). The rules differ from QSettings on purpose and files rely on them:
// - a header matches its section with only the ASCII letters folded; the first matching header
//   wins and a later one of the same name is never read, written or erased;
// - a section body ends at the first empty line or line beginning "[";
// - keys match byte-exactly and the first key line wins; values are not trimmed;
// - a new key is inserted before the empty line that ends its section;
// - lines are read at CR, LF or CR LF and written in GBK with CR LF; every change saves the file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

class TExtIniFile
{
public:
    // Loads the file when it exists; a missing file leaves the object empty.
    explicit TExtIniFile(const QString& fileName);
    ~TExtIniFile();

    const QString& FileName() const;
    // The load or save error of the last operation that failed, empty when none did.
    QString errorString() const;

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // The trimmed text that the last ReadBool read.
    QString LastBoolText() const;

    // False when the value holds a line break, the key holds "=" or a line break or begins "[", the
    // section a line break, when one of them holds a character GBK cannot hold (nothing changes), or when the file
    // could not be saved (the lines keep the change, as the file would).
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);

    // Appends the key names of the section; leaves the list untouched while the file does not exist.
    // With badLines, a key whose bytes are no GBK is left out (it could not be read back by its
    // name) and its line number (from 1) appended there instead.
    void ReadSection(const QString& section, QStringList& keys, QList<int>* badLines = nullptr) const;
    // Appends the names of the sections in file order (a name that repeats only once).
    void ReadSections(QStringList& sections) const;
    bool EraseSection(const QString& section);

    QStringList GetLines() const;
    // The body of the section as the reader takes it: the lines after its first header up to the one
    // that ends it, as they are; empty without the section.
    QStringList SectionLines(const QString& section) const;
    // Integer text as the settings have always taken it: leading blanks, a sign, then decimal digits
    // or "$"/"0x" hexadecimal, nothing after, inside 32 bits.
    static bool ParseInteger(const QString& text, int& value);
    // Keeps the changes that follow in memory until Commit, which writes the file once; a failed
    // Commit leaves the file as it was.
    void BeginUpdate();
    bool Commit(QString* error = nullptr);

    // Replaces all lines; does not save (the next write does). False, with nothing changed, when the
    // text holds a character GBK cannot hold.
    bool SetText(const QString& text);

private:
    qsizetype findHeader(const QByteArray& section) const;
    qsizetype findKey(qsizetype header, const QByteArray& key) const;
    QByteArray readRaw(const QString& section, const QString& key, bool* found) const;
    bool save();

    mutable std::mutex m_lock;
    QString m_fileName;
    QList<QByteArray> m_lines;
    mutable QString m_lastBoolText;
    mutable QString m_error;
    bool m_autoSave = true;
};
