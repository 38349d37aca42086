#pragma once

// The registry of named text logs. The program registers "info", "stack" and "error" in its data
// folder; a write names the log. Writing never throws: failures come back as false and a text.

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/AppContext.h"
#include "services/LogInstance.h"

class LogHost;

class TSimpleLog : public ContextPart
{
public:
    enum Level
    {
        LevelError = 0,
        LevelWarning = 1,
        LevelHint = 2,
        LevelInfo = 3,
    };

    // Lock modes: 0 none, 1 one lock per log inside the process, 2 a lock file per log shared by
    // every process that writes the same file.
    enum : uint8_t
    {
        LockNone = 0,
        LockInProcess = 1,
        LockSystemWide = 2,
    };

    // Without a host, the clock and facts of this machine and process.
    explicit TSimpleLog(std::shared_ptr<const LogHost> host = nullptr);
    ~TSimpleLog() override;

    // A log of that name keeps its settings and only moves to the new path.
    TLogInstance* RegisterLog(const QString& name,
                              const QString& path,
                              const QString& separator,
                              uint8_t flags,
                              int keptFiles,
                              int maxSizeKB);
    // The log registered under exactly that name, or nullptr.
    TLogInstance* Find(const QString& name) const;

    bool Write(const QString& logName, const QString& message, int level, QString* error = nullptr);
    bool WriteInfo(const QString& logName, const QString& message, QString* error = nullptr);

    uint8_t LockMode() const;
    void SetLockMode(uint8_t mode);

private:
    std::shared_ptr<const LogHost> m_host;
    mutable std::mutex m_listLock;
    std::vector<std::unique_ptr<TLogInstance>> m_logs;
    uint8_t m_lockMode = LockNone;
};

// The registry of the current context, installed by the services' start-up step (InstallServicesParts).
TSimpleLog& GetSimpleLog();

// Registers "info", "stack" and "error" as "info.log", "stack.log" and "error.log" in the data folder:
// separator " | ", every prefix, no limit on kept files, rotated past 10000 KB.
void RegisterStandardLogs(const QString& dataFolder, TSimpleLog& log = GetSimpleLog());
