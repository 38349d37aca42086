#pragma once

// A filter plan: the ordered filters with the total tolerance range, the per-bet decision to keep
// or remove a bet, the preparation before a run, and the plan's sections "过滤" and "容错" of a
// plan file. The kind registry (FindOrCreate) belongs to the descendant.
//
// The list is built, prepared, saved and loaded on the main thread while no run is going on.
// IsRejected is const and allocates nothing: worker threads may call it side by side, each with
// its own current bet.

#include <QString>

#include <memory>
#include <vector>

#include "engine/filter/Filter.h"

struct TBetView;

struct TTotalTol
{
    bool Enabled = false;
    int Min = 0;
    int Max = 0;
};

class TFilterFactoryBase
{
public:
    TFilterFactoryBase();
    virtual ~TFilterFactoryBase();
    TFilterFactoryBase(const TFilterFactoryBase&) = delete;
    TFilterFactoryBase& operator=(const TFilterFactoryBase&) = delete;

    // The list's filter of that kind name (trimmed, ASCII letters in either case), or a new one
    // appended to the list. The list owns it. Null when no filter can be made for the name.
    virtual TFilter* FindOrCreate(const QString& kindName) = 0;
    // A new empty list that finds kinds as this one does: plans loaded beside the global list
    // (batch runs, checks) reach the same kinds as the current plan.
    virtual std::unique_ptr<TFilterFactoryBase> NewList() const = 0;

    // Empties the list (the filters go with it) and zeroes the total range; the switch stays.
    void Reset();
    int Count() const;
    // Appends the filter; the list owns it.
    TFilter* Add(std::unique_ptr<TFilter> filter);
    // Null when index is outside 0..Count()-1.
    TFilter* GetItem(int index) const;
    void FreeAll();

    // The main window passes (false, 0, 0) while its total-tolerance box is unchecked.
    void SetTotalTol(bool enabled, int min, int max);
    TTotalTol GetTotalTol() const;

    // The plug-in filter of that name (trimmed, lower-cased), made over the library when the list
    // has none. A relative path is taken below the program folder. A library already loaded since
    // the loader was last cleared is loaded from a private copy.
    TFilter* AddDll(const QString& name, const QString& dllPath);
    // From now on every plug-in filter this list adds loads from a copy of its library of its own,
    // whatever the plug-in loader has loaded, and the loader's memory is left alone: no other list
    // then shares a plug-in module (and its global state) with this one. For lists made beside the
    // global one, such as the filter check's.
    void SetOwnPluginCopies(bool on);

    // Replaces the list with new filters of the plan's kinds (plug-ins over the plan's libraries),
    // carrying the plan's settings, tolerance group, tolerance items and total tolerance. Nothing
    // is prepared.
    void CopyPlan(const TFilterFactoryBase& plan);

    // The plan's decision on the bet: filters outside the tolerance group remove it on any error,
    // the errors of the group filters must add up to the total range. Stops at the first filter
    // that decides. Filters whose preparation failed take no part.
    // While the total tolerance is switched off its range is 0-0 whatever was stored.
    // Inline: the filter run asks for every bet.
    bool IsRejected(const TBetView& bet) const
    {
        const int totalMin = m_totalTolEnabled ? m_totalTolMin : 0;
        const int totalMax = m_totalTolEnabled ? m_totalTolMax : 0;
        int64_t sum = 0;
        for (const auto& f : m_filters) {
            if (f->PrepareFailed()) {
                continue;
            }
            const int e = f->CountErrors(bet);
            sum += e;
            if (sum > totalMax || (e > 0 && !f->InTolGroup)) {
                return true;
            }
        }
        return sum < totalMin;
    }

    // Prepares every filter in plan order. One that fails is offered to the user, who may go on
    // without it for this run (true at the end) or stop (false).
    bool PrepareAll();

    // Writes the sections "过滤" and "容错" into the file (callers delete an old plan first). False,
    // with nothing written and the reason in error, when the plan would not read back as it is: a
    // name or setting holds a character GBK cannot hold, a setting does not survive the one-line
    // form (TSupFilter::OneLineProblem), or the plan is past a limit LoadFromIni refuses.
    bool SaveToIni(const QString& fileName, QString* error = nullptr) const;
    // Replaces the list with the plan of the file. False, with the list as it was, when the file
    // does not exist, cannot be read, its total tolerance cannot be read, it holds more than
    // MaxPlanFilters filter lines or a setting longer than MaxSettingsChars. A filter whose name in
    // the file is no GBK is left out; warning then says which lines were (empty otherwise).
    bool LoadFromIni(const QString& fileName, QString* error = nullptr, QString* warning = nullptr);
    // Whether the file holds a plan: a readable file of the settings-file form with the section
    // "过滤" or "容错", as SaveToIni always writes. Any other file would load as an empty plan.
    static bool IsPlanFile(const QString& fileName);

    // The most filter lines a plan file may hold: the filter pane shows the common filter, 29 kinds
    // and the registered plug-ins, far fewer; a plan of thousands of lines is no plan of this program.
    static constexpr int MaxPlanFilters = 256;
    // The longest setting (in characters, as written in the file) a plan file may hold: room for a
    // super-media list of some 20,000 lines; a longer one would take minutes to prepare and test.
    static constexpr qsizetype MaxSettingsChars = qsizetype(1) << 20;

    // Settings of more than 2000 characters go to a long-settings file of this run, whose name is
    // returned in their place; shorter ones, or ones that could not be written, come back as they are.
    static QString StoreLongSettings(const QString& text, const QString& name);
    // The settings that StoreLongSettings stood for: the content of its long-settings file (empty
    // when the file has gone), or the text itself when it is not such a file's name.
    static QString ResolveSettings(const QString& text);

    // A kind name as the registry compares it: trimmed, ASCII letters lower-cased.
    static QString KindKey(const QString& name);

protected:
    // The list's first filter whose name, as a kind key, is that key.
    TFilter* FindByKey(const QString& key) const;
    // The plug-in registered under the key in the section "过滤插件" of the settings file, made by
    // AddDll; null when there is no usable entry.
    TFilter* AddRegisteredPlugin(const QString& key);

private:
    std::vector<std::unique_ptr<TFilter>> m_filters;
    // The kind key of each filter's name, taken when it was added: lookups compare these.
    std::vector<QString> m_keys;
    bool m_totalTolEnabled = false;
    int m_totalTolMin = 0;
    int m_totalTolMax = 0;
    bool m_ownPluginCopies = false;
    int m_ownCopyCount = 0;
};

// The global filter list of the current context (engine/filter/FilterParts.h).
TFilterFactoryBase& FilterFactory();
