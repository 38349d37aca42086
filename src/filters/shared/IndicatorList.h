#pragma once

// The indicators that the history-exclusion and same-indicator kinds offer, in the order their
// editors list them, and the bet's values of them computed at most once per test.
//
// The name table of the indicators knows more codes than these (odds indicators, feature codes,
// filter kinds), whose value on a bet is always 0; a line naming one would compare 0 with 0 and
// remove every bet, so these kinds accept the listed names only.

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

    static constexpr int Count = 23;

    // "胜场数", "平场数", ... "平负场数差".
    static const QStringList& Names();
    // The place of a listed name (exact, not trimmed) in Names(); -1 for any other name.
    static int IndexOf(QStringView name);
    // The indicator code of the listed indicator at index.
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
    };

private:
    static const std::array<TLotFunc::TValueFunc, Count> Functions;
};
