#pragma once

// "过滤回收" without its window: the bets the last filter run removed, each with a check mark,
// and putting the checked ones back into the current result list. The list is the window's own
// copy; the removed-bets stream itself is never changed.

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/model/ChipTypes.h"

class TChipStream;

class TRemovedBetList
{
public:
    // The records of the removed-bets stream, in stream order, none checked.
    void Load(const TChipStream& removed);

    int64_t Count() const
    {
        return int64_t(m_entries.size());
    }
    int64_t CheckedCount() const
    {
        return m_checked;
    }
    const TBinChipF& Bet(int64_t i) const
    {
        return m_entries[size_t(i)].bet;
    }
    QString Text(int64_t i) const;
    bool IsChecked(int64_t i) const
    {
        return m_entries[size_t(i)].checked;
    }
    void SetChecked(int64_t i, bool checked);
    void UncheckAll();

    // Ascending text order, the check marks moving with their bets.
    void Sort();
    // Drops every checked entry; returns how many.
    int64_t RemoveChecked();
    // Checks every entry that, taken as a chip, holds the code as a bet (checks are only added);
    // returns how many became checked.
    int64_t CheckContaining(const TBinChipF& code);
    // The checked bets from the last to the first (RemoveChecked takes them out of the list).
    TArrBinChipF CheckedBets() const;
    // Every listed bet as text, one a line (CR LF).
    QString AllText() const;

    // The list with the bets appended, one bet each, into out (built beside the list). False, out
    // untouched, when the total would not fit.
    static bool AppendBets(const TChipStream& list, const TArrBinChipF& bets, TChipStream& out, QString* error);

private:
    struct Entry
    {
        TBinChipF bet;
        bool checked = false;
    };
    std::vector<Entry> m_entries;
    int64_t m_checked = 0;
};
