#pragma once

// The plug-in loader's memory of the libraries it has loaded since it was last cleared: the load
// counter and the library paths. The main window clears it before every rebuild of its filter
// list. A library loaded a second time is loaded from a private copy, so that each plug-in
// filter has a module, and so global state, of its own.

#include <QString>
#include <QStringList>

struct TDllLoadList
{
    int LoadCount = 0;
    QStringList Paths;

    void Clear()
    {
        LoadCount = 0;
        Paths.clear();
    }
};

// The plug-in loader's state of the current context (engine/filter/FilterParts.h).
TDllLoadList& DllLoadList();
