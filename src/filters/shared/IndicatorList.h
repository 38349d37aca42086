#pragma once

// The indicators that the history-exclusion and same-indicator kinds compare: first those their
// editors offer, in the order they list them, then the other indicators with a value of their own
// (the runs of two outcomes, 极号间距, 号码散度, 数字AC值), which a plan may name; and the bet's
// values of them computed at most once per test.
//
// The name table of the indicators knows more codes than these (odds indicators, feature codes,
// filter kinds), whose value on a bet is always 0; a line naming one would compare 0 with 0 and
// remove every bet, so these kinds refuse those names.

#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/model/LotFunc.h"

class TIndicatorList
{
public:
    TIndicatorList() = delete;

    // The indicators the editors offer, and all that the kinds compare.
    static constexpr int EditorCount = 23;
    static constexpr int Count = 29;

    // The editors' list: "胜场数", "平场数", ... "平负场数差".
    static const QStringList& Names();
    // The place of an indicator's name (exact, not trimmed): below EditorCount its place in
    // Names(); -1 for a name without a value of its own.
    static int IndexOf(QStringView name);
    // The name and the indicator code of the indicator at index (0 to Count - 1).
    static QString NameAt(int index);
    static int CodeAt(int index);
    static TLotFunc::TValueFunc FunctionAt(int index)
    {
        return Functions[size_t(index)];
    }

    // A fixed spread of single bets over all 14 matches, the same on every call: kinds test their
    // lines on it in Prepare to try first the lines a bet most often breaks.
    static const std::vector<TBetView>& Sample();

    // A bet's values of the listed indicators, each taken on first use: lines that share an
    // indicator compute it once per bet.
    class TBetValues
    {
    public:
        explicit TBetValues(const TBetView& bet)
            : m_bet(bet)
        {
        }
        int at(int index)
        {
            const uint32_t bit = 1u << index;
            if ((m_known & bit) == 0) {
                m_values[index] = FunctionAt(index)(m_bet);
                m_known |= bit;
            }
            return m_values[index];
        }

    private:
        const TBetView& m_bet;
        uint32_t m_known = 0;
        int m_values[Count];
        static_assert(Count <= 32, "one bit per indicator");
    };

private:
    static const std::array<TLotFunc::TValueFunc, Count> Functions;
};
