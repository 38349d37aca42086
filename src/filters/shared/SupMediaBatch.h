#pragma once

// The batch of super-media files: a list of ".zsm" files run together as one filter plan, each
// file one "超级媒体过滤" in the tolerance group, with the list's total tolerance deciding how many
// files may fail a bet. The list is kept in a ".flt" file under "批量媒体过滤" as one value: an
// optional "E|min-max;" for the total tolerance, then the paths, each followed by ";".

#include <QString>
#include <QStringList>

#include "engine/filter/FilterFactoryBase.h"

class TSupMediaBatch
{
public:
    TSupMediaBatch() = delete;

    // The key of the ".flt" file's section "过滤".
    static const QString& SettingsKey();

    // The stored value of the list; empty when there are no files.
    static QString ListValue(const QStringList& files, const TTotalTol& total);
    // The files and the total tolerance of a stored value; a first part that is no "E|min-max"
    // leaves the tolerance off (0, 0) and is read as a file. Blank parts are skipped.
    static void ParseListValue(const QString& value, QStringList& files, TTotalTol& total);
    // A path that the stored value can carry: one line without ";".
    static bool CanStore(const QString& path);

    // Empties the list and fills it with one super-media filter per file, in list order, each
    // reading its file at its preparation and counting towards the total tolerance, which the
    // list takes (off: 0, 0). Nothing is prepared.
    static void FillFilterList(TFilterFactoryBase& list, const QStringList& files, const TTotalTol& total);
    // After a preparation in which the user let some files go: the list keeps only the filters
    // that prepared, with their settings as read, so that a copy of it prepares without asking.
    static void DropFailedFilters(TFilterFactoryBase& list);
};
