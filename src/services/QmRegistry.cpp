#include "services/QmRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/base/ExtIniFile.h"
#include "services/DbIni.h"
#include "services/LockFile.h"

namespace {

    const QString RegistryName = QStringLiteral("registry.ini");

} // namespace

TQmRegistry::TQmRegistry(const QString& qmFolder)
    : m_folder(QDir::cleanPath(qmFolder))
    , m_fileName(m_folder + u'/' + RegistryName)
{
}

const QString& TQmRegistry::FileName() const
{
    return m_fileName;
}

QString TQmRegistry::SectionOf(const QString& key)
{
    QString section = key;
    section.replace(u'/', u'\\');
    while (section.startsWith(u'\\')) {
        section.remove(0, 1);
    }
    while (section.endsWith(u'\\')) {
        section.chop(1);
    }
    return section;
}

QString TQmRegistry::ReadString(const QString& key, const QString& valueName, const QString& defaultValue) const
{
    if (!QFileInfo(m_fileName).isFile()) {
        return defaultValue;
    }
    const TExtIniFile ini(m_fileName);
    const QString value = ini.ReadString(SectionOf(key), valueName, QString());
    return value.isEmpty() ? defaultValue : value;
}

std::unique_ptr<TLockFile> TQmRegistry::lockFile(QString* error) const
{
    auto lock = CreateMutexOrWait(RegistryName, m_folder, error);
    if (!lock || !ensureFile(error)) {
        return nullptr;
    }
    return lock;
}

bool TQmRegistry::ensureFile(QString* error) const
{
    if (!QDir().mkpath(m_folder)) {
        if (error) {
            *error = QStringLiteral("无法创建文件夹：%1").arg(m_folder);
        }
        return false;
    }
    if (QFileInfo::exists(m_fileName)) {
        return true;
    }
    // Made empty and private first: later saves keep the mode of the file they replace.
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        if (!QFileInfo(m_fileName).isFile()) {
            if (error) {
                *error = QStringLiteral("无法创建文件：%1").arg(m_fileName);
            }
            return false;
        }
    }
    return true;
}

bool TQmRegistry::WriteString(const QString& key, const QString& valueName, const QString& value, QString* error)
{
    const auto lock = lockFile(error);
    if (!lock) {
        return false;
    }
    TExtIniFile ini(m_fileName);
    if (!ini.WriteString(SectionOf(key), valueName, value)) {
        if (error) {
            *error = QStringLiteral("无法保存文件：%1").arg(m_fileName);
        }
        return false;
    }
    return true;
}

QString TQmRegistry::ReadOrCreate(const QString& key,
                                  const QString& valueName,
                                  const std::function<QString()>& make,
                                  QString* error)
{
    const QString existing = ReadString(key, valueName, QString());
    if (!existing.isEmpty()) {
        return existing;
    }
    const auto lock = lockFile(error);
    if (!lock) {
        return QString();
    }
    TExtIniFile ini(m_fileName);
    const QString section = SectionOf(key);
    const QString current = ini.ReadString(section, valueName, QString());
    if (!current.isEmpty()) {
        return current;
    }
    const QString fresh = make();
    if (fresh.isEmpty() || !ini.WriteString(section, valueName, fresh)) {
        if (error) {
            *error = QStringLiteral("无法保存文件：%1").arg(m_fileName);
        }
        return QString();
    }
    return fresh;
}

QString TQmRegistry::StoreSeed(QString* error)
{
    const auto lock = lockFile(error);
    if (!lock) {
        return QString();
    }
    TExtIniFile ini(m_fileName);
    return GetStoreSeed(ini, error);
}
