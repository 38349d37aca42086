/*
 * Deletes bets by the parity of their digit sum or by comparing how many matches hold one outcome
 * with how many hold another. Prepare compiles the condition lines into parts and has to succeed
 * before Test and Debug have parts to evaluate. Both reduce a bet to its four outcome counts once
 * and judge the parts from those alone. A part describes what is to go, so a relation that holds
 * is an error.
 */
#include "filters/kinds/ChipCombFilter.h"

#include <array>
#include <utility>

#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"

namespace {

    constexpr std::array<const char16_t*, 6> Relations = {
        u"大于", u"大于等于", u"小于", u"小于等于", u"等于", u"不等于"};

    // The digit of an outcome character 3, 1 or 0; -1 for any other.
    int outcomeDigit(QChar c)
    {
        return c == u'3' ? 3 : c == u'1' ? 1 : c == u'0' ? 0 : -1;
    }

    // Matches with each digit; the digit sum's parity is that of the number of odd digits.
    struct TCounts
    {
        int n[4];
    };

    inline TCounts countsOf(const TBetView& bet)
    {
        // Indexed by the outcome digit, so a part's a or b of 3 reads the number of 3s directly.
        return {{PackedLine::countMatches(bet.pos[0]),
                 PackedLine::countMatches(bet.pos[1]),
                 PackedLine::countMatches(bet.pos[2]),
                 PackedLine::countMatches(bet.pos[3])}};
    }

    // Five 1s and four 3s give 5 + 12 = 17, whose low bit 1 marks an odd sum.
    inline int countsDigitSum(const TCounts& c)
    {
        return c.n[1] + 2 * c.n[2] + 3 * c.n[3];
    }

} // namespace

TChipCombFilter::TChipCombFilter()
{
    Name = TFilterKinds::NameOf<TChipCombFilter>();
}

int TChipCombFilter::RelationCode(QStringView word)
{
    for (size_t i = 0; i < Relations.size(); ++i) {
        if (word == QStringView(Relations[i])) {
            return int(i);
        }
    }
    return 0;
}

bool TChipCombFilter::RelationHolds(int code, int a, int b)
{
    switch (code) {
    case 0:
        return a > b;
    case 1:
        return a >= b;
    case 2:
        return a < b;
    case 3:
        return a <= b;
    case 4:
        return a == b;
    case 5:
        return a != b;
    default:
        return false;
    }
}

bool TChipCombFilter::Prepare()
{
    TSupFilter::Prepare();
    // Cleared before parsing and filled only after the last line, so a rejected line leaves no
    // parts at all.
    CombParts.clear();
    m_parts.clear();
    std::vector<TCombPart> parts;
    std::vector<TCompiled> compiled;
    for (const QString& line : Conditions) {
        const QStringView l(line);
        const qsizetype colon = l.indexOf(u':');
        if (colon < 0) {
            return false;
        }
        const QStringView key = l.left(colon);
        const QStringView value = l.mid(colon + 1, 1000);
        TCombPart p;
        // Zeroed because Debug reads n[a] and n[b] for parity parts too, where a and b are not
        // set; 0 keeps both indices in range.
        TCompiled c{};
        if (key == u"SUM") {
            p.PartKind = 0;
            p.RelCode = value == u"奇数" ? 1 : 0;
            c.parity = true;
        } else {
            // The size test comes first, since the characters may be read only when all four are
            // there.
            if (key.size() != 4 || key[0] != u'C' || key[2] != u'C' || outcomeDigit(key[1]) < 0 ||
                outcomeDigit(key[3]) < 0) {
                return false;
            }
            p.PartKind = 1;
            p.DigitA = key[1];
            p.DigitB = key[3];
            p.RelCode = RelationCode(value);
            c.a = outcomeDigit(key[1]);
            c.b = outcomeDigit(key[3]);
        }
        c.relCode = p.RelCode;
        parts.push_back(p);
        compiled.push_back(c);
    }
    CombParts = std::move(parts);
    m_parts = std::move(compiled);
    return true;
}

TFilterErrors TChipCombFilter::Test(const TBetView& bet) const
{
    const TCounts counts = countsOf(bet);
    const int parity = countsDigitSum(counts) & 1;
    int errors = 0;
    for (const TCompiled& c : m_parts) {
        // For "SUM:奇数" relCode is 1, so a sum of 17 fails and 16 passes. For "C3C0:大于" four 3s
        // against two 0s fail, since 4 > 2.
        const bool fails = c.parity ? parity == c.relCode : RelationHolds(c.relCode, counts.n[c.a], counts.n[c.b]);
        errors += fails ? 1 : 0;
    }
    return {errors, 0};
}

TDebugResult TChipCombFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    const TCounts counts = countsOf(bet);
    const int sum = countsDigitSum(counts);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const TCompiled& c = m_parts[i];
        const int a = counts.n[c.a];
        const int b = counts.n[c.b];
        const bool fails = c.parity ? (sum & 1) == c.relCode : RelationHolds(c.relCode, a, b);
        r.Errors += fails ? 1 : 0;
        if (showAll || fails) {
            const QString value = c.parity ? QString::number(sum) : QStringLiteral("%1-%2").arg(a).arg(b);
            // Parts were pushed in the order of the conditions, one per line, so index i finds the
            // text the part came from.
            r.Items.append({Conditions.value(qsizetype(i)), value, fails ? 1 : 0});
        }
    }
    return r;
}
