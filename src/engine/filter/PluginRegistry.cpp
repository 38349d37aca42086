/*
 * Keeps plug-in entries in a section of the main settings file and reads a library's own
 * description by loading it briefly. A row goes to the file through EncodeValue, which shortens
 * its path with StoredPath, and comes back through DecodeEntry with that path unchanged, so
 * FullPath is needed before the library can be opened. Write and Register put their rows through
 * the same unstorable check before they change the settings. GetDllInfo only returns a row and
 * registers nothing.
 */
#include "engine/filter/PluginRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"

#include <dlfcn.h>

namespace {

    using TextFunc = const char* (*)();

    // The part of path below folder ("a/b.so"), or an empty text when it is not below it.
    QString below(const QString& path, const QString& folder)
    {
        if (path.isEmpty() || folder.isEmpty()) {
            return QString();
        }
        // The closing slash keeps a sibling folder out: with folder "/p/Flt", "/p/Flt2/a.so" fails
        // the prefix test, while "/p/Flt/x/a.so" gives "x/a.so".
        const QString root = folder.endsWith(u'/') ? folder : folder + u'/';
        return path.startsWith(root) && path.size() > root.size() ? path.mid(root.size()) : QString();
    }

    QString canonical(const QString& path)
    {
        // Gives an empty text for a file that does not exist, which below() then treats as not
        // inside.
        return QFileInfo(path).canonicalFilePath();
    }

    // A text of a description export, in one line: a line break could not be stored.
    QString descriptionText(const char* text)
    {
        QString s = text ? Gbk::decode(QByteArrayView(text)) : QString();
        // The pair goes first so that CR LF turns into one space; the single replacements would
        // make two of it.
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(u'\r', u' ');
        s.replace(u'\n', u' ');
        return s;
    }

    // Why a row with a name cannot be a line of its section; empty when it can.
    QString unstorable(const TDllFltInfo& row)
    {
        const QString value = TPluginRegistry::EncodeValue(row);
        if (!TPluginRegistry::IsValidName(row.Name) || value.contains(u'\r') || value.contains(u'\n') ||
            !Gbk::canEncode(value)) {
            return QStringLiteral("插件“%1”的名称或说明无法保存到设置文件中。").arg(row.Name);
        }
        // The fields are kept joined by the separator: one that holds it would read back split wrong.
        if (value.count(TPluginRegistry::Separator()) != 2) {
            // Three fields need exactly two separators: "1.0&_&Li&_&a.so" passes, while an author
            // "A&_&B" makes three and would push the library out of its place.
            return QStringLiteral("插件“%1”的版本、作者或文件名中含有“%2”，无法保存到设置文件中。")
                .arg(row.Name, TPluginRegistry::Separator());
        }
        return QString();
    }

} // namespace

const QString& TPluginRegistry::Separator()
{
    static const QString s = QStringLiteral("&_&");
    return s;
}

QString TPluginRegistry::SectionName(TPluginKind kind)
{
    return kind == TPluginKind::Filter ? QStringLiteral("过滤插件") : QStringLiteral("功能插件");
}

QString TPluginRegistry::FolderName(TPluginKind kind)
{
    return kind == TPluginKind::Filter ? QStringLiteral("Com/Flt") : QStringLiteral("Com/Func");
}

QString TPluginRegistry::Folder(TPluginKind kind)
{
    return AppContext::current().appFile(FolderName(kind));
}

const char* TPluginRegistry::NameExport(TPluginKind kind)
{
    return kind == TPluginKind::Filter ? "GetFilterName" : "GetFuncName";
}

QString TPluginRegistry::FileFilter(TPluginKind kind)
{
    return kind == TPluginKind::Filter ? QStringLiteral("过滤插件(*.so)|*.so") : QStringLiteral("功能插件(*.so)|*.so");
}

QString TPluginRegistry::EncodeValue(const TDllFltInfo& row)
{
    return row.Version + Separator() + row.Author + Separator() + StoredPath(row.FileName);
}

TDllFltInfo TPluginRegistry::DecodeEntry(const QString& key, const QString& value)
{
    const QStringList parts = value.split(Separator());
    // value() gives an empty text past the end, so "1.0&_&Li" yields no library, and parts after
    // the third are dropped.
    return {key, parts.value(0), parts.value(1), parts.value(2)};
}

QList<TDllFltInfo> TPluginRegistry::Read(TPluginKind kind)
{
    const TExtIniFile& ini = MainIni();
    const QString section = SectionName(kind);
    QStringList keys;
    ini.ReadSection(section, keys);
    QList<TDllFltInfo> rows;
    for (const QString& key : keys) {
        rows.append(DecodeEntry(key, ini.ReadString(section, key, QString())));
    }
    return rows;
}

bool TPluginRegistry::IsValidName(const QString& name)
{
    // In a settings line "=" would end the key early and a leading "[" would read as a section
    // header.
    return !name.trimmed().isEmpty() && !name.startsWith(u'[') && !name.contains(u'=') && !name.contains(u'\r') &&
           !name.contains(u'\n') && Gbk::canEncode(name);
}

bool TPluginRegistry::Write(TPluginKind kind, const QList<TDllFltInfo>& rows, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error) {
            *error = text;
        }
        return false;
    };
    // Every row is checked first, so that a row that cannot be written changes nothing.
    for (const TDllFltInfo& row : rows) {
        if (row.Name.trimmed().isEmpty()) {
            continue;
        }
        const QString why = unstorable(row);
        if (!why.isEmpty()) {
            return fail(why);
        }
    }
    TExtIniFile& ini = MainIni();
    const QString section = SectionName(kind);
    // From here to Commit the erase and the writes form one update, so the section is not saved
    // half filled.
    ini.BeginUpdate();
    ini.EraseSection(section);
    for (const TDllFltInfo& row : rows) {
        if (!row.Name.trimmed().isEmpty()) {
            ini.WriteString(section, row.Name, EncodeValue(row));
        }
    }
    QString reason;
    if (!ini.Commit(&reason)) {
        return fail(reason);
    }
    return true;
}

bool TPluginRegistry::Register(TPluginKind kind, const TDllFltInfo& row, QString* error)
{
    QString why = unstorable(row);
    if (why.isEmpty() && !MainIni().WriteString(SectionName(kind), row.Name, EncodeValue(row))) {
        why = MainIni().errorString();
    }
    if (!why.isEmpty()) {
        if (error) {
            *error = why;
        }
        return false;
    }
    return true;
}

QString TPluginRegistry::StoredPath(const QString& fileName)
{
    if (fileName.isEmpty() || QDir::isRelativePath(QDir::fromNativeSeparators(fileName))) {
        return fileName;
    }
    // cleanPath removes "." and ".." on both sides, since below() compares plain text: with the
    // program in "/opt/lt", "/opt/lt/Com/../Com/Flt/a.so" becomes "Com/Flt/a.so".
    const QString folder = QDir::cleanPath(AppContext::current().programFolder());
    QString relative = below(QDir::cleanPath(QDir::fromNativeSeparators(fileName)), folder);
    if (relative.isEmpty()) {
        // The same folder reached through a link.
        relative = below(canonical(fileName), canonical(folder));
    }
    return relative.isEmpty() ? fileName : relative;
}

QString TPluginRegistry::FullPath(const QString& stored)
{
    const QString path = QDir::fromNativeSeparators(stored.trimmed());
    // An empty text stays empty instead of being joined to the program folder.
    if (path.isEmpty() || !QDir::isRelativePath(path)) {
        return path;
    }
    return AppContext::current().appFile(path);
}

bool TPluginRegistry::IsInPluginFolder(const QString& fileName, TPluginKind kind)
{
    // Both sides are resolved, so a link inside the folder that points to a library elsewhere is
    // refused, and so is a missing file; subfolders count as inside.
    return !below(canonical(fileName), canonical(Folder(kind))).isEmpty();
}

TDllFltInfo TPluginRegistry::GetDllInfo(const QString& fileName, TPluginKind kind, QString* error)
{
    const auto fail = [&](const QString& text) {
        if (error) {
            *error = text;
        }
        return TDllFltInfo{};
    };
    if (error) {
        error->clear();
    }
    const QString notLoaded = QStringLiteral("过滤插件没有成功装入!\r\n") + QDir::toNativeSeparators(fileName);
    if (!QFileInfo(fileName).isFile()) {
        return fail(notLoaded);
    }
    if (!IsInPluginFolder(fileName, kind)) {
        return fail(notLoaded + QStringLiteral("\r\n插件只能从程序文件夹的 %1 中装入，请先把它复制到“%2”。")
                                    .arg(FolderName(kind), QDir::toNativeSeparators(Folder(kind))));
    }
    // Loading already runs the library's initialisers, so the folder check has to come before it.
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a call, and
    // RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    void* module = ::dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        return fail(notLoaded);
    }
    TDllFltInfo info;
    bool failed = false;
    const auto read = [&](const char* name, QString& out) {
        const auto f = reinterpret_cast<TextFunc>(::dlsym(module, name));
        // A missing export just leaves its field empty, and after one export has thrown the others
        // are not called.
        if (!f || failed) {
            return;
        }
        // The text is copied while the library is still loaded, and an exception ends here so that
        // dlclose is still reached.
        try {
            out = descriptionText(f());
        } catch (...) {
            failed = true;
        }
    };
    read(NameExport(kind), info.Name);
    read("GetVersion", info.Version);
    read("GetAuthor", info.Author);
    // The texts are copies: the library is not needed any more.
    ::dlclose(module);
    // One failing export discards the whole row, even a name already read.
    if (failed) {
        return fail(QStringLiteral("定位应用入口函数失败!\r\n") + QDir::toNativeSeparators(fileName));
    }
    info.FileName = fileName;
    return info;
}
