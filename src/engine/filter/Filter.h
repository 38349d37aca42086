#pragma once

// The base of every filter condition of a plan, whatever its kind, with the tolerance model that
// turns the raw error count of a bet into the count the filter list adds up.
//
// The contract of a filter kind:
// - Construction, ParseSettings and Prepare run on the main thread while no run uses the filter.
//   Prepare compiles the condition lines into the working data Test reads: packed masks, indicator
//   function pointers, bounds, tables. Whatever can be computed once is computed there; a line that
//   cannot be used makes Prepare return false, and the run then asks the user before going on
//   without the filter.
// - Test, TestAll and CountErrors are const and run on the filter run's worker threads, several at
//   once. They read only the prepared state and the bet passed to them (its TBetView holds the
//   mask line, digits, packed word and position masks); no shared current bet, no settings file,
//   no database, no allocation and no lock per bet. Kinds may stop counting as soon as
//   IsOverTolerance says the bet fails.
// - Debug and BatchAssist run on the main thread (check windows, the batch assistant).
// - Edit opens the kind's editor through the editor host that the windows install
//   (FilterEditorHost.h); the filter list and plan files only ever see the settings text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <climits>
#include <cstdint>

#include "engine/model/ChipTypes.h"

struct TBetView;

// One line of a filter's explanation of a bet.
struct TOneDebugResult
{
    // The condition or tolerance text.
    QString Caption;
    // The bet's value for it.
    QString Value;
    // 0: the condition holds, 1: it fails, any other value: it fails beyond the tolerance.
    int Verdict = 0;
};

// A filter's explanation of its verdict on one bet.
struct TDebugResult
{
    QString FilterName;
    QList<TOneDebugResult> Items;
    // A free explanation; viewers show it when there are no items.
    QString Text;
    int Errors = 0;
    int SupErrors = 0;
    int Total = 0;
};

// The input of the batch assistant: the drawn results of the chosen issues.
struct TBatFltSet
{
    // The results as bet texts.
    QStringList Bets;
    // The same results as mask lines.
    TArrBinChipF BetMasks;
    bool DeleteSuper = false;
    // The share of draws a recomputed condition must cover, in units of 1/10000.
    int64_t OverlayRate = 0;
    QString IssueFrom;
    QString IssueTo;
};

// The raw counts of one bet: failed conditions and failed super conditions.
struct TFilterErrors
{
    int Errors = 0;
    int SupErrors = 0;
};

class TFilter
{
public:
    TFilter();
    virtual ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    // The kind name by which plan files and the kind registry know the filter; for plug-ins the
    // plug-in's name.
    QString Name;
    // The settings text: optional "E|min-max" and "S|min-max" lines, then the kind's condition lines.
    QString Settings;
    // Counts towards the total tolerance of the filter list.
    bool InTolGroup = false;
    // The own tolerance (本级容错): a band of raw errors that passes.
    bool TolEnabled = false;
    int TolMin = 0;
    int TolMax = 0;
    // The super tolerance (超容错).
    bool SupTolEnabled = false;
    int SupTolMin = 0;
    int SupTolMax = 0;
    // The tolerance-adjusted count is capped at 1.
    bool CapAtOne = true;

    // The raw counts of the bet. Kinds may stop counting once IsOverTolerance says the bet fails.
    virtual TFilterErrors Test(const TBetView& bet) const = 0;
    // An explanation with the filter's name and nothing else; kinds add one item per condition and
    // set the counts.
    virtual TDebugResult Debug(const TBetView& bet, bool showAll) const;
    // Opens the kind's editor on Settings through the editor host; true when the user confirmed.
    // Without a host or an editor for the kind it says so and returns false.
    virtual bool Edit();
    virtual bool IsReady() const = 0;
    // Builds the kind's working data from the parsed settings; false when they cannot be used.
    virtual bool Prepare() = 0;
    virtual bool ParseSettings();
    // Test without an early stop: every failed condition counts.
    virtual TFilterErrors TestAll(const TBetView& bet) const;
    // Recomputes the ranges of the condition lines from the drawn results; the number changed.
    virtual int BatchAssist(QStringList& lines, const TBatFltSet& set);
    // The tolerance item text of the common filter ("item|item|"), which plan files keep apart
    // from its settings. Other kinds have none.
    virtual QString GetToleranceItems() const;
    virtual void SetToleranceItems(const QString& text);

    // The tolerance-adjusted count that the filter list adds up. Inline: the filter run calls it
    // for every bet and filter.
    int CountErrors(const TBetView& bet) const
    {
        return adjusted(Test(bet));
    }
    // The same through TestAll.
    int CountAllErrors(const TBetView& bet) const;
    // The raw count without any early stop: kind 1 the errors, 2 the super errors, else both.
    // Both ranges are opened wide for the call only; the filter's settings stay as they were.
    // Not for use while a run tests bets with this filter.
    int CountRawErrors(const TBetView& bet, int kind);
    // Clears both tolerances, parses the settings and prepares; every run prepares through this.
    // A filter whose last preparation failed takes no part in the filter list's test.
    bool ParseAndPrepare();
    bool PrepareFailed() const
    {
        return m_prepareFailed;
    }
    // Why the last preparation failed, when the kind can say more than that it did; else empty.
    const QString& PrepareProblem() const
    {
        return m_prepareProblem;
    }
    // Debug with the tolerance rules applied to the counts, and an item for a band that a bet
    // without errors misses.
    TDebugResult DebugWithTolerance(const TBetView& bet, bool showAll) const;
    bool RunEdit();
    int RunBatchAssist(QStringList& lines, const TBatFltSet& set);

    // A tolerance line "X|min-max" whose letter is `letter` (either case). False with min and max
    // untouched unless "|" is the second character and the first "-" the fourth or later; then
    // min and max are 0 unless the letter matches and both numbers convert.
    static bool ParseTolerance(QStringView line, int& min, int& max, QChar letter);
    // A decimal integer as settings texts are read: leading blanks, an optional sign, digits and
    // nothing after them, inside 32 bits. False, with value untouched, otherwise.
    static bool ParseDecimal(QStringView text, int& value);

protected:
    // For Prepare: the reason PrepareProblem gives after it fails.
    void SetPrepareProblem(const QString& problem)
    {
        m_prepareProblem = problem;
    }

private:
    // Raw counts with the own and super tolerance bands applied.
    int adjusted(const TFilterErrors& raw) const
    {
        int e = raw.Errors;
        int s = raw.SupErrors;
        bandCount(TolEnabled, TolMin, TolMax, e);
        if (!SupTolEnabled) {
            s = 0;
        }
        bandCount(SupTolEnabled, SupTolMin, SupTolMax, s);
        const int64_t sum = int64_t(e) + s;
        if (sum > 1 && CapAtOne) {
            return 1;
        }
        return sum > INT_MAX ? INT_MAX : int(sum);
    }
    // A band of counts that passes: inside it the count is 0; a 0 outside it costs 1.
    static void bandCount(bool enabled, int min, int max, int& count)
    {
        if (!enabled) {
            return;
        }
        if (min <= count && count <= max) {
            count = 0;
        } else if (count == 0) {
            count = 1;
        }
    }

    bool m_prepareFailed = false;
    QString m_prepareProblem;
};
