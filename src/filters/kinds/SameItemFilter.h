#pragma once

// "相同指标过滤": a reference single bet and a list of indicators; a bet whose values of all of them
// equal those of the reference, taken over the bet's matches, stays ("K|") or goes ("D|"). A line
// is the prefix, the reference bet, ":", the indicator names joined by ",".

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

class TCutReference;

class TSameItemFilter : public TSupFilter
{
public:
    TSameItemFilter();
    ~TSameItemFilter() override;

    struct TItemVal
    {
        int ItemCode = 0;
        // The reference bet in digit form.
        TBinChipD RefBet{};
    };
    struct TSameItemSet
    {
        bool Delete = false;
        std::vector<TItemVal> Items;
    };
    // One per condition line, after Prepare.
    std::vector<TSameItemSet> SameSets;

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    // Per line the bet's value of the last indicator compared: the first unequal one, or the last.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line whose ":" stands before the 14th character, a reference that is not 14
    // outcomes "3", "1", "0", and a name the editor does not list (an empty one included).
    bool Prepare() override;

    // The lines of the editor's "全部单项": one per listed indicator, prefix ("D|" or "K|"), the
    // bet, ":", the name; none that `existing` already holds, and none for a reference that is not
    // a single bet.
    static QStringList AllItemLines(const QString& refBet, bool deleteLines, const QStringList& existing);

private:
    template <bool EarlyStop> int countErrors(const TBetView& bet) const;

    struct TEntry
    {
        int item;
        const TCutReference* reference;
    };
    struct TLine
    {
        bool Delete;
        // The line's entries in m_entries.
        size_t first;
        size_t end;
    };
    std::vector<TEntry> m_entries;
    std::vector<TLine> m_lines;
    std::vector<std::unique_ptr<TCutReference>> m_references;
};
