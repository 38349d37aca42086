/*
 * Moves filter settings between the pane's rows and a filter list, in both directions. Collect
 * empties the list and builds a plan from the ticked rows; Show copies a list's filters back into
 * the rows, and Load reads a file into the list and then calls Show. Rows and filters are matched
 * by kind name, which built-in rows take from definitions built once out of the table of kinds. A
 * row's settings text goes through ResolveSettings on its way into a filter and through
 * StoreLongSettings on its way back.
 */
#include "filters/shared/FilterPane.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllLoadList.h"
#include "engine/filter/Filter.h"
#include "engine/filter/FilterFactoryBase.h"
#include "filters/shared/FilterKinds.h"

// A declaration is enough, because NameOf uses only the address of the class's tag and makes no
// instance.
class TCommFilter;

namespace {

    const QString PluginSection = QStringLiteral("过滤插件");
    // Joins the edit hints and also splits the values of the settings file, so changing it changes
    // how registered plug-ins are read.
    const QString PartSeparator = QStringLiteral("&_&");

    // The rows of the table of kinds as the tabs show them; the plan takes them in number order.
    QList<TFilterRowDef> makeRowDefs()
    {
        std::vector<const TFilterKind*> kinds;
        for (const TFilterKind& k : TFilterKinds::All()) {
            // The common filter has number 0 in the table and so gets no row here.
            if (k.Row.Number > 0) {
                kinds.push_back(&k);
            }
        }
        // Tab is compared before place, so tab 1 place 15 comes before tab 2 place 1.
        std::sort(kinds.begin(), kinds.end(), [](const TFilterKind* a, const TFilterKind* b) {
            return std::pair(a->Row.Tab, a->Row.Place) < std::pair(b->Row.Tab, b->Row.Place);
        });
        QList<TFilterRowDef> rows;
        for (const TFilterKind* k : kinds) {
            const QString name = k->Row.Name ? QString::fromUtf16(k->Row.Name) : k->KindName();
            // The hint falls back to the row's name, not the kind name: "分组sp过滤" is shown as
            // "分组SP过滤" in both, while "sp过滤" keeps its name and has a hint of its own.
            const QString hint = k->Row.Hint ? QString::fromUtf16(k->Row.Hint) : name;
            rows.append({k->Row.Number, k->Row.Tab, QString::fromUtf16(k->Row.Caption), name, hint});
        }
        return rows;
    }

} // namespace

QString TFilterPluginDef::EditHint() const
{
    return Key + PartSeparator + LibraryFile;
}

TFilterPluginDef TFilterPluginDef::FromEditHint(const QString& hint)
{
    // In "K&_&a.dll" the separator is found at 1, so the library starts at 1 + 3 = 4. A hint
    // without a separator becomes a key with an empty library.
    const qsizetype at = hint.indexOf(PartSeparator);
    if (at < 0) {
        return {hint, QString()};
    }
    return {hint.left(at), hint.mid(at + PartSeparator.size())};
}

QString TFilterPane::CommonKindName()
{
    return TFilterKinds::NameOf<TCommFilter>();
}

const QList<TFilterRowDef>& TFilterPane::RowDefs()
{
    static const QList<TFilterRowDef> rows = makeRowDefs();
    return rows;
}

const TFilterRowDef& TFilterPane::RowDef(int number)
{
    // The numbers in the table of kinds must fill 1 to RowCount without gap or repeat. A row
    // numbered 30 would index past the array, and a gap would leave a definition with an empty
    // kind name, so a new row also needs a higher RowCount.
    static const auto byNumber = [] {
        std::array<TFilterRowDef, RowCount> table;
        for (const TFilterRowDef& row : RowDefs()) {
            table[size_t(row.Number - 1)] = row;
        }
        return table;
    }();
    return byNumber[size_t(std::clamp(number, 1, RowCount) - 1)];
}

QList<TFilterPluginDef> TFilterPane::ReadPlugins()
{
    const TExtIniFile& ini = MainIni();
    QStringList keys;
    ini.ReadSection(PluginSection, keys);
    QList<TFilterPluginDef> plugins;
    for (const QString& key : std::as_const(keys)) {
        const QStringList parts = ini.ReadString(PluginSection, key, QString()).split(PartSeparator);
        if (parts.size() < 3) {
            break;
        }
        QString library = QDir::fromNativeSeparators(parts[2].trimmed());
        // An empty library part stays empty instead of being resolved against the program folder.
        if (!library.isEmpty() && QDir::isRelativePath(library)) {
            library = AppContext::current().appFile(library);
        }
        plugins.append({key, library});
    }
    return plugins;
}

int TFilterPane::TotalTolTop(int pluginCount)
{
    // Two plug-ins give 46. Show clamps a plan's numbers to this same figure.
    return pluginCount + 44;
}

// The rows are counted from m_pluginDefs because the parameter has already been moved from. This
// relies on m_pluginDefs being declared before m_pluginRows.
TFilterPane::TFilterPane(QList<TFilterPluginDef> plugins)
    : m_pluginDefs(std::move(plugins))
    , m_pluginRows(m_pluginDefs.size())
{
}

TFilterPaneRow& TFilterPane::Row(int number)
{
    return m_rows[size_t(std::clamp(number, 1, RowCount) - 1)];
}

const TFilterPaneRow& TFilterPane::Row(int number) const
{
    return m_rows[size_t(std::clamp(number, 1, RowCount) - 1)];
}

// Unlike Row, this does not clamp: the index must lie in 0 to Plugins().size() - 1.
TFilterPaneRow& TFilterPane::PluginRow(int index)
{
    return m_pluginRows[index];
}

const TFilterPaneRow& TFilterPane::PluginRow(int index) const
{
    return m_pluginRows[index];
}

bool TFilterPane::Collect(TFilterFactoryBase& list, TotalTol total, QString* error) const
{
    list.FreeAll();
    DllLoadList().Clear();
    // Filters made before a failure stay in the list; the pane itself is not changed.
    const auto failed = [error] {
        if (error) {
            *error = QStringLiteral("对不起，生成过滤对象时发生错误！");
        }
        return false;
    };
    if (!CommonText.isEmpty()) {
        TFilter* f = list.FindOrCreate(CommonKindName());
        if (!f) {
            return failed();
        }
        // The common text goes in as it stands, without the ResolveSettings step the rows take.
        f->Settings = CommonText;
        f->SetToleranceItems(CommonTolerance);
    }
    for (int n = 1; n <= RowCount; ++n) {
        const TFilterPaneRow& row = Row(n);
        if (!row.Checked) {
            continue;
        }
        TFilter* f = list.FindOrCreate(RowDef(n).KindName);
        if (!f) {
            return failed();
        }
        f->Settings = TFilterFactoryBase::ResolveSettings(row.Settings);
        // With the total tolerance off every filter gets false here, so showing this same list
        // again unticks the tolerance boxes of its rows.
        f->InTolGroup = row.InTolerance && TotalEnabled;
    }
    for (int i = 0; i < m_pluginDefs.size(); ++i) {
        const TFilterPaneRow& row = m_pluginRows[i];
        if (!row.Checked) {
            continue;
        }
        TFilter* f = list.AddDll(m_pluginDefs[i].Key, m_pluginDefs[i].LibraryFile);
        if (!f) {
            return failed();
        }
        f->Settings = TFilterFactoryBase::ResolveSettings(row.Settings);
        f->InTolGroup = row.InTolerance && TotalEnabled;
    }
    // With the tolerance off and the default numbers, a save passes (false, 0, 4) and a run
    // (false, 0, 0).
    if (TotalEnabled || total == TotalTol::ForSave) {
        list.SetTotalTol(TotalEnabled, TotalMin, TotalMax);
    } else {
        list.SetTotalTol(false, 0, 0);
    }
    if (error) {
        error->clear();
    }
    return true;
}

QString TFilterPane::RangeError() const
{
    // The common filter's rows read "item:min~max", separated by ";".
    for (const QString& line : CommonText.split(QRegularExpression(QStringLiteral("[;\r\n]")), Qt::SkipEmptyParts)) {
        // The last colon is taken, so an item may contain colons itself. "A|B:5~3" has its colon
        // at 3 and its tilde at 5, which gives item "B", minimum 5 and maximum 3.
        const qsizetype colon = line.lastIndexOf(u':');
        const qsizetype tilde = line.indexOf(u'~', colon + 1);
        int min = 0;
        int max = 0;
        // A colon below 1 means none or an empty item. Lines that do not parse are passed over,
        // not reported.
        if (colon < 1 || tilde < 0 ||
            !TFilter::ParseDecimal(QStringView(line).mid(colon + 1, tilde - colon - 1), min) ||
            !TFilter::ParseDecimal(QStringView(line).mid(tilde + 1), max)) {
            continue;
        }
        const QString item = line.left(colon).section(u'|', -1).trimmed();
        const QString error =
            TShareFunc::RangeOrderError(CommonKindName() + QStringLiteral("“") + item + QStringLiteral("”"), min, max);
        if (!error.isEmpty()) {
            return error;
        }
    }
    return TotalEnabled ? TShareFunc::RangeOrderError(QStringLiteral("总容错"), TotalMin, TotalMax) : QString();
}

void TFilterPane::Show(const TFilterFactoryBase& list)
{
    const TTotalTol total = list.GetTotalTol();
    TotalEnabled = total.Enabled;
    // Each end is clamped alone, so a reversed pair can stay reversed; RangeError reports it while
    // the tolerance is on.
    TotalMin = clampTotal(total.Min);
    TotalMax = clampTotal(total.Max);

    const int common = FindFlt(list, CommonKindName());
    if (common < 0) {
        CommonText.clear();
        CommonTolerance.clear();
    } else {
        CommonText = list.GetItem(common)->Settings;
        CommonTolerance = list.GetItem(common)->GetToleranceItems();
    }
    const auto showRow = [&list](TFilterPaneRow& row, const QString& kind) {
        const int at = FindFlt(list, kind);
        row.Checked = at >= 0;
        if (at >= 0) {
            const TFilter* f = list.GetItem(at);
            row.InTolerance = f->InTolGroup;
            row.Settings = EditText(*f);
        }
    };
    for (int n = 1; n <= RowCount; ++n) {
        showRow(Row(n), RowDef(n).KindName);
    }
    for (int i = 0; i < m_pluginDefs.size(); ++i) {
        showRow(m_pluginRows[i], m_pluginDefs[i].Key);
    }
}

bool TFilterPane::Load(const QString& fileName, TFilterFactoryBase& list, QString* error, QString* warning)
{
    if (!list.LoadFromIni(fileName, error, warning)) {
        return false;
    }
    Show(list);
    return true;
}

void TFilterPane::Clear()
{
    CommonText.clear();
    CommonTolerance.clear();
    for (TFilterPaneRow& row : m_rows) {
        row = {};
    }
    for (TFilterPaneRow& row : m_pluginRows) {
        // A plug-in row's tolerance box stays as it was.
        row.Checked = false;
        row.Settings.clear();
    }
    // TotalMin and TotalMax keep their numbers.
    TotalEnabled = false;
}

int TFilterPane::FindFlt(const TFilterFactoryBase& list, const QString& kindName)
{
    const QString key = TFilterFactoryBase::KindKey(kindName);
    // If a kind occurs twice, the first filter in the list is the one found.
    for (int i = 0; i < list.Count(); ++i) {
        if (TFilterFactoryBase::KindKey(list.GetItem(i)->Name) == key) {
            return i;
        }
    }
    return -1;
}

// An existing filter has its settings overwritten in place, while its InTolGroup is left alone.
TFilter* TFilterPane::RowFilter(TFilterFactoryBase& list, const TFilterRowDef& row, const QString& settingsText)
{
    TFilter* f = list.FindOrCreate(row.KindName);
    if (f) {
        f->Settings = TFilterFactoryBase::ResolveSettings(settingsText);
    }
    return f;
}

TFilter*
TFilterPane::PluginFilter(TFilterFactoryBase& list, const TFilterPluginDef& plugin, const QString& settingsText)
{
    TFilter* f = list.AddDll(plugin.Key, plugin.LibraryFile);
    if (f) {
        f->Settings = TFilterFactoryBase::ResolveSettings(settingsText);
    }
    return f;
}

QString TFilterPane::EditText(const TFilter& filter)
{
    return TFilterFactoryBase::StoreLongSettings(filter.Settings, filter.Name);
}

int TFilterPane::clampTotal(int value) const
{
    return std::clamp(value, 0, TotalTolTop(int(m_pluginDefs.size())));
}
