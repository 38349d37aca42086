/*
 * Judges a bet by up to four separate tests built from one odds line: its odds sum, and how many
 * of its outcomes are first, second and third choices. Prepare parses the odds, ranks the
 * outcomes, reads the parts and packs odds and choices into one table entry per match and digit.
 * Test adds up those entries, or calls the plain functions when the odds are too large to pack,
 * while Debug takes the plain way throughout. Both read state that only a successful Prepare
 * leaves complete.
 */
#include "filters/kinds/EuroBetFilter.h"

#include <cstdlib>

#include "data/EuroBet.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/FilterKinds.h"

namespace {

    // Three 4-bit counts fill these bits. A count reaches at most 14, one per match, so it never
    // carries into its neighbour.
    constexpr int CountBits = 12;
    constexpr int64_t CountMask = (int64_t(1) << CountBits) - 1;
    // Odds up to this (raw) keep 14 shifted entries inside 64 bits.
    constexpr int64_t LargestPackedEuroOdds = int64_t(1) << 46;

    const QString PartKeys[4] = {
        QStringLiteral("PLH"), QStringLiteral("PL1"), QStringLiteral("PL2"), QStringLiteral("PL3")};
    constexpr int EuroFlagCount = 15;

    bool parseEuroBound(QStringView text, Currency& value)
    {
        const std::optional<Currency> v = Currency::parse(text);
        if (!v) {
            return false;
        }
        value = *v;
        return true;
    }

} // namespace

TEuroBetFilter::TEuroBetFilter()
{
    Name = TFilterKinds::NameOf<TEuroBetFilter>();
}

bool TEuroBetFilter::Prepare()
{
    // Everything a former condition left is cleared first, because a part missing from the new
    // line must stay disabled.
    PartEnabled.fill(false);
    ShotFlags = {};
    m_shotBits.fill(0);
    m_partText = {};
    SumMin = Currency();
    SumMax = Currency();
    if (Conditions.isEmpty()) {
        return false;
    }
    const QString line = Conditions.first();
    const qsizetype comma = line.indexOf(u',');
    if (comma < 13) {
        return false;
    }
    TEuroBet::ParseOdds(QStringView(line).left(comma), Odds);
    if (!TOddsMath::IsSane(Odds)) {
        return false;
    }
    QString favourites[3];
    TEuroBet::GetFavourites(Odds, favourites[0], favourites[1], favourites[2]);
    for (int j = 0; j < 3; ++j) {
        // 9 is no outcome digit, so a place that gets no favourite matches none of the digits 0, 1
        // and 3 below.
        ChoiceBets[size_t(j)].fill(9);
        TAChipFunc::StrToDigits(favourites[j], ChoiceBets[size_t(j)]);
    }

    // Conditions now holds the parts instead of the whole line, so the whole line has to be back
    // in place before Prepare runs again.
    Conditions = line.mid(comma + 1).split(u',');
    for (const QString& written : Conditions) {
        const QString part = written.trimmed();
        const qsizetype colon = part.indexOf(u':');
        if (colon < 0) {
            continue;
        }
        const QStringView key = QStringView(part).left(colon);
        const QStringView value = QStringView(part).mid(colon + 1);
        int index = -1;
        for (int i = 0; i < 4; ++i) {
            if (key == PartKeys[i]) {
                index = i;
            }
        }
        // An unknown key is passed over, like a part without ":", and does not make the line fail.
        if (index < 0) {
            continue;
        }
        // A part written twice has no one meaning the run and the explanation could share.
        if (PartEnabled[size_t(index)]) {
            return false;
        }
        if (index == PartSum) {
            const qsizetype tilde = value.indexOf(u'~');
            if (tilde < 0 || !parseEuroBound(value.left(tilde), SumMin) ||
                !parseEuroBound(value.mid(tilde + 1, 100), SumMax)) {
                return false;
            }
        } else {
            // A hand-made part with fewer flags would silently fail every larger count.
            if (value.size() < EuroFlagCount) {
                return false;
            }
            const size_t row = size_t(index - 1);
            for (int k = 0; k < EuroFlagCount; ++k) {
                ShotFlags[row][size_t(k)] = value[k] == u'Y';
                // The flags again as bits, for Test: "Y" at places 0 and 3 gives 1 + 8 = 9, which
                // allows the counts 0 and 3.
                m_shotBits[row] |= uint16_t(ShotFlags[row][size_t(k)] ? 1u << k : 0u);
            }
        }
        PartEnabled[size_t(index)] = true;
        m_partText[size_t(index)] = written;
    }

    m_wide = false;
    for (size_t k = 0; k < m_entries.size(); ++k) {
        m_entries[k].fill(0);
        for (const uint8_t d : {uint8_t(0), uint8_t(1), uint8_t(3)}) {
            const int64_t odds = Odds[k].OfDigit(d).raw();
            if (std::llabs(odds) > LargestPackedEuroOdds) {
                m_wide = true;
            }
            // Raw odds of 250 on the first choice give 250 * 4096 + 1 = 1024001; on the second
            // choice the addition is 16, on the third 256.
            int64_t entry = odds * (int64_t(1) << CountBits);
            for (int j = 0; j < 3; ++j) {
                if (ChoiceBets[size_t(j)][k] == d) {
                    entry += int64_t(1) << (4 * j);
                }
            }
            m_entries[k][d] = entry;
        }
    }
    return true;
}

TFilterErrors TEuroBetFilter::Test(const TBetView& bet) const
{
    int64_t sum = 0;
    std::array<int, 3> shots{};
    if (!m_wide) {
        int64_t acc = 0;
        for (size_t k = 0; k < m_entries.size(); ++k) {
            // The mask keeps the index inside the 16 slots. Slots other than 0, 1 and 3 hold 0 and
            // add nothing.
            acc += m_entries[k][bet.digits[k] & 15u];
        }
        // The counts stay below 4096, so the shift drops them without touching the sum: two
        // entries of 1024001 make 2048002, which is a sum of 500 and a first-choice count of 2.
        sum = acc >> CountBits;
        const int64_t counts = acc & CountMask;
        for (int j = 0; j < 3; ++j) {
            shots[size_t(j)] = int((counts >> (4 * j)) & 15);
        }
    } else {
        sum = TEuroBet::OddsSum(Odds, bet.digits).raw();
        for (int j = 0; j < 3; ++j) {
            shots[size_t(j)] = TLotFunc::SameDigits(bet.digits, ChoiceBets[size_t(j)]);
        }
    }
    int errors = 0;
    if (PartEnabled[PartSum] && (sum < SumMin.raw() || sum > SumMax.raw())) {
        ++errors;
    }
    for (int j = 0; j < 3; ++j) {
        // The count picks its bit: with allowed bits 9, a count of 2 gives (9 >> 2) & 1 = 0, an
        // error.
        if (PartEnabled[size_t(j + 1)] && ((m_shotBits[size_t(j)] >> shots[size_t(j)]) & 1u) == 0) {
            ++errors;
        }
    }
    return {errors, 0};
}

TDebugResult TEuroBetFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (int i = 0; i < 4; ++i) {
        if (!PartEnabled[size_t(i)]) {
            continue;
        }
        bool failed = false;
        QString value;
        if (i == PartSum) {
            const Currency sum = TEuroBet::OddsSum(Odds, bet.digits);
            failed = sum < SumMin || sum > SumMax;
            value = sum.toString();
        } else {
            // At most 14 digits can agree, so the count stays inside the 15 flags.
            const int c = TLotFunc::SameDigits(bet.digits, ChoiceBets[size_t(i - 1)]);
            failed = !ShotFlags[size_t(i - 1)][size_t(c)];
            value = QString::number(c);
        }
        if (failed) {
            ++r.Errors;
        }
        if (showAll || failed) {
            r.Items.append({m_partText[size_t(i)], value, failed ? 1 : 0});
        }
    }
    return r;
}
