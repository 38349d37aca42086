/*
 * Finds the plug-ins listed in the settings and runs one over a bet list. Data passes through a
 * file: Run splits and saves the list, calls the library's RunApp with the file name, then loads
 * what the file holds once the call returns. The path check, loading and symbol lookup come before
 * the list is touched, so a library that fails them leaves it unchanged.
 */
#include "engine/stream/ResultPlugin.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultPluginApi.h"

const QString& TResultPlugin::SectionName()
{
    static const QString name = QStringLiteral("功能插件");
    return name;
}

QList<TResultPluginItem> TResultPlugin::Registered()
{
    QList<TResultPluginItem> items;
    const TExtIniFile& ini = MainIni();
    QStringList keys;
    ini.ReadSection(SectionName(), keys);
    for (const QString& key : keys) {
        const QStringList parts = ini.ReadString(SectionName(), key, QString()).split(QStringLiteral("&_&"));
        if (parts.size() < 3) {
            break;
        }
        QString library = QDir::fromNativeSeparators(parts[2].trimmed());
        if (QDir::isRelativePath(library)) {
            library = AppContext::current().appFile(library);
        }
        items.append({key, QDir::cleanPath(library)});
    }
    return items;
}

bool TResultPlugin::IsAllowedLibrary(const QString& path)
{
    // Canonical paths resolve links and "..", and are empty for a file that does not exist. The
    // slash added below keeps a sibling such as "Com/FuncOld" from matching.
    const QString root = QFileInfo(AppContext::current().appFile(QStringLiteral("Com/Func"))).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + u'/');
}

bool TResultPlugin::Run(
    const QString& library, TChipStream& list, const QString& fileName, uintptr_t window, QString* error)
{
    const auto failWith = [error](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    const QString notLoaded = QStringLiteral("过滤模块没有成功装入，文件被破坏或丢失!\r\n") + library;
    if (QFileInfo(library).isFile() && !IsAllowedLibrary(library)) {
        return failWith(notLoaded + QStringLiteral("\r\n功能插件只能从程序文件夹的 Com/Func 中装入。"));
    }
    QLibrary lib(library);
    // The exact file has to exist before load is called, since QLibrary also tries the name with
    // platform prefixes and suffixes.
    if (!QFileInfo(library).isFile() || !lib.load()) {
        return failWith(notLoaded);
    }
    const auto runApp = reinterpret_cast<LtRunAppFunc>(lib.resolve("RunApp"));
    if (!runApp) {
        lib.unload();
        return failWith(notLoaded);
    }
    if (!list.ExpandCompounds() || list.SaveBinary(fileName) < 0) {
        lib.unload();
        return failWith(list.ErrorString());
    }
    // Held in a variable so that the pointer stays valid for the whole call.
    const QByteArray name = Gbk::encode(QDir::toNativeSeparators(fileName));
    runApp(name.constData(), window);
    lib.unload();
    if (!list.LoadBets(fileName)) {
        return failWith(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"));
    }
    return true;
}
