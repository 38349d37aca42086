/*
 * Loads a function plug-in from its allowed folder and forwards the database file and the window
 * to it. The constructor loads and the destructor unloads; LoadDll checks the location before
 * dlopen can run any of the library's code. After a failed load the entries are null, so both
 * forwarding calls return 0. IsFunctionPlugin works apart from any object, opening a library just
 * long enough to look at its exports.
 */
#include "engine/filter/DllFuncBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/base/ShareFunc.h"
#include "engine/filter/PluginRegistry.h"

#include <dlfcn.h>

namespace {

    bool hasParentStep(const QString& fileName)
    {
        // Whole steps are compared, so "a/../b.so" is caught while "a..b.so" is not.
        const QStringList steps = QDir::fromNativeSeparators(fileName).split(u'/');
        return steps.contains(QStringLiteral(".."));
    }

    void* openLibrary(const QString& fileName)
    {
        return ::dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    }

} // namespace

TDllFuncBase::TDllFuncBase(const QString& fileName)
    : m_fileName(fileName)
{
    ClearEntries();
    LoadDll();
}

TDllFuncBase::~TDllFuncBase()
{
    ClearEntries();
    if (m_module) {
        ::dlclose(m_module);
        m_module = nullptr;
    }
}

const QString& TDllFuncBase::FileName() const
{
    return m_fileName;
}

bool TDllFuncBase::IsLoaded() const
{
    return m_module != nullptr;
}

bool TDllFuncBase::IsAllowedLibrary(const QString& fileName)
{
    return !hasParentStep(fileName) && TPluginRegistry::IsInPluginFolder(fileName, TPluginKind::Function);
}

bool TDllFuncBase::IsFunctionPlugin(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile() || !IsAllowedLibrary(fileName)) {
        return false;
    }
    // Opening a library runs its initialisers, which is why the file and folder checks come first.
    // A library that exports both ShowMain and RunApp is turned down.
    void* module = openLibrary(fileName);
    if (!module) {
        return false;
    }
    const bool ours = (::dlsym(module, "SetADOConnStr") || ::dlsym(module, "ShowMain")) && !::dlsym(module, "RunApp");
    ::dlclose(module);
    return ours;
}

bool TDllFuncBase::LoadDll()
{
    // Allows a second call on the same object: the old pointers go before the module they lead
    // into is closed.
    ClearEntries();
    if (m_module) {
        ::dlclose(m_module);
        m_module = nullptr;
    }
    const QString notLoaded =
        QStringLiteral("对不起，功能文件没有成功装入!\r\n") + QDir::toNativeSeparators(m_fileName);
    if (QFileInfo(m_fileName).isFile() && !IsAllowedLibrary(m_fileName)) {
        TShareFunc::InfoBox(notLoaded + QStringLiteral("\r\n功能插件只能从程序文件夹的 %1 中装入。")
                                            .arg(TPluginRegistry::FolderName(TPluginKind::Function)));
        return false;
    }
    m_module = QFileInfo(m_fileName).isFile() ? openLibrary(m_fileName) : nullptr;
    if (!m_module) {
        TShareFunc::InfoBox(notLoaded);
        return false;
    }
    m_setADOConnStr = reinterpret_cast<LtSetADOConnStrFunc>(::dlsym(m_module, "SetADOConnStr"));
    m_setADOConn = ::dlsym(m_module, "SetADOConn");
    m_showMain = reinterpret_cast<LtShowMainFunc>(::dlsym(m_module, "ShowMain"));
    return true;
}

int TDllFuncBase::PassConnectionString(const QString& databaseFile)
{
    if (!m_setADOConnStr) {
        return 0;
    }
    // These bytes live only until the method returns, so the pointer is valid for the plug-in just
    // during the call.
    const QByteArray file = QFile::encodeName(databaseFile);
    try {
        return m_setADOConnStr(file.constData());
    } catch (...) {
        // Nothing may unwind out of a plug-in; one that does has not taken the database.
        return 0;
    }
}

int TDllFuncBase::ShowPluginWindow(LtFuncWindow window)
{
    if (!m_showMain) {
        return 0;
    }
    try {
        return m_showMain(window);
    } catch (...) {
        // The caller cannot tell this 0 from a missing entry or from a plug-in that itself
        // returned 0.
        return 0;
    }
}

void TDllFuncBase::ClearEntries()
{
    m_setADOConnStr = nullptr;
    m_setADOConn = nullptr;
    m_showMain = nullptr;
}
