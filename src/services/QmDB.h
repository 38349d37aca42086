#pragma once

// The program store "qm.cfg" in the program folder and its INI object "sys", which holds the
// pictures the program ships. One per context, opened at start-up.

#include <QString>

#include <memory>
#include <mutex>

#include "engine/base/AppContext.h"

class TDbIni;
class TDBIniFile;

class TQmDB : public ContextPart
{
public:
    // lockFolder holds the store's lock file (the data folder).
    TQmDB(const QString& programFolder, const QString& seed, const QString& lockFolder);
    ~TQmDB() override;

    bool isOpen() const;
    QString errorString() const;
    TDbIni& Store();
    // Made on first use; owned here.
    TDBIniFile& GetSysIni();

private:
    std::unique_ptr<TDbIni> m_store;
    std::once_flag m_sysOnce;
    std::unique_ptr<TDBIniFile> m_sys;
};

// The program store of the current context, or nullptr while none was opened.
TQmDB* QmDB();
