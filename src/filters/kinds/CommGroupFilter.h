#pragma once

// The group count kinds: one indicator of the bet taken over a group of matches must lie in a
// range, or, on a delete line, must not. A condition line is "K|item:mask:min~max", the mask 14
// characters "Y" (in the group) or "n"; for example "K|胜场数:YnnYnnYnnnnnnn:1~2" keeps the bets
// with one or two wins among matches 1, 4 and 7. The five descendant kinds differ only in the
// indicators their editor offers and in where their values start.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

class TCommGroupFilter : public TSupFilter
{
public:
    struct TCondition
    {
        int ItemCode = 0;
        // Bit k for match k of the group.
        uint32_t Flags = 0;
        int Min = 0;
        int Max = 0;
        bool Delete = false;
    };

    TCommGroupFilter();

    // One per condition line, in line order.
    std::vector<TCondition> Conds;
    // Which indicators the kind offers: 0 to 5 (Indicators).
    int GroupKind = 0;
    // Added to a value to index the batch assistant's histogram, so that negative values fit.
    int ValueOffset = 0;

    // The number of broken lines; stops once the bet fails anyway.
    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    // One item per broken line, or per line when showAll: the line and the bet's value.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line whose item is no indicator name, that lacks a ":", or whose range does not
    // convert.
    bool Prepare() override;
    // Each line's range becomes the narrowest that covers the share of draws the set asks for.
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;

    // The value of condition index's indicator over its group; 0 for an index out of range.
    int ConditionValue(int index, const TBetView& bet) const;

    // The indicators a group kind offers, in the editor's order; none for another kind.
    static QStringList Indicators(int groupKind);
    // A new filter of the group kind; null for another kind.
    static std::unique_ptr<TCommGroupFilter> NewFilter(int groupKind);
    // "全部 =>": a line per indicator of the kind with its full range over matchCount matches,
    // each prefix + item + ":" + mask + ":" + range. None, with the warning in error, when the mask
    // holds no "Y".
    static QStringList
    AllIndicatorLines(int groupKind, const QString& prefix, const QString& mask, int matchCount, QString* error);
    // "上期 =>": a delete line per indicator of the kind whose range is the draw's value over the
    // group. None, with the warning in error, when the mask holds no "Y".
    static QStringList LastDrawLines(int groupKind, const TBinChipD& draw, const QString& mask, QString* error);

protected:
    TCommGroupFilter(const QString& name, int groupKind, int valueOffset);

private:
    using TValueFunc = int (*)(const TBetView& bet, uint32_t flags);
    struct TRow
    {
        TValueFunc value;
        uint32_t flags;
        int min;
        int max;
        bool del;
    };

    int countBroken(const TBetView& bet, int64_t stopAt) const;

    std::vector<TRow> m_rows;
};
