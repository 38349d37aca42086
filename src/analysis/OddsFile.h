#pragma once

// The odds files ".pl" that "赔率回填" and "赔率编辑" keep in "data/pl/": a settings-style text in
// GBK, section = the odds type ("欧洲赔率"), key = company name, value = the odds text. A file
// without the chosen company's key is one plain odds text as a whole (the form the data window
// writes). TEuroBet::LoadOddsFile reads both forms too.

#include <QString>
#include <QStringList>

class TOddsFile
{
public:
    TOddsFile() = delete;

    // The only odds type the program offers.
    static QString OddsType();
    // The folder of the files, relative to the program folder.
    static QString Folder();

    // The companies of the file's odds type, in file order. False when the file cannot be read.
    static bool ReadCompanies(const QString& fileName, QStringList& companies);
    // The company's odds text, or the whole file (trimmed) when it has no such key.
    static QString CompanyOdds(const QString& fileName, const QString& company);
    // Empty when the name can be a key of the file; otherwise the message to show. A name with "=",
    // brackets or a line break, or one GBK cannot hold, would not read back as the same company.
    static QString CheckCompany(const QString& company);
    // The name with ".pl" appended unless it ends so in any letter case.
    static QString WithExtension(const QString& fileName);
    // Writes the company's odds into the file, creating it when missing; other companies stay.
    static bool WriteCompany(const QString& fileName, const QString& company, const QString& odds, QString* error);
};
