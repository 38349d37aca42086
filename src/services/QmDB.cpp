#include "services/QmDB.h"

#include <QDir>
#include <QFile>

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

bool TQmDB::InstallShippedPictures(QString* error)
{
    const QString section = QStringLiteral("image");
    TDBIniFile& sys = GetSysIni();
    for (const QString& name : ShippedPictureNames()) {
        if (!sys.ReadString(section, name, QString()).isEmpty()) {
            continue;
        }
        QFile file(QStringLiteral(":/pictures/") + name);
        if (!file.open(QIODevice::ReadOnly) || !SavePictureStream(sys, section, name, file.readAll())) {
            if (error) {
                *error = QStringLiteral("无法把图片 %1 存入程序设置：%2").arg(name, sys.errorString());
            }
            return false;
        }
    }
    return true;
}

QStringList TQmDB::ShippedPictureNames()
{
    return {QStringLiteral("splash.jpg"),
            QStringLiteral("tzz.jpg"),
            QStringLiteral("tzd.jpg"),
            QStringLiteral("italy.jpg"),
            QStringLiteral("german.jpg"),
            QStringLiteral("france.jpg"),
            QStringLiteral("england.jpg"),
            QStringLiteral("spain.jpg")};
}

TQmDB* QmDB()
{
    return AppContext::current().part<TQmDB>();
}
