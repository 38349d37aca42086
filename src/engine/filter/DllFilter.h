#pragma once

// The plug-in filter that the filter list creates: loads its library, finds the entries of the
// newer or the older kind, and hands the plug-in the fixtures and the match mask of the bet entry.

#include <QString>

#include <memory>

#include "engine/filter/DllFilterBase.h"
#include "engine/filter/FilterPluginApi.h"

class TDllFilter : public TDllFilterBase
{
public:
    // A plug-in filter over the library at dllPath, loaded at once. A library that does not load
    // (the user has been told) leaves a filter that fails its preparation.
    static std::unique_ptr<TDllFilter> CreatePlugin(const QString& name, const QString& dllPath);

    // The fixtures and the match mask first, then the plug-in's window.
    bool Edit() override;
    // The match mask first, then the plug-in's preparation.
    bool Prepare() override;
    // Loads only a library inside the program folder's "Com/Flt/" or a private copy of one in the
    // run folder.
    bool LoadPlugin() override;

    // Plug-ins run with the user's rights: only a library inside the program folder's "Com/Flt/",
    // or a copy the loader made of one in the private run folder, is loaded.
    static bool IsAllowedLibrary(const QString& path);

private:
    TDllFilter(const QString& name, const QString& dllPath);

    LtFltSetTeamVsFunc m_fltSetTeamVs = nullptr;
    LtSetZc9SelectedFunc m_setZc9Selected = nullptr;
};

// The statistics callback handed to plug-ins: opens the filter assistant through the main
// window's host part and answers the chosen range; an empty text without one. The text stays valid
// until the next call on the same thread.
extern "C" const char* DllFltStat(const char* itemName, const char* params, int helpContext);
