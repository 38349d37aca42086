#pragma once

// "胜负赔率过滤": a bet judged by the European odds of its issue, kept in the condition itself so a
// plan filters with the odds it was made with. The condition is one line: the odds text, then up
// to four parts, each one error when it fails:
//   ",PLH:min~max"  the sum of the odds of the bet's outcomes lies in min..max;
//   ",PL1:" + 15 flags, ",PL2:", ",PL3:"  the number of matches where the bet takes the first
//   (lowest odds), second or third choice is one of the counts flagged "Y" (flag k: count k).

#include <QString>

#include <array>

#include "engine/base/Currency.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/OddsTable.h"

class TEuroBetFilter : public TSupFilter
{
public:
    TEuroBetFilter();

    enum TPart
    {
        PartSum = 0,
        PartFirst = 1,
        PartSecond = 2,
        PartThird = 3,
    };

    std::array<bool, 4> PartEnabled{};
    TOddsTable Odds{};
    // Per match the outcome of the lowest, the middle and the highest odds.
    std::array<TBinChipD, 3> ChoiceBets{};
    // Row j: the counts allowed for choice j + 1.
    std::array<std::array<bool, 15>, 3> ShotFlags{};
    Currency SumMin;
    Currency SumMax;

    TFilterErrors Test(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a first "," before the 14th character, odds outside 0 .. below 10,000, a sum part
    // whose bounds are not numbers or lack "~", a choice part with fewer than 15 flags and a part
    // written twice.
    bool Prepare() override;

private:
    // Per match and digit: the odds of the outcome (raw) shifted past 12 bits, plus one in the
    // 4-bit count of the choice that the digit is at that match. Adding the 14 entries of a bet
    // gives its odds sum and its three choice counts at once.
    std::array<std::array<int64_t, 16>, 14> m_entries{};
    // Odds too large for the shifted sums: the values are taken the plain way.
    bool m_wide = false;
    std::array<uint16_t, 3> m_shotBits{};
    // The part texts as written, for the explanation.
    std::array<QString, 4> m_partText;
};
