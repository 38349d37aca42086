#include "filters/shared/FilterPane.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/filter/DllLoadList.h"
#include "engine/filter/Filter.h"
#include "engine/filter/FilterFactoryBase.h"

namespace {

    const QString PluginSection = QStringLiteral("过滤插件");
    const QString PartSeparator = QStringLiteral("&_&");

    // The rows as the tabs show them; the plan takes them in number order.
    QList<TFilterRowDef> makeRowDefs()
    {
        struct Def
        {
            int number;
            int tab;
            const char16_t* caption;
            const char16_t* kind;
        };
        static constexpr Def defs[] = {
            {1, 1, u"分组场次", u"分组场次过滤"},
            {2, 1, u"连续场次", u"连续场次过滤"},
            {3, 1, u"号码和值", u"号码和值过滤"},
            {4, 1, u"单注组合", u"单注组合特征过滤"},
            {5, 1, u"冷门过滤", u"冷门过滤"},
            {6, 1, u"定位过滤", u"定位过滤"},
            {7, 1, u"310间隔", u"号码间隔过滤"},
            {9, 1, u"数字特征", u"数字特征过滤"},
            {10, 1, u"特征串", u"特征串过滤"},
            {11, 1, u"命中场次", u"命中场次过滤"},
            {8, 1, u"交集保留", u"交集保留"},
            {12, 1, u"交集滤除", u"交集滤除"},
            {14, 1, u"断点过滤", u"断点过滤"},
            {21, 1, u"相同指标", u"相同指标过滤"},
            {22, 1, u"首次末选", u"首次末选过滤"},
            {13, 2, u"超级媒体", u"超级媒体过滤"},
            {15, 2, u"平均命中", u"平均命中过滤"},
            {16, 2, u"号码遗传", u"号码遗传过滤"},
            {17, 2, u"开奖过滤", u"开奖历史过滤"},
            {18, 2, u"赔率过滤", u"胜负赔率过滤"},
            {19, 2, u"超级对比", u"超级媒体对比过滤"},
            {20, 2, u"历史排除", u"历史指标排除过滤"},
            {23, 2, u"分组赔率", u"分组赔率过滤"},
            {24, 2, u"同对同错", u"媒体同对同错过滤"},
            {25, 2, u"命中组合", u"命中组合过滤"},
            {26, 2, u"场数差", u"胜平负场数差过滤"},
            {27, 2, u"分组差值", u"分组场次差值过滤"},
            {28, 2, u"分组SP", u"分组SP过滤"},
            {29, 2, u"SP过滤", u"sp过滤"},
        };
        QList<TFilterRowDef> rows;
        for (const Def& d : defs) {
            const QString kind = QString::fromUtf16(d.kind);
            // The SP row names the kind by its longer name where the player reads it.
            const QString hint = d.number == 29 ? QStringLiteral("胜负SP过滤") : kind;
            rows.append({d.number, d.tab, QString::fromUtf16(d.caption), kind, hint});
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
    const qsizetype at = hint.indexOf(PartSeparator);
    if (at < 0) {
        return {hint, QString()};
    }
    return {hint.left(at), hint.mid(at + PartSeparator.size())};
}

QString TFilterPane::CommonKindName()
{
    return QStringLiteral("常用过滤");
}

const QList<TFilterRowDef>& TFilterPane::RowDefs()
{
    static const QList<TFilterRowDef> rows = makeRowDefs();
    return rows;
}

const TFilterRowDef& TFilterPane::RowDef(int number)
{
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
        if (!library.isEmpty() && QDir::isRelativePath(library)) {
            library = AppContext::current().appFile(library);
        }
        plugins.append({key, library});
    }
    return plugins;
}

int TFilterPane::TotalTolTop(int pluginCount)
{
    return pluginCount + 44;
}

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

void TFilterPane::Show(const TFilterFactoryBase& list)
{
    const TTotalTol total = list.GetTotalTol();
    TotalEnabled = total.Enabled;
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
    TotalEnabled = false;
}

int TFilterPane::FindFlt(const TFilterFactoryBase& list, const QString& kindName)
{
    const QString key = TFilterFactoryBase::KindKey(kindName);
    for (int i = 0; i < list.Count(); ++i) {
        if (TFilterFactoryBase::KindKey(list.GetItem(i)->Name) == key) {
            return i;
        }
    }
    return -1;
}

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
