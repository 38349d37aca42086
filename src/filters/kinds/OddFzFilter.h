#pragma once

// "分组赔率过滤": odds items of a bet over groups of matches. The condition is the odds text, ";",
// then one line per condition:
//   "K|" or "D|", item name, ":", 14 flags "Y"/"n" (the group), ":", min "~" max
// K keeps the bets whose value lies in min..max, D deletes them. The items are the ten odds items
// (赔率和, 赔率积, 赔率均值, 首赔均值, 次赔均值, 末赔均值, 主赔均值, 平赔均值, 客赔均值, 概率积), their
// values fixed point (x 10000), 概率积 in millionths. A value of 0 or below is not judged: an
// average over matches where the bet never takes that choice never fails.

#include <QString>

#include <array>
#include <vector>

#include "engine/base/Currency.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/LotFuncBase.h"
#include "engine/model/OddsTable.h"

struct TOddFzSet
{
    // The line deletes the bets inside its range.
    bool Delete = false;
    // 91 to 100.
    int ItemCode = 0;
    TMatchFlags MatchFlags{};
    Currency RangeMin;
    Currency RangeMax;
};

class TOddFzFilter : public TSupFilter
{
public:
    TOddFzFilter();
    ~TOddFzFilter() override;

    TOddsTable Odds{};
    // Per match the outcome of the lowest, the middle and the highest odds.
    std::array<TBinChipD, 3> ChoiceBets{};
    std::vector<TOddFzSet> OddsParts;

    TFilterErrors Test(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for odds outside 0 .. below 10,000, a line without ":" after its first character, an
    // item other than the ten odds items, a range without "~" or a bound that is not a number.
    bool Prepare() override;

    // The value of a line's item for the bet (x 10000), computed the plain way.
    static int64_t ItemValue(const TOddsTable& odds,
                             const std::array<TBinChipD, 3>& choices,
                             const TOddFzSet& set,
                             const TBinChipD& bet);
    // The value of 概率积 from the product of the probabilities: millionths, x 10000.
    static int64_t ProbabilityValue(double product);

private:
    struct TLine;
    std::vector<TLine> m_lines;
    // Odds too large for the packed sums: every value is taken the plain way.
    bool m_wide = false;
};
