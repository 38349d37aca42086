#pragma once

// The result plug-ins registered in the section "功能插件" of the settings file, and one run of
// such a plug-in over the current result list (see ResultPluginApi.h).

#include <QList>
#include <QString>

#include <cstdint>

class TChipStream;

struct TResultPluginItem
{
    // The key: the plug-in's name.
    QString Name;
    // The library, a full path.
    QString Library;
};

class TResultPlugin
{
public:
    TResultPlugin() = delete;

    static const QString& SectionName();
    // The entries in file order; a value of fewer than three "&_&" parts ends the list. A relative
    // library is taken below the program folder.
    static QList<TResultPluginItem> Registered();
    // Plug-ins run with the user's rights: only a library inside the program folder's "Com/Func/"
    // is loaded.
    static bool IsAllowedLibrary(const QString& path);

    // Splits the list's compounds, writes it to fileName, calls the plug-in's RunApp with that name
    // and the window, and reads the file back into the list. False, with the reason, when the
    // library is refused, does not load or lacks RunApp (nothing was changed), or when the file it
    // left cannot be read (the list keeps its single bets).
    static bool
    Run(const QString& library, TChipStream& list, const QString& fileName, uintptr_t window, QString* error);
};
