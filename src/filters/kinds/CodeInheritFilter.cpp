/*
 * Counts the matches at which a bet shares an outcome with an earlier draw and checks the count
 * against each line's range. Prepare parses the lines, widens the chip where the type asks for it
 * and packs it with its bounds into m_packed, which the test methods and Debug read. Test may stop
 * early, while TestAll and Debug go through the whole list.
 */
#include "filters/kinds/CodeInheritFilter.h"

#include <utility>

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"

TCodeInheritFilter::TCodeInheritFilter()
{
    Name = TFilterKinds::NameOf<TCodeInheritFilter>();
}

bool TCodeInheritFilter::Prepare()
{
    TSupFilter::Prepare();
    Conds.clear();
    m_packed.clear();
    std::vector<TShotNumSet> conds;
    std::vector<TPacked> packed;
    for (const QString& line : Conditions) {
        const QStringView l(line);
        const QStringView type = l.left(2);
        const bool sameClassOddEven = type == u"JO";
        const bool sameClassBigSmall = type == u"DX";
        if (type != u"YC" && !sameClassOddEven && !sameClassBigSmall) {
            return false;
        }
        const qsizetype first = l.indexOf(u':');
        const qsizetype second = first < 0 ? -1 : l.indexOf(u':', first + 1);
        if (second < 0) {
            return false;
        }
        TShotNumSet c;
        TAChipFuncBase::TextToMasks(l.mid(first + 1, second - first - 1), c.Chip);
        // Widening has to precede the packing below, which copies the masks. With "JO" a drawn 3
        // accepts 1 as well, so a bet's 1 is a hit.
        if (sameClassOddEven) {
            c.Chip = TAChipFunc::WidenOddEven(c.Chip);
        } else if (sameClassBigSmall) {
            c.Chip = TAChipFunc::WidenBigSmall(c.Chip);
        }
        const QStringView range = l.mid(second + 1, 100);
        const qsizetype tilde = range.indexOf(u'~');
        // The tests run left to right, so the range is cut at "~" only once one was found; "3~8"
        // gives Min 3 and Max 8.
        if (tilde < 0 || !ParseDecimal(range.left(tilde), c.Min) || !ParseDecimal(range.mid(tilde + 1, 10), c.Max)) {
            return false;
        }
        conds.push_back(c);
        packed.push_back({PackedLine::fromMasks(c.Chip), c.Min, c.Max});
    }
    Conds = std::move(conds);
    m_packed = std::move(packed);
    return true;
}

template <bool EarlyStop> int TCodeInheritFilter::countErrors(const TBetView& bet) const
{
    int errors = 0;
    for (const TPacked& c : m_packed) {
        const int hits = PackedLine::sharedMatches(bet.packed, c.chip);
        // Both bounds belong to the range: with "3~8" counts of 3 and 8 pass, 2 and 9 are errors.
        if (hits < c.min || hits > c.max) {
            ++errors;
            // Errors only grow, so once they exceed the tolerance later lines cannot bring the bet
            // back; the count returned may then be below the full one.
            if (EarlyStop && IsOverTolerance(errors)) {
                break;
            }
        }
    }
    return errors;
}

TFilterErrors TCodeInheritFilter::Test(const TBetView& bet) const
{
    return {countErrors<true>(bet), 0};
}

TFilterErrors TCodeInheritFilter::TestAll(const TBetView& bet) const
{
    return {countErrors<false>(bet), 0};
}

TDebugResult TCodeInheritFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < m_packed.size(); ++i) {
        const TPacked& c = m_packed[i];
        const int hits = PackedLine::sharedMatches(bet.packed, c.chip);
        const bool broken = hits < c.min || hits > c.max;
        r.Errors += broken ? 1 : 0;
        if (showAll || broken) {
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(hits), broken ? 1 : 0});
        }
    }
    return r;
}
