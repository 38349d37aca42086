#pragma once

// One named text log: a file that grows by whole lines, each optionally prefixed with the time,
// level, computer, user, process, thread and module, and renamed with a time stamp once it passes
// its size limit. The file is open only while a line is written.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

class LogHost;
class TLockFile;

class TLogInstance
{
public:
    // Prefix bits, written in this order.
    enum Flag : uint8_t
    {
        FlagTime = 1,
        FlagLevel = 2,
        FlagComputer = 4,
        FlagUser = 8,
        FlagProcessId = 16,
        FlagThreadId = 32,
        FlagModule = 64,
        AllFlags = 127,
    };

    // Reads the host facts of every line once, here.
    TLogInstance(const QString& name, const QString& path, std::shared_ptr<const LogHost> host);
    ~TLogInstance();
    TLogInstance(const TLogInstance&) = delete;
    TLogInstance& operator=(const TLogInstance&) = delete;

    const QString& Name() const;
    QString FileName() const;
    void SetFileName(const QString& path);

    QString Separator() const;
    uint8_t Flags() const;
    int KeptFiles() const;
    int MaxSizeKB() const;
    void Configure(const QString& separator, uint8_t flags, int keptFiles, int maxSizeKB);

    // "Error", "Warning", "Hint", "Info" for 0 to 3; empty for any other level.
    static QString LevelName(int level);
    // The time prefix: day, month, year, hours, minutes, seconds and milliseconds.
    static QString FormatTime(const QDateTime& time);

    // Lock modes of the registry: 0 none, 1 one lock per log inside the process, 2 a lock file
    // beside the log shared by every process writing it. False with the reason when mode 2 fails.
    bool Lock(int mode, QString* error);
    void Unlock(int mode);

    // Appends one line, rotating the file first when it is past its limit. Never throws.
    bool WriteLine(const QString& message, int level, QString* error);

private:
    int OpenFile(const QString& path, QString* error);
    bool RotateFile(const QString& path, int& fd, QString* error);
    void DeleteOldFiles(const QString& path);
    QString RotatedName(const QString& path) const;
    QString LockFileName() const;

    const QString m_name;
    std::shared_ptr<const LogHost> m_host;
    const QString m_userName;
    const QString m_computerName;
    const qint64 m_processId;
    const QString m_moduleName;

    mutable std::mutex m_fieldLock;
    QString m_path;
    QString m_separator;
    uint8_t m_flags = 0;
    int m_keptFiles = 0;
    int m_maxSizeKB = 0;

    std::mutex m_section;
    std::unique_ptr<TLockFile> m_mutex;
};
