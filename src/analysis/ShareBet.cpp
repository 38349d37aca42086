/*
 * Turns odds cells or media tip counters into a compound bet, and counts outcomes over a list of
 * such bets. Both bet makers work alike: the three outcomes of each match are ranked, the percents
 * handed in tell how many of them reach the threshold, and that many are taken from the front of
 * the ranking. The percents must come from the same cells or counters as the ranking.
 * TCompoundCounts keeps running totals, so Clear comes before a new list.
 */
#include "analysis/ShareBet.h"

#include <cmath>

#include "data/EuroBet.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/OddsTable.h"

namespace {

    constexpr int Matches = CurLotDef::MatchCount;
    constexpr std::array<uint8_t, 3> Digits = {3, 1, 0};

    // Delphi's Round: halves to the even neighbour, as the program always rounded these percents.
    int roundPercent(double value)
    {
        // With the default rounding mode 1 tip of 8 (12.5) gives 12 and 3 of 8 (37.5) give 38.
        return int(std::nearbyint(value));
    }

    std::optional<double> cellOdds(QStringView cell)
    {
        bool ok = false;
        const double v = cell.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v <= 0) {
            return std::nullopt;
        }
        return v;
    }

    QString firstOf(const QString& first, const QString& second, const QString& third, int match, int n)
    {
        // With 3, 1, 0 as the ranking, n of 2 gives (31), and n of 0 still gives the favourite, 3.
        const QString order = QString(first[match]) + second[match] + third[match];
        return TShareBet::Item(QStringView(order).left(std::max(n, 1)));
    }

} // namespace

std::optional<int> TShareBet::OddsPercent(QStringView cell)
{
    const std::optional<double> odds = cell.trimmed().isEmpty() ? std::optional<double>(EmptyOdds) : cellOdds(cell);
    if (!odds) {
        return std::nullopt;
    }
    // Odds 1.8 give 50 and an empty cell 75; odds 0.5 would give 180 and are held at 100.
    return std::clamp(roundPercent(90.0 / *odds), 0, 100);
}

QString TShareBet::Item(QStringView outcomes)
{
    return outcomes.size() > 1 ? u'(' + outcomes.toString() + u')' : outcomes.toString();
}

QString TShareBet::BetFromOdds(const QStringList& cells, const TOutcomePercents& percents, int position)
{
    TOddsTable table{};
    const Currency empty = Currency::fromDouble(EmptyOdds);
    for (int i = 0; i < Matches; ++i) {
        auto& odds = table[size_t(i)].Odds;
        odds.fill(empty);
        if (cells.value(3 * i).trimmed().isEmpty()) {
            continue;
        }
        for (int j = 0; j < 3; ++j) {
            if (const std::optional<double> v = cellOdds(cells.value(3 * i + j))) {
                odds[size_t(j)] = Currency::fromDouble(*v);
            }
        }
    }
    QString first, second, third;
    TEuroBet::GetFavourites(table, first, second, third);
    QString bet;
    for (int i = 0; i < Matches; ++i) {
        int n = 0;
        for (const int p : percents[size_t(i)]) {
            // Percents 50, 30 and 20 with position 30 make n 2, so the two lowest odds are taken.
            n += p >= position ? 1 : 0;
        }
        bet += firstOf(first, second, third, i, n);
    }
    return bet;
}

TOutcomePercents TShareBet::MediaShares(const TCommendCounters& counters)
{
    TOutcomePercents shares{};
    for (int i = 0; i < Matches; ++i) {
        int total = 0;
        for (const uint8_t d : Digits) {
            total += counters[d][size_t(i)];
        }
        for (size_t j = 0; j < 3; ++j) {
            shares[size_t(i)][j] = total == 0 ? 0 : roundPercent(counters[Digits[j]][size_t(i)] * 100.0 / total);
        }
    }
    return shares;
}

QString TShareBet::BetFromShares(const TCommendCounters& counters, const TOutcomePercents& shares, int position)
{
    QString first, second, third;
    TMediaFunc::GetTopOutcomes(counters, first, second, third);
    QString bet;
    for (int i = 0; i < Matches; ++i) {
        int n = 0;
        for (const int s : shares[size_t(i)]) {
            // Without the test for above 0, a position of 0 would take outcomes that no tip
            // picked.
            n += s > 0 && s >= position ? 1 : 0;
        }
        bet += firstOf(first, second, third, i, n);
    }
    return bet;
}

void TCompoundCounts::Clear()
{
    Counters = {};
    Lines = {};
}

bool TCompoundCounts::CountLine(QStringView text)
{
    QString comma = TAChipFuncBase::CompactToCommaText(text.trimmed());
    // The mask form always has 14 positions, so the length is judged before it.
    if (comma.count(u',') != Matches - 1) {
        return false;
    }
    if (!comma.contains(u'*')) {
        TBinChipF masks = TAChipFunc::ClearMasks();
        TAChipFunc::CommaTextToMasks(comma, masks);
        comma = TAChipFunc::MasksToCommaText(masks);
    }
    const QStringList items = comma.split(u',');
    // Nothing is counted before this second length check, so a rejected text leaves the totals as
    // they were.
    if (items.size() != Matches) {
        return false;
    }
    for (int i = 0; i < Matches; ++i) {
        const QString item = items[i].trimmed();
        if (item.contains(u'#')) {
            continue;
        }
        // Raised once per line, while each picked digit raises its own counter, so the percents of
        // a match can sum to more than 100.
        ++Lines[size_t(i)];
        for (const QChar c : item) {
            if (c == u'0' || c == u'1' || c == u'3') {
                ++Counters[size_t(c.unicode() - u'0')][size_t(i)];
            }
        }
    }
    return true;
}

// The digit is the outcome itself (0, 1 or 3), not a column of TOutcomePercents.
double TCompoundCounts::Percent(int digit, int match) const
{
    const int lines = Lines[size_t(match)];
    return lines == 0 ? 0.0 : Counters[size_t(digit)][size_t(match)] * 100.0 / lines;
}

bool TCompoundCounts::HasLines() const
{
    return std::any_of(Lines.begin(), Lines.end(), [](int n) {
        return n > 0;
    });
}
