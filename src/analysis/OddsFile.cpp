/*
 * Keeps odds texts under company names in one fixed section of an ini file, and treats a file
 * without the asked name as a single text. CheckCompany judges a name before it becomes a key, and
 * WriteCompany turns to it again for a message when the ini object reports none.
 */
#include "analysis/OddsFile.h"

#include <QFile>
#include <QFileInfo>

#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/ShareFunc.h"

QString TOddsFile::OddsType()
{
    return QStringLiteral("欧洲赔率");
}

QString TOddsFile::Folder()
{
    return QStringLiteral("data/pl/");
}

bool TOddsFile::ReadCompanies(const QString& fileName, QStringList& companies)
{
    companies.clear();
    QFile file(fileName);
    // The ini object is built only after a plain open has worked, so a missing file or a folder
    // gives false and not an empty company list.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    file.close();
    TExtIniFile ini(fileName);
    if (!ini.errorString().isEmpty()) {
        return false;
    }
    ini.ReadSection(OddsType(), companies);
    return true;
}

QString TOddsFile::CompanyOdds(const QString& fileName, const QString& company)
{
    const TExtIniFile ini(fileName);
    QStringList keys;
    ini.ReadSection(OddsType(), keys);
    // The key list is searched first so that a company stored with an empty value gives that empty
    // text, not the whole file. The match is case-sensitive.
    if (keys.contains(company)) {
        return ini.ReadString(OddsType(), company, QString());
    }
    return TShareFunc::LoadFileText(fileName).trimmed();
}

QString TOddsFile::CheckCompany(const QString& company)
{
    const QString name = company.trimmed();
    if (name.isEmpty()) {
        return QStringLiteral("请输入赔率公司的名称！");
    }
    for (const QChar c : name) {
        if (c == u'=' || c == u'[' || c == u']' || c == u'\r' || c == u'\n') {
            return QStringLiteral("对不起，赔率公司的名称不能包含“=”、“[”、“]”或换行！");
        }
    }
    if (!Gbk::canEncode(name)) {
        return Gbk::unencodableMessage(name);
    }
    return QString();
}

QString TOddsFile::WithExtension(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".pl"), Qt::CaseInsensitive) ? fileName : fileName + QStringLiteral(".pl");
}

bool TOddsFile::WriteCompany(const QString& fileName, const QString& company, const QString& odds, QString* error)
{
    TExtIniFile ini(fileName);
    // Trimmed as in CheckCompany, so the key written is the one that was checked.
    if (!ini.WriteString(OddsType(), company.trimmed(), odds)) {
        if (error) {
            *error = ini.errorString().isEmpty() ? CheckCompany(company) : ini.errorString();
        }
        return false;
    }
    return true;
}
