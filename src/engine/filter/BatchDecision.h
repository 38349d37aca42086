#pragma once

// The decision of a batch over one bet: the plans give their verdicts in batch order; a plan that
// removes the bet counts one, and the bet is removed at once when the count passes the range's
// maximum or the plan is not marked for tolerance. After the last plan a count below the minimum
// removes it. With the range off the range is 0-0: any plan that removes the bet removes it.
//
// Plain values, no allocation: worker threads keep one per bet on their own stack.

#include <QString>

#include <span>

#include "engine/filter/BatchListFile.h"

struct TBatchRange
{
    int Min = 0;
    int Max = 0;

    // The range a batch runs with: 0-0 while the range is switched off, whatever the edits hold.
    static TBatchRange Of(bool rangeOn, int min, int max)
    {
        return rangeOn ? TBatchRange{min, max} : TBatchRange{};
    }
    // Empty when the batch may run with the range, else why not (a minimum above the maximum
    // would remove every bet).
    static QString Check(bool rangeOn, int min, int max);
};

class TBatchDecision
{
public:
    explicit TBatchDecision(TBatchRange range)
        : m_range(range)
    {
    }

    // One plan's verdict, in batch order. True when the bet is now removed whatever the later
    // plans say: a run stops asking them. A check may go on adding verdicts for the count; the
    // bet stays removed.
    bool Add(bool marked, bool rejects)
    {
        if (rejects) {
            ++m_count;
            if (m_count > m_range.Max || !marked) {
                m_removed = true;
            }
        }
        return m_removed;
    }

    // The verdict once every plan that was asked has been added.
    bool Removed() const
    {
        return m_removed || m_count < m_range.Min;
    }
    // How many of the plans asked remove the bet.
    int Count() const
    {
        return m_count;
    }

    // The whole decision; rejects(i) is the verdict of plan i and is asked only while the bet is
    // still undecided; the marks are those of the plans' entries.
    template <class Rejects>
    static bool IsRejected(std::span<const TFltProjectSet> plans, TBatchRange range, Rejects&& rejects)
    {
        TBatchDecision d(range);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            if (d.Add(plans[i].CanErr, rejects(i))) {
                return true;
            }
        }
        return d.Removed();
    }

private:
    TBatchRange m_range;
    int m_count = 0;
    bool m_removed = false;
};
