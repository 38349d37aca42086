#include "services/QmDB.h"

#include <QDir>

#include "services/DBIniFile.h"
#include "services/DbIni.h"

TQmDB::TQmDB(const QString& programFolder, const QString& seed, const QString& lockFolder)
    : m_store(
          std::make_unique<TDbIni>(QDir(programFolder).absoluteFilePath(QStringLiteral("qm.cfg")), seed, lockFolder))
{
}

TQmDB::~TQmDB()
{
    // The INI object goes before its store.
    m_sys.reset();
    m_store.reset();
}

bool TQmDB::isOpen() const
{
    return m_store->isOpen();
}

QString TQmDB::errorString() const
{
    return m_store->errorString();
}

TDbIni& TQmDB::Store()
{
    return *m_store;
}

TDBIniFile& TQmDB::GetSysIni()
{
    std::call_once(m_sysOnce, [this] {
        m_sys = m_store->GetIniFile(QStringLiteral("sys"));
    });
    return *m_sys;
}

TQmDB* QmDB()
{
    return AppContext::exists() ? AppContext::current().part<TQmDB>() : nullptr;
}
