/*
 * Tests a bet match by match against a pattern of outcome classes. Prepare translates each line's
 * characters into outcome masks and packs them with the delete flag into m_packed, which Test and
 * Debug read. Both go through matches, which compares the whole bet with a packed pattern at once,
 * and a line errs when the answer equals its delete flag. LastDrawLines goes the other way and
 * writes lines in the form Prepare reads.
 */
#include "filters/kinds/CodeEigenFilter.h"

#include <utility>

#include "engine/model/BetView.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"

namespace {

    using CurLotDef::AllOutcomesMask;
    using CurLotDef::MatchCount;

    // The class masks of "1" and "0": big = outcomes 2 and 3, small = 0 and 1; odd = 1 and 3,
    // even = 0 and 2.
    constexpr uint8_t BigMask = 12;
    // Bit d stands for outcome d, so 3 is 1 + 2 for outcomes 0 and 1, while outcomes 2 and 3 give
    // 4 + 8 = 12.
    constexpr uint8_t SmallMask = 3;
    constexpr uint8_t OddMask = 10;
    constexpr uint8_t EvenMask = 5;

    uint32_t outsideOkOf(const TBinChipF& feature)
    {
        uint32_t ok = 0;
        for (int k = 0; k < MatchCount; ++k) {
            // A match outside the bet has no outcome to compare, so a pattern that asks for a
            // class there must not match.
            if (feature[size_t(k)] == AllOutcomesMask || feature[size_t(k)] == 0) {
                ok |= 1u << k;
            }
        }
        return ok;
    }

} // namespace

const QString TCodeEigenFilter::BigSmall = QStringLiteral("数字大小特征");
const QString TCodeEigenFilter::OddEven = QStringLiteral("数字奇偶特征");

TCodeEigenFilter::TCodeEigenFilter()
{
    Name = TFilterKinds::NameOf<TCodeEigenFilter>();
}

bool TCodeEigenFilter::Prepare()
{
    TSupFilter::Prepare();
    EigenSets.clear();
    m_packed.clear();
    std::vector<TEigenSet> sets;
    std::vector<TPacked> packed;
    for (const QString& line : Conditions) {
        QStringView l(line);
        if (l.size() < MatchCount) {
            return false;
        }
        TEigenSet e;
        if (l[1] == u'|') {
            e.Delete = l[0] != u'K' && l[0] != u'k';
            l = l.mid(2);
        }
        const qsizetype colon = l.indexOf(u':');
        const QStringView type = colon < 0 ? QStringView() : l.left(colon);
        uint8_t one = 0;
        uint8_t zero = 0;
        if (type == BigSmall) {
            one = BigMask;
            zero = SmallMask;
        } else if (type == OddEven) {
            one = OddMask;
            zero = EvenMask;
        } else {
            return false;
        }
        const QStringView feature = l.mid(colon + 1, 100);
        // Characters after the 14th are ignored; a shorter feature leaves masks of 0, which no
        // outcome in the bet can meet.
        for (qsizetype k = 0; k < MatchCount && k < feature.size(); ++k) {
            const QChar c = feature[k];
            e.FeatureMasks[size_t(k)] = c == u'*' ? AllOutcomesMask : c == u'1' ? one : c == u'0' ? zero : 0;
        }
        packed.push_back({PackedLine::fromMasks(e.FeatureMasks), outsideOkOf(e.FeatureMasks), e.Delete});
        sets.push_back(e);
    }
    EigenSets = std::move(sets);
    m_packed = std::move(packed);
    return true;
}

bool TCodeEigenFilter::matches(const TPacked& p, const TBetView& bet)
{
    // The complement also sets the bits above the 14 matches; without the AND they would count as
    // matches the feature forbids.
    const uint32_t outside = ~uint32_t(bet.used) & PackedLine::AllMatchBits;
    // With "1" for big the mask is 12: a bet's 3 (mask 8) shares a bit with it, a 1 (mask 2)
    // shares none, and one such miss spoils the whole pattern.
    return PackedLine::missNibbles(bet.packed, p.feature) == 0 && (outside & ~p.outsideOk) == 0;
}

bool TCodeEigenFilter::MatchesFeature(const TBinChipF& bet, const TBinChipF& feature)
{
    const TPacked p{PackedLine::fromMasks(feature), outsideOkOf(feature), false};
    return matches(p, TBetView::of(bet));
}

TFilterErrors TCodeEigenFilter::Test(const TBetView& bet) const
{
    int errors = 0;
    for (const TPacked& p : m_packed) {
        // A delete line errs on a match, true == true; a keep line errs on a mismatch, false ==
        // false.
        errors += matches(p, bet) == p.Delete ? 1 : 0;
    }
    return {errors, 0};
}

TDebugResult TCodeEigenFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < m_packed.size(); ++i) {
        const bool match = matches(m_packed[i], bet);
        const bool fails = match == m_packed[i].Delete;
        r.Errors += fails ? 1 : 0;
        if (showAll || fails) {
            r.Items.append({Conditions.value(qsizetype(i)),
                            match ? QStringLiteral("匹配") : QStringLiteral("不匹配"),
                            fails ? 1 : 0});
        }
    }
    return r;
}

QStringList TCodeEigenFilter::LastDrawLines(const TBinChipD& draw, QStringView matchMask)
{
    QString bigSmall(MatchCount, u'*');
    QString oddEven(MatchCount, u'*');
    for (int k = 0; k < MatchCount; ++k) {
        if (k < matchMask.size() && matchMask[k] == u'Y') {
            // A drawn 1 is small but odd and gives "0" here and "1" below; a drawn 0 gives "0" in
            // both.
            bigSmall[k] = draw[size_t(k)] < 2 ? u'0' : u'1';
            oddEven[k] = (draw[size_t(k)] & 1) != 0 ? u'1' : u'0';
        }
    }
    return {QStringLiteral("D|") + BigSmall + u':' + bigSmall, QStringLiteral("D|") + OddEven + u':' + oddEven};
}
