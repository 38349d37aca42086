/*
 * Turns a decimal range for an average into a range of whole hit sums, so that a bet is judged by
 * one integer sum without a division. Prepare must succeed first: it reads bounds and chips, packs
 * the chips and finds the sums that pass. Test compares the bet's sum with these limits, while
 * Debug works out the average itself to show it.
 */
#include "filters/kinds/ShotAvgFilter.h"

#include <QStringView>

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"

TShotAvgFilter::TShotAvgFilter()
{
    Name = TFilterKinds::NameOf<TShotAvgFilter>();
}

bool TShotAvgFilter::Prepare()
{
    TSupFilter::Prepare();
    Chips.clear();
    m_chips.clear();
    // An empty range: each sum lies above -1, so after a failed Prepare Test gives every bet an
    // error.
    m_sumMin = 0;
    m_sumMax = -1;
    if (Conditions.isEmpty()) {
        return false;
    }
    const QStringView range(Conditions.first());
    const qsizetype tilde = range.indexOf(u'~');
    if (tilde < 0) {
        return false;
    }
    const std::optional<Currency> min = Currency::parse(range.left(tilde));
    const std::optional<Currency> max = Currency::parse(range.mid(tilde + 1, 1000));
    if (!min || !max) {
        return false;
    }
    TArrBinChipF chips;
    for (qsizetype i = 1; i < Conditions.size(); ++i) {
        if (Conditions[i].trimmed().isEmpty()) {
            continue;
        }
        TBinChipF chip{};
        TAChipFuncBase::TextToMasks(QStringView(Conditions[i]), chip);
        chips.push_back(chip);
    }
    if (chips.empty()) {
        return false;
    }
    // Reached only when all checks have passed; after a failure the bounds keep their former
    // values, while the chips are already gone.
    AvgMin = *min;
    AvgMax = *max;
    Chips = std::move(chips);
    for (const TBinChipF& chip : Chips) {
        m_chips.push_back(PackedLine::fromMasks(chip));
    }
    // The average grows with the sum: the sums that pass form one run.
    const int64_t n = int64_t(Chips.size());
    const int64_t top = n * CurLotDef::MatchCount;
    // Starts above the highest sum, so the first passing one lowers it. With 3 chips and 5.3333~6
    // the sums 16 to 18 pass: 16/3 is rounded to 5.3333, just as in Average.
    m_sumMin = int(top + 1);
    m_sumMax = -1;
    for (int64_t s = 0; s <= top; ++s) {
        const Currency avg = Currency::fromInt(s) / n;
        if (AvgMin <= avg && avg <= AvgMax) {
            m_sumMin = std::min(m_sumMin, int(s));
            m_sumMax = int(s);
        }
    }
    return true;
}

int TShotAvgFilter::hitSum(const TBetView& bet) const
{
    int sum = 0;
    for (const uint64_t chip : m_chips) {
        sum += PackedLine::sharedMatches(bet.packed, chip);
    }
    return sum;
}

Currency TShotAvgFilter::Average(const TBetView& bet) const
{
    if (m_chips.empty()) {
        return Currency();
    }
    return Currency::fromInt(hitSum(bet)) / int64_t(m_chips.size());
}

TFilterErrors TShotAvgFilter::Test(const TBetView& bet) const
{
    const int sum = hitSum(bet);
    return {sum < m_sumMin || sum > m_sumMax ? 1 : 0, 0};
}

TDebugResult TShotAvgFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    const Currency avg = Average(bet);
    // The same comparison that chose the passing sums, so the verdict agrees with Test.
    const bool fails = avg < AvgMin || avg > AvgMax;
    r.Errors = fails ? 1 : 0;
    if (showAll || fails) {
        r.Items.append({AvgMin.toString(2) + u'-' + AvgMax.toString(2), avg.toString(4), fails ? 1 : 0});
    }
    return r;
}
