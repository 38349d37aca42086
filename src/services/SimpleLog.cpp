/*
 * Keeps a list of named logs behind one mutex and routes each write to the log with the matching
 * name. A write looks the log up, takes that log's own lock in the current mode, writes the line
 * and unlocks. The mutex covers the list and the lock mode only, so a slow write doesn't hold up
 * the registry.
 */
#include "services/SimpleLog.h"

#include <QDir>

#include "services/LogHost.h"

TSimpleLog::TSimpleLog(std::shared_ptr<const LogHost> host)
    : m_host(host ? std::move(host) : std::make_shared<const LogHost>())
{
}

TSimpleLog::~TSimpleLog() = default;

TLogInstance* TSimpleLog::RegisterLog(
    const QString& name, const QString& path, const QString& separator, uint8_t flags, int keptFiles, int maxSizeKB)
{
    std::lock_guard guard(m_listLock);
    for (const auto& log : m_logs) {
        // For a name already present, only the path is applied: the separator, flags and limits
        // passed in are ignored.
        if (log->Name() == name) {
            log->SetFileName(path);
            return log.get();
        }
    }
    auto log = std::make_unique<TLogInstance>(name, path, m_host);
    log->Configure(separator, flags, keptFiles, maxSizeKB);
    // The list owns each log through a pointer, so addresses handed out earlier stay valid when
    // the vector grows.
    m_logs.push_back(std::move(log));
    return m_logs.back().get();
}

TLogInstance* TSimpleLog::Find(const QString& name) const
{
    std::lock_guard guard(m_listLock);
    for (const auto& log : m_logs) {
        if (log->Name() == name) {
            return log.get();
        }
    }
    return nullptr;
}

bool TSimpleLog::Write(const QString& logName, const QString& message, int level, QString* error)
{
    TLogInstance* log = Find(logName);
    if (!log) {
        if (error) {
            *error = QStringLiteral("Log \"%1\" is not registered").arg(logName);
        }
        return false;
    }
    // Read once and reused for the unlock, so a SetLockMode call during the write cannot make the
    // two differ.
    const int mode = LockMode();
    if (!log->Lock(mode, error)) {
        return false;
    }
    const bool written = log->WriteLine(message, level, error);
    log->Unlock(mode);
    return written;
}

bool TSimpleLog::WriteInfo(const QString& logName, const QString& message, QString* error)
{
    return Write(logName, message, LevelInfo, error);
}

uint8_t TSimpleLog::LockMode() const
{
    std::lock_guard guard(m_listLock);
    return m_lockMode;
}

void TSimpleLog::SetLockMode(uint8_t mode)
{
    std::lock_guard guard(m_listLock);
    m_lockMode = mode;
}

TSimpleLog& GetSimpleLog()
{
    auto* log = AppContext::current().part<TSimpleLog>();
    if (!log) {
        // qFatal ends the program, so the dereference below never sees null.
        qFatal("GetSimpleLog: no log registry in the context; the services' start-up step installs it "
               "(InstallServicesParts).");
    }
    return *log;
}

void RegisterStandardLogs(const QString& dataFolder, TSimpleLog& log)
{
    // Made absolute so that a later change of working directory doesn't move the logs: "/srv/data"
    // gives "/srv/data/info.log".
    const QString folder = QDir(dataFolder).absolutePath() + u'/';
    for (const char* name : {"info", "stack", "error"}) {
        const QString logName = QString::fromLatin1(name);
        log.RegisterLog(logName,
                        folder + logName + QStringLiteral(".log"),
                        QStringLiteral(" | "),
                        TLogInstance::AllFlags,
                        0,
                        10000);
    }
}
