#pragma once

// The common filter: chosen indicators of a bet must lie in chosen ranges, one condition line per
// item, "item:min~max". A broken row that may err costs one error against the total tolerance of
// the filter list; any other broken row removes the bet outright. The indicator arithmetic is left
// to the descendant, which knows the items of the lottery.

#include <QString>
#include <QStringList>

#include <vector>

#include "engine/filter/Filter.h"

class TCommFilterBase : public TFilter
{
public:
    // The error count of a bet that breaks a row that may not err: above any total tolerance.
    static constexpr int RejectErrors = 999999;

    struct TCondition
    {
        // The item's indicator code; -1 for a name the descendant does not know (its value is 0).
        int ItemCode = -1;
        int Min = 0;
        int Max = 0;
        // The row may err: its item is one of the tolerance items.
        bool Tolerant = false;
    };

    TCommFilterBase();

    // The condition lines of the last Prepare, without blank lines.
    QStringList Lines;
    // One per line of Lines, in the same order.
    std::vector<TCondition> Conditions;
    // The items whose rows may err, each followed by "|" ("胜场数|断点数|").
    QString ToleranceItems;

    // RejectErrors as soon as a row that may not err is broken, else the number of broken rows.
    TFilterErrors Test(const TBetView& bet) const override;
    // One item per broken row, or per row when showAll; each broken row counts one error.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // The frame on the main window is the editor: nothing to open.
    bool Edit() override;
    bool IsReady() const override;
    // Reads the settings (lines separated by ";" or line breaks) into Conditions. False when a
    // bound is not a decimal integer or a line lacks ":" or "~".
    bool Prepare() override;
    // Every broken row counts one, whether it may err or not.
    TFilterErrors TestAll(const TBetView& bet) const override;
    // Each line's range becomes the narrowest one that covers the share of draws the set asks
    // for; returns the number of lines rewritten.
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;
    QString GetToleranceItems() const override;
    void SetToleranceItems(const QString& text) override;

    // The value of condition index's item for the bet; 0 for an index out of range.
    virtual int ItemValue(int index, const TBetView& bet) const;
    // The indicator code of an item name; -1 when unknown.
    virtual int ItemIdOf(const QString& name) const = 0;
    // A line may begin with a prefix ending in "|"; the rows of this lottery have none, so the
    // prefix is read past and dropped.
    virtual void SetItemPrefix(int index, const QString& prefix);

protected:
    // The value of an indicator code as a function of the bet; never null (a function that gives
    // 0 for an unknown code). Prepare settles it once per row, so the per-bet test does no look-up.
    using TItemFunc = int (*)(const TBetView& bet);
    virtual TItemFunc ItemFunction(int code) const = 0;

private:
    struct TRowTest
    {
        TItemFunc value;
        int min;
        int max;
    };

    // The rows of Conditions, those that may not err first: a bet that breaks one of them is
    // decided without looking at the others.
    std::vector<TRowTest> m_tests;
    size_t m_strictCount = 0;
    // Conditions[i]'s function, for ItemValue.
    std::vector<TItemFunc> m_values;
};
