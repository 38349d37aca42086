#pragma once

// One use of a function plug-in (see FuncPluginApi.h): the library is loaded when the object is
// made, given the lottery database and shown, and unloaded when the object goes. Only a library
// inside the program folder's "Com/Func/" is loaded, and a name with a ".." step is refused
// before anything is resolved.

#include <QString>

#include <cstdint>

#include "engine/filter/FuncPluginApi.h"

class TDllFuncBase
{
public:
    // Keeps the full path of the library and loads it; a library that cannot be loaded has been
    // reported to the user and leaves an object whose calls do nothing.
    explicit TDllFuncBase(const QString& fileName);
    ~TDllFuncBase();
    TDllFuncBase(const TDllFuncBase&) = delete;
    TDllFuncBase& operator=(const TDllFuncBase&) = delete;

    const QString& FileName() const;
    bool IsLoaded() const;

    // Loads the library and finds its entries; false, after telling the user
    // "对不起，功能文件没有成功装入!" with the path, when it is refused or does not load.
    bool LoadDll();
    // SetADOConnStr with the database file, when the plug-in has it; its result, else 0.
    int PassConnectionString(const QString& databaseFile);
    // ShowMain with the window, when the plug-in has it; its result, else 0. Returns once the
    // plug-in's window has closed.
    int ShowPluginWindow(LtFuncWindow window);
    void ClearEntries();

    // True when the name has no ".." step and, with links resolved, lies inside "Com/Func/".
    static bool IsAllowedLibrary(const QString& fileName);
    // Whether an allowed library speaks this interface rather than the result plug-ins' RunApp:
    // it loads, exports SetADOConnStr or ShowMain, and no RunApp. Nothing is shown or called.
    static bool IsFunctionPlugin(const QString& fileName);

private:
    QString m_fileName;
    void* m_module = nullptr;
    LtSetADOConnStrFunc m_setADOConnStr = nullptr;
    // Looked up for older plug-ins, never called.
    void* m_setADOConn = nullptr;
    LtShowMainFunc m_showMain = nullptr;
};
