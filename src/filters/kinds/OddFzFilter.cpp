/*
 * Judges a bet by odds figures over groups of matches, each figure held to a keep or delete range.
 * Prepare takes the odds text off the conditions, parses the rest into OddsParts and compiles each
 * part into a table line; Test then adds or multiplies the entries picked by the bet's digits.
 * ItemValue works the figures out through TEuroBet instead, for Debug and for odds too large for
 * the tables, so a change to an item has to be made in both places. OddsParts, m_lines and the
 * remaining Conditions run parallel by index.
 */
#include "filters/kinds/OddFzFilter.h"

#include <cstdlib>

#include "data/EuroBet.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/FilterKinds.h"

namespace {

    // Codes 95, 96, 98 and 99 have no constant of their own: they are reached as offsets from
    // CodeFirstChoice and CodeHome, so each run of three must stay consecutive.
    constexpr int FirstItem = 91;
    constexpr int LastItem = 100;
    constexpr int CodeSum = 91;
    constexpr int CodeProduct = 92;
    constexpr int CodeAverage = 93;
    constexpr int CodeFirstChoice = 94;
    constexpr int CodeHome = 97;
    constexpr int CodeProbability = 100;

    // Odds up to this (raw) keep 14 shifted entries inside 64 bits.
    constexpr int64_t LargestPackedFzOdds = int64_t(1) << 46;
    // Beyond every sum of shifted entries a bet can reach.
    constexpr int64_t Reach = int64_t(1) << 60;

    // The neutral factor; a product still equal to it at the end counts as having no value.
    const Currency One = Currency::fromRaw(Currency::Scale);

    bool isGameDigit(uint8_t d)
    {
        return d == 0 || d == 1 || d == 3;
    }

    // Uses Currency's own division, so limits built from it follow the same rounding as a divided
    // sum.
    int64_t average(int64_t sum, int n)
    {
        return n == 1 ? sum : (Currency::fromRaw(sum) / int64_t(n)).raw();
    }

    // The smallest sum whose average over n matches is at least t; the averages of larger sums are
    // never smaller, so the sums whose average lies in a range are one interval.
    int64_t firstSumAtLeast(__int128 t, int n)
    {
        // Starts where the average is exactly t - 1 and climbs from there: t = 20000 and n = 2
        // start at 39998, whose average is 19999. The 128 bits keep t * n from overflowing for
        // extreme bounds.
        const __int128 c = t * n - n;
        // Packed sums stay below 2^50 in size, so a limit clamped here still lies beyond all of
        // them.
        if (c >= Reach) {
            return Reach;
        }
        if (c <= -Reach) {
            return -Reach;
        }
        int64_t s = int64_t(c);
        while (average(s, n) < t) {
            ++s;
        }
        return s;
    }

    bool parseOddsBound(QStringView text, Currency& value)
    {
        const std::optional<Currency> v = Currency::parse(text);
        if (!v) {
            return false;
        }
        value = *v;
        return true;
    }

    // Splits at the first two ":" and the "~" after them. A false result can leave set partly
    // filled, so the caller must drop it.
    bool parseOddFzLine(const QString& line, TOddFzSet& set)
    {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 1) {
            return false;
        }
        // Only D or d deletes; another first character keeps. The second character is skipped
        // unchecked, and the name starts at index 2.
        set.Delete = line[0] == u'D' || line[0] == u'd';
        set.ItemCode = colon >= 2 ? TLotFunc::NameToCode(QStringView(line).mid(2, colon - 2)) : -1;
        // Only the odds items: the other codes have no value here.
        if (set.ItemCode < FirstItem || set.ItemCode > LastItem) {
            return false;
        }
        const qsizetype second = line.indexOf(u':', colon + 1);
        if (second < 0) {
            return false;
        }
        set.MatchFlags.fill(0);
        TLotFuncBase::FlagStrToFlags(QStringView(line).mid(colon + 1, second - colon - 1), set.MatchFlags);
        const QStringView range = QStringView(line).mid(second + 1);
        const qsizetype tilde = range.indexOf(u'~');
        // At most ten characters of the upper bound are read: "1234567.8901" is taken as
        // 1234567.89. The lower bound has no such limit.
        return tilde >= 0 && parseOddsBound(range.left(tilde), set.RangeMin) &&
               parseOddsBound(range.mid(tilde + 1, 10), set.RangeMax);
    }

} // namespace

// One condition compiled for Test. The form decides which tables are filled; the rest keep their
// zeros and must not be read.
struct TOddFzFilter::TLine
{
    enum class TForm : uint8_t
    {
        // A sum of per-match entries, judged through its average over a count.
        Sum,
        Product,
        Probability,
    };
    TForm form = TForm::Sum;
    bool del = false;
    // Sum: the count to average over; 0 when the entries carry it.
    uint8_t fixedCount = 0;
    uint8_t groupSize = 0;
    // The group's matches in order.
    std::array<uint8_t, 14> matches{};
    // Sum: per match and digit the odds shifted past 4 bits plus the count (0 outside the group).
    // Product: per group match and digit the factor (1 for a digit that adds none).
    std::array<std::array<int64_t, 16>, 14> entries{};
    // Probability: per group match and digit the factor and whether it counts as one.
    std::array<std::array<double, 16>, 14> factors{};
    std::array<std::array<uint8_t, 16>, 14> applies{};
    // Sum: by count, the first sum that is judged, the sums inside the range.
    std::array<int64_t, 15> judgedFrom{};
    std::array<int64_t, 15> low{};
    std::array<int64_t, 15> highExcluded{};
    // Raw bounds for the product, the probability and the plain path; the Sum form compares with
    // low and highExcluded instead.
    int64_t min = 0;
    int64_t max = 0;
};

TOddFzFilter::TOddFzFilter()
{
    Name = TFilterKinds::NameOf<TOddFzFilter>();
}

// Defined here because destroying m_lines needs the complete TLine, which the header only
// declares.
TOddFzFilter::~TOddFzFilter() = default;

// A probability of 0.5 becomes 500000 millionths, raw 5000000000.
int64_t TOddFzFilter::ProbabilityValue(double product)
{
    return Currency::fromDouble(product * 1000000.0).raw();
}

// Codes 94 to 96 pick choices[0] to choices[2], and 97 to 99 the outcomes 3, 1 and 0. The tables
// built in Prepare follow the same mapping.
int64_t TOddFzFilter::ItemValue(const TOddsTable& odds,
                                const std::array<TBinChipD, 3>& choices,
                                const TOddFzSet& set,
                                const TBinChipD& bet)
{
    const TMatchFlags& f = set.MatchFlags;
    switch (set.ItemCode) {
    case CodeSum:
        return TEuroBet::OddsSumMasked(odds, bet, f).raw();
    case CodeProduct:
        return TEuroBet::OddsProductMasked(odds, bet, f).raw();
    case CodeAverage:
        return TEuroBet::AvgBetOdds(odds, bet, f).raw();
    case CodeFirstChoice:
    case CodeFirstChoice + 1:
    case CodeFirstChoice + 2:
        return TEuroBet::AvgOddsWhereEqual(odds, bet, choices[size_t(set.ItemCode - CodeFirstChoice)], f).raw();
    case CodeHome:
        return TEuroBet::AvgOddsOfOutcome(odds, bet, 3, f).raw();
    case CodeHome + 1:
        return TEuroBet::AvgOddsOfOutcome(odds, bet, 1, f).raw();
    case CodeHome + 2:
        return TEuroBet::AvgOddsOfOutcome(odds, bet, 0, f).raw();
    case CodeProbability:
        return ProbabilityValue(TEuroBet::NormProbProduct(odds, bet, f));
    default:
        return 0;
    }
}

// Expects the odds text as the first condition on each call, since it is removed below. On failure
// both OddsParts and m_lines are left empty.
bool TOddFzFilter::Prepare()
{
    OddsParts.clear();
    m_lines.clear();
    m_wide = false;
    if (Conditions.isEmpty()) {
        return false;
    }
    TEuroBet::ParseOdds(Conditions.first(), Odds);
    if (!TOddsMath::IsSane(Odds)) {
        return false;
    }
    QString favourites[3];
    TEuroBet::GetFavourites(Odds, favourites[0], favourites[1], favourites[2]);
    for (int j = 0; j < 3; ++j) {
        // The filler 9 is no outcome; it stays wherever StrToDigits writes nothing.
        ChoiceBets[size_t(j)].fill(9);
        TAChipFunc::StrToDigits(favourites[j], ChoiceBets[size_t(j)]);
    }
    // From here on Conditions[i] belongs to OddsParts[i], which Debug relies on to show the text
    // of a line.
    Conditions.removeFirst();

    for (const QString& line : Conditions) {
        TOddFzSet set;
        if (!parseOddFzLine(line, set)) {
            OddsParts.clear();
            return false;
        }
        OddsParts.push_back(set);
    }

    // One oversized value is enough to send every line down the plain path, even if its match is
    // in no group.
    for (const TOddsEntry& e : Odds) {
        for (const Currency v : e.Odds) {
            m_wide = m_wide || std::llabs(v.raw()) > LargestPackedFzOdds;
        }
    }
    m_lines.reserve(OddsParts.size());
    for (const TOddFzSet& set : OddsParts) {
        TLine& l = m_lines.emplace_back();
        l.del = set.Delete;
        l.min = set.RangeMin.raw();
        l.max = set.RangeMax.raw();
        for (int k = 0; k < 14; ++k) {
            if (set.MatchFlags[size_t(k)] != 0) {
                l.matches[l.groupSize++] = uint8_t(k);
            }
        }
        if (set.ItemCode == CodeProduct) {
            l.form = TLine::TForm::Product;
            for (int i = 0; i < l.groupSize; ++i) {
                const TOddsEntry& e = Odds[l.matches[size_t(i)]];
                for (uint8_t d = 0; d < 16; ++d) {
                    // A digit that is no outcome multiplies by 1, so that match leaves the product
                    // unchanged.
                    l.entries[size_t(i)][d] = isGameDigit(d) ? e.OfDigit(d).raw() : One.raw();
                }
            }
            continue;
        }
        if (set.ItemCode == CodeProbability) {
            l.form = TLine::TForm::Probability;
            for (int i = 0; i < l.groupSize; ++i) {
                const TOddsEntry& e = Odds[l.matches[size_t(i)]];
                for (uint8_t d = 0; d < 16; ++d) {
                    l.factors[size_t(i)][d] = 1.0;
                    if (isGameDigit(d) && e.HasOdds()) {
                        const double inverse =
                            1.0 / e.Odds[0].toDouble() + 1.0 / e.Odds[1].toDouble() + 1.0 / e.Odds[2].toDouble();
                        // Dividing by the sum of the inverses makes the three probabilities add up
                        // to 1: odds 1.5, 3 and 3 give 0.6667 / 1.3333 = 0.5 for the first.
                        // Without HasOdds the factor stays 1 and applies stays 0.
                        l.factors[size_t(i)][d] = (1.0 / e.OfDigit(d).toDouble()) / inverse;
                        l.applies[size_t(i)][d] = 1;
                    }
                }
            }
            continue;
        }
        l.form = TLine::TForm::Sum;
        if (set.ItemCode == CodeSum) {
            // A count of 1 makes the average the sum itself, so a plain sum shares the code of the
            // averages.
            l.fixedCount = 1;
        } else if (set.ItemCode == CodeAverage) {
            // An empty group gives 0 here; its entries are zero too, so the count read in Test is
            // 0 and the line is not judged.
            l.fixedCount = l.groupSize;
        }
        for (int k = 0; k < 14; ++k) {
            if (set.MatchFlags[size_t(k)] == 0) {
                continue;
            }
            for (const uint8_t d : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(9)}) {
                bool counts = set.ItemCode == CodeSum || set.ItemCode == CodeAverage;
                if (set.ItemCode >= CodeFirstChoice && set.ItemCode < CodeHome) {
                    counts = d == ChoiceBets[size_t(set.ItemCode - CodeFirstChoice)][size_t(k)];
                } else if (set.ItemCode >= CodeHome && set.ItemCode < CodeProbability) {
                    constexpr uint8_t Outcomes[3] = {3, 1, 0};
                    counts = d == Outcomes[set.ItemCode - CodeHome];
                }
                if (counts) {
                    const int64_t odds = Odds[size_t(k)].OfDigit(d).raw();
                    // The low 4 bits count matches, at most 14, so they never carry into the odds.
                    // Odds 2.50 and 3.10 give 400001 + 496001 = 896002, which splits into the sum
                    // 56000 and the count 2.
                    l.entries[size_t(k)][d] = odds * 16 + (l.fixedCount == 0 ? 1 : 0);
                }
            }
        }
        // With no match counted there is no average; a first judged sum out of reach makes Test
        // skip the line.
        l.judgedFrom[0] = Reach;
        l.low[0] = Reach;
        l.highExcluded[0] = -Reach;
        // The division is done here once per possible count, leaving Test with comparisons of
        // whole sums. judgedFrom is the first sum whose average is at least 1 raw, the counterpart
        // of skipping v <= 0 elsewhere.
        for (int n = 1; n <= 14; ++n) {
            l.judgedFrom[size_t(n)] = firstSumAtLeast(1, n);
            l.low[size_t(n)] = firstSumAtLeast(l.min, n);
            // The first sum whose average exceeds max; 128 bits keep max + 1 from overflowing.
            l.highExcluded[size_t(n)] = firstSumAtLeast(__int128(l.max) + 1, n);
        }
    }
    return true;
}

// The error count may be partial, because counting ends once the tolerance is exceeded.
TFilterErrors TOddFzFilter::Test(const TBetView& bet) const
{
    int errors = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const TLine& l = m_lines[i];
        bool inside = false;
        if (m_wide) {
            const int64_t v = ItemValue(Odds, ChoiceBets, OddsParts[i], bet.digits);
            if (v <= 0) {
                continue;
            }
            inside = l.min <= v && v <= l.max;
        } else if (l.form == TLine::TForm::Sum) {
            int64_t acc = 0;
            for (size_t k = 0; k < 14; ++k) {
                acc += l.entries[k][bet.digits[k] & 15u];
            }
            // The shift drops the count and, being arithmetic, also restores a negative sum
            // correctly.
            const int64_t s = acc >> 4;
            const int n = l.fixedCount != 0 ? l.fixedCount : int(acc & 15);
            if (s < l.judgedFrom[size_t(n)]) {
                continue;
            }
            inside = l.low[size_t(n)] <= s && s < l.highExcluded[size_t(n)];
        } else if (l.form == TLine::TForm::Product) {
            Currency p = One;
            for (int g = 0; g < l.groupSize; ++g) {
                const int64_t f = l.entries[size_t(g)][bet.digits[l.matches[size_t(g)]] & 15u];
                // A product too large for Currency is held at the maximum and the remaining
                // factors are skipped.
                if (!Currency::mulChecked(p, Currency::fromRaw(f), p)) {
                    p = Currency::max();
                    break;
                }
            }
            // Covers the empty group and a bet without outcomes in the group, but also a real
            // product of exactly 1.
            const int64_t v = p == One ? 0 : p.raw();
            if (v <= 0) {
                continue;
            }
            inside = l.min <= v && v <= l.max;
        } else {
            double p = 1.0;
            uint8_t any = 0;
            for (int g = 0; g < l.groupSize; ++g) {
                const unsigned d = bet.digits[l.matches[size_t(g)]] & 15u;
                p *= l.factors[size_t(g)][d];
                any |= l.applies[size_t(g)][d];
            }
            // Without an applied factor p is still 1.0 and would read as a certainty, so the value
            // becomes 0 and is not judged.
            const int64_t v = any != 0 ? ProbabilityValue(p) : 0;
            if (v <= 0) {
                continue;
            }
            inside = l.min <= v && v <= l.max;
        }
        // A K line fails outside its range (false == false), a D line inside it (true == true).
        if (inside == l.del) {
            ++errors;
            if (IsOverTolerance(errors)) {
                break;
            }
        }
    }
    return {errors, 0};
}

// Recomputes each line through ItemValue and never stops at the tolerance, so it can report more
// errors than Test.
TDebugResult TOddFzFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < OddsParts.size(); ++i) {
        const TOddFzSet& set = OddsParts[i];
        const int64_t v = ItemValue(Odds, ChoiceBets, set, bet.digits);
        const bool inside = set.RangeMin.raw() <= v && v <= set.RangeMax.raw();
        const bool failed = v > 0 && inside == set.Delete;
        if (failed) {
            ++r.Errors;
        }
        if (showAll || failed) {
            // The value is shown with two decimals but was judged on all of its raw digits, so one
            // that looks equal to a bound may still lie outside.
            r.Items.append({Conditions.value(qsizetype(i)), Currency::fromRaw(v).toString(2), failed ? 1 : 0});
        }
    }
    return r;
}
