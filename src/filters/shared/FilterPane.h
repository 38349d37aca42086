#pragma once

// The state of the main window's filter pane without its widgets: the common filter's texts, the
// 29 rows of the built-in kinds, one row per registered filter plug-in and the total tolerance.
// The pane is the source of the filter plan while the window runs: the plan is built from it
// before every run and save, and a plan file fills it through the filter list.

#include <QList>
#include <QString>

#include <array>

class TFilter;
class TFilterFactoryBase;

// A row of the pane as it stands: its use box, its settings edit (the settings, or the name of the
// long-settings file that holds them) and its tolerance box.
struct TFilterPaneRow
{
    bool Checked = false;
    QString Settings;
    bool InTolerance = false;

    bool operator==(const TFilterPaneRow&) const = default;
};

// What a built-in row is, from its kind's row in the table of kinds (FilterKinds.h): its number
// (the plan is built in number order), the tab it stands on (1 "高级A", 2 "高级B"), the short name
// of its use box, its kind as the row names it (the edit button's hint) and the hint of its use
// box, settings edit and tolerance box (the kind, except where the row shows another name).
struct TFilterRowDef
{
    int Number = 0;
    int Tab = 0;
    QString Caption;
    QString KindName;
    QString Hint;
};

// A filter plug-in registered in the section "过滤插件" of the settings file: its key, and its
// library file with a relative path made absolute under the program folder.
struct TFilterPluginDef
{
    QString Key;
    QString LibraryFile;

    // The hint of the row's edit button, from which the plug-in filter is made.
    QString EditHint() const;
    // Key and library file from an edit button's hint (cut at the first "&_&").
    static TFilterPluginDef FromEditHint(const QString& hint);
};

class TFilterPane
{
public:
    static constexpr int RowCount = 29;
    // The kind name of the common filter, which comes first in every plan.
    static QString CommonKindName();

    // The built-in rows in the order the tabs show them.
    static const QList<TFilterRowDef>& RowDefs();
    // The row of number 1..RowCount.
    static const TFilterRowDef& RowDef(int number);
    // The plug-ins of the section "过滤插件" of the settings file, in file order. An entry whose
    // value has fewer than three parts ends the list.
    static QList<TFilterPluginDef> ReadPlugins();
    // The highest number of the total-tolerance lists, which hold 0 up to it.
    static int TotalTolTop(int pluginCount);
    // Where the total-tolerance lists start.
    static constexpr int DefaultTotalMin = 0;
    static constexpr int DefaultTotalMax = 4;

    explicit TFilterPane(QList<TFilterPluginDef> plugins = {});

    // Row 1..RowCount.
    TFilterPaneRow& Row(int number);
    const TFilterPaneRow& Row(int number) const;
    const QList<TFilterPluginDef>& Plugins() const
    {
        return m_pluginDefs;
    }
    // The row of plug-in i (0-based, in the order of Plugins()).
    TFilterPaneRow& PluginRow(int index);
    const TFilterPaneRow& PluginRow(int index) const;

    // The common-filter frame's condition text and its tolerance items.
    QString CommonText;
    QString CommonTolerance;
    bool TotalEnabled = false;
    int TotalMin = DefaultTotalMin;
    int TotalMax = DefaultTotalMax;

    enum class TotalTol
    {
        // (false, 0, 0) while the total tolerance is off: the plan a run tests.
        ForRun,
        // The lists' numbers also while it is off: the plan a file keeps.
        ForSave,
    };

    // Replaces the list's plan with the pane's: the common filter when its text is not empty, the
    // checked rows in number order, the checked plug-in rows in their order, and the total
    // tolerance. A tolerance box counts only while the total tolerance is on. Clears the plug-in
    // loader first. False, with the reason, when a filter cannot be made.
    bool Collect(TFilterFactoryBase& list, TotalTol total, QString* error = nullptr) const;
    // Why a run may not take the pane: a common-filter row or the total tolerance (while it is on)
    // whose minimum lies above its maximum, which would remove every bet. Empty when none does.
    QString RangeError() const;
    // Shows a plan in the pane: a row is checked exactly when the plan holds its kind, and then
    // takes the filter's settings and tolerance; a row whose kind the plan lacks keeps its text and
    // tolerance box. Total-tolerance numbers outside the lists are brought to their nearest end.
    void Show(const TFilterFactoryBase& list);
    // Reads a plan file into the list and shows it. False, with the list and the pane as they
    // were, when the file cannot be read.
    bool Load(const QString& fileName, TFilterFactoryBase& list, QString* error = nullptr, QString* warning = nullptr);
    // Every row unchecked and emptied, the common filter emptied, the total tolerance off.
    void Clear();

    // The index of the list's filter of that kind (trimmed, ASCII letters in either case); -1 when
    // it has none.
    static int FindFlt(const TFilterFactoryBase& list, const QString& kindName);
    // The filter a row's edit button opens: the list's filter of the row's kind, or a new one, with
    // the settings the edit's text stands for. Null when no filter can be made.
    static TFilter* RowFilter(TFilterFactoryBase& list, const TFilterRowDef& row, const QString& settingsText);
    static TFilter* PluginFilter(TFilterFactoryBase& list, const TFilterPluginDef& plugin, const QString& settingsText);
    // The text a settings edit shows for the filter's settings after its editor said OK.
    static QString EditText(const TFilter& filter);

private:
    int clampTotal(int value) const;

    std::array<TFilterPaneRow, RowCount> m_rows;
    QList<TFilterPluginDef> m_pluginDefs;
    QList<TFilterPaneRow> m_pluginRows;
};
