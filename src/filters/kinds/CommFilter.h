#pragma once

// The common filter "常用过滤" of this lottery: its items are the bet indicators, by name.
//
// Most bets of a run have all 14 matches inside. For them every row is read from tables of the
// two halves of the bet (matches 1-7 and 8-14, 3^7 entries each) that Prepare builds: an item that
// is a sum of per-match and neighbour terms is a left entry plus a right entry chosen by the left
// half's last outcome; a longest run is the longest of the two halves' runs and the run across the
// middle. Other items, and bets with matches outside, take the indicator functions. The tables
// depend on the item only, so each is built once, by the first Prepare that needs it.
//
// The test reads the sum rows of a filter eight at a time: Prepare lays their entries side by
// side (one 16-byte entry a half), so that a bet reads two entries for eight rows and checks
// their ranges together.

#include <cstdint>
#include <vector>

#include "filters/kinds/CommFilterBase.h"

class TCommFilter : public TCommFilterBase
{
public:
    TCommFilter();
    ~TCommFilter() override;

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    bool Prepare() override;
    int ItemValue(int index, const TBetView& bet) const override;
    int ItemIdOf(const QString& name) const override;

protected:
    TItemFunc ItemFunction(int code) const override;

private:
    enum class TRowForm : uint8_t
    {
        // Left entry + right entry of the left half's last outcome.
        Sum,
        // The longest of the halves' runs and the run across the middle.
        Run,
        // As Run, for runs of two outcomes that must hold both.
        PairRun,
        // The indicator function on the view.
        Function,
    };

    struct TFullRow
    {
        TRowForm form = TRowForm::Function;
        int min = 0;
        int max = 0;
        TItemFunc value = nullptr;
        // The item's tables, built once for the whole program and never changed afterwards.
        const int16_t* left = nullptr;
        const int16_t* right = nullptr;

        int valueOf(int l, int r, const TBetView& bet) const;
    };

    static TFullRow fullRow(const TCondition& c, TItemFunc value);

    // Up to Lanes sum rows side by side. A lane without a row has the widest range.
    struct TSumGroup
    {
        static constexpr int Lanes = 8;
        // Per half number, the rows' left entries.
        std::vector<int16_t> left;
        // Per last outcome of the left half and right half number, the rows' right entries.
        std::vector<int16_t> right;
        int16_t min[Lanes];
        int16_t max[Lanes];
        // Lane bits of the rows that may not err, and of those that may.
        unsigned strict = 0;
        unsigned tolerant = 0;

        // Bit k set when the bet breaks lane k's range.
        unsigned brokenLanes(int l, int rightAt) const;
    };

    // Builds m_sumGroups and m_rest from m_full.
    void groupSumRows();

    // The rows in the order of the base's test: those that may not err first.
    std::vector<TFullRow> m_full;
    size_t m_fullStrict = 0;
    // Conditions[i]'s row in m_full.
    std::vector<size_t> m_fullOf;
    // What Test reads: the sum rows in groups, the other rows of m_full in its order.
    std::vector<TSumGroup> m_sumGroups;
    std::vector<TFullRow> m_rest;
    size_t m_restStrict = 0;
};
