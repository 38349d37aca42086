/*
 * Converts a list of super-media files between its stored one-string form and a filter list with
 * one filter per file. ListValue writes what ParseListValue reads; FillFilterList builds the
 * filters from the paths, and DropFailedFilters, called after their preparation, rebuilds the list
 * from those that succeeded. Nothing is held between calls.
 */
#include "filters/shared/SupMediaBatch.h"

#include <memory>
#include <vector>

#include "filters/kinds/SupMTFilter.h"

const QString& TSupMediaBatch::SettingsKey()
{
    static const QString key = QStringLiteral("批量媒体过滤");
    return key;
}

QString TSupMediaBatch::ListValue(const QStringList& files, const TTotalTol& total)
{
    // Without files the tolerance is not stored either. Two files with a tolerance of 0 to 1 give
    // "E|0-1;a.zsm;b.zsm;".
    if (files.isEmpty()) {
        return QString();
    }
    QString value;
    if (total.Enabled) {
        value = QStringLiteral("E|%1-%2;").arg(total.Min).arg(total.Max);
    }
    for (const QString& file : files) {
        value += file + u';';
    }
    return value;
}

void TSupMediaBatch::ParseListValue(const QString& value, QStringList& files, TTotalTol& total)
{
    files.clear();
    total = {};
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    text.replace(u'\n', u';');
    const QStringList parts = text.split(u';');
    bool first = true;
    for (const QString& part : parts) {
        const QString path = part.trimmed();
        if (path.isEmpty()) {
            continue;
        }
        // Only the first part that is not blank may be the tolerance; the same text further on is
        // taken as a path.
        if (first) {
            first = false;
            int min = 0;
            int max = 0;
            if (TFilter::ParseTolerance(path, min, max, u'e')) {
                total = {true, min, max};
                continue;
            }
        }
        files.append(path);
    }
}

bool TSupMediaBatch::CanStore(const QString& path)
{
    return !path.trimmed().isEmpty() && !path.contains(u';') && !path.contains(u'\n') && !path.contains(u'\r');
}

void TSupMediaBatch::FillFilterList(TFilterFactoryBase& list, const QStringList& files, const TTotalTol& total)
{
    list.FreeAll();
    for (const QString& file : files) {
        auto filter = std::make_unique<TSupMTFilter>();
        filter->Settings = file;
        filter->InTolGroup = true;
        list.Add(std::move(filter));
    }
    if (total.Enabled) {
        list.SetTotalTol(true, total.Min, total.Max);
    } else {
        list.SetTotalTol(false, 0, 0);
    }
}

void TSupMediaBatch::DropFailedFilters(TFilterFactoryBase& list)
{
    // The settings are copied out first, as the filters cannot be read once FreeAll has run.
    std::vector<QString> kept;
    bool dropped = false;
    for (int i = 0; i < list.Count(); ++i) {
        const TFilter* f = list.GetItem(i);
        if (f->PrepareFailed()) {
            dropped = true;
        } else {
            kept.push_back(f->Settings);
        }
    }
    if (!dropped) {
        return;
    }
    // Copied before the list is emptied and set again at the end, with the same limits even though
    // fewer filters remain.
    const TTotalTol total = list.GetTotalTol();
    list.FreeAll();
    for (const QString& settings : kept) {
        auto filter = std::make_unique<TSupMTFilter>();
        filter->Settings = settings;
        filter->InTolGroup = true;
        // A filter that fails this second preparation is left out too.
        if (filter->ParseAndPrepare()) {
            list.Add(std::move(filter));
        }
    }
    list.SetTotalTol(total.Enabled, total.Min, total.Max);
}
