#include "data/EuroBet.h"

#include "data/LotteryModule.h"
#include "engine/model/AChipFunc.h"

namespace {

    // The first odds row of an issue: the program's own row (source 1) before the others.
    const QString FirstRowOf = QStringLiteral("FROM FL_LossRatio WHERE LotIssue = ? ORDER BY PubCompany, OID LIMIT 1");

    template <typename Use> Currency average(const TOddsTable& table, const TBinChipD& bet, Use use)
    {
        Currency sum;
        int64_t n = 0;
        for (size_t k = 0; k < bet.size(); ++k) {
            if (use(k)) {
                sum += table[k].OfDigit(bet[k]);
                ++n;
            }
        }
        return n == 0 ? Currency() : sum / n;
    }

} // namespace

// ---------------------------------------------------------------- the odds of an issue

QString TEuroBet::GetIssueOdds(const QString& issue)
{
    return dmLottery().QueryString(QStringLiteral("SELECT LossRatio ") + FirstRowOf, QString(), {issue});
}

bool TEuroBet::GetIssueFavourites(const QString& issue, QString& first, QString& second, QString& third)
{
    const QString odds = GetIssueOdds(issue);
    if (odds.isEmpty()) {
        return false;
    }
    GetFavouritesText(odds, first, second, third);
    return true;
}

int TEuroBet::GetIssueProbID(const QString& issue)
{
    return dmLottery().QueryInteger(QStringLiteral("SELECT ProbID ") + FirstRowOf, 0, {issue});
}

int TEuroBet::GetIssueProbZone(const QString& issue)
{
    return dmLottery().QueryInteger(QStringLiteral("SELECT ProbZone ") + FirstRowOf, 0, {issue});
}

int TEuroBet::GetIssueBonusZone(const QString& issue)
{
    return dmLottery().QueryInteger(QStringLiteral("SELECT BonusExpZone ") + FirstRowOf, 0, {issue});
}

// ---------------------------------------------------------------- favourites

void TEuroBet::GetFavourites(const TOddsTable& table, QString& first, QString& second, QString& third)
{
    first.clear();
    second.clear();
    third.clear();
    struct Pick
    {
        QChar digit;
        float odds;
    };
    for (const TOddsEntry& e : table) {
        Pick a{u'3', float(e.Odds[0].toDouble())};
        Pick b{u'1', float(e.Odds[1].toDouble())};
        Pick c{u'0', float(e.Odds[2].toDouble())};
        // Only strictly higher odds move back, so equal odds keep where these steps leave them.
        if (a.odds > b.odds) {
            std::swap(a, b);
        }
        if (a.odds > c.odds) {
            std::swap(a, c);
        }
        if (b.odds > c.odds) {
            std::swap(b, c);
        }
        first += a.digit;
        second += b.digit;
        third += c.digit;
    }
}

void TEuroBet::GetFavouritesText(QStringView oddsText, QString& first, QString& second, QString& third)
{
    TOddsTable table{};
    ParseOdds(oddsText, table);
    GetFavourites(table, first, second, third);
}

// ---------------------------------------------------------------- sums, averages, products

Currency TEuroBet::OddsSum(const TOddsTable& table, const TBinChipD& bet)
{
    return TOddsMath::Sum(table, bet);
}

Currency TEuroBet::OddsSumMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return TOddsMath::SumMasked(table, bet, mask);
}

Currency TEuroBet::OddsSumOfChip(const TOddsTable& table, const TBinChipF& line)
{
    return TOddsMath::Sum(table, TAChipFunc::MasksToDigits(line));
}

Currency TEuroBet::AvgBetOdds(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return average(table, bet, [&](size_t k) {
        return mask[k] != 0;
    });
}

Currency TEuroBet::AvgOddsWhereEqual(const TOddsTable& table,
                                     const TBinChipD& bet,
                                     const TBinChipD& ref,
                                     const TMatchFlags& mask)
{
    return average(table, bet, [&](size_t k) {
        return mask[k] != 0 && bet[k] == ref[k];
    });
}

Currency
TEuroBet::AvgOddsOfOutcome(const TOddsTable& table, const TBinChipD& bet, uint8_t digit, const TMatchFlags& mask)
{
    return average(table, bet, [&](size_t k) {
        return mask[k] != 0 && bet[k] == digit;
    });
}

Currency TEuroBet::AvgMinOdds(const TOddsTable& table, const TMatchFlags& mask)
{
    Currency sum;
    int64_t n = 0;
    for (size_t k = 0; k < table.size(); ++k) {
        if (mask[k] != 0) {
            sum += *std::min_element(table[k].Odds.begin(), table[k].Odds.end());
            ++n;
        }
    }
    return n == 0 ? Currency() : sum / n;
}

Currency TEuroBet::AvgMinOddsText(QStringView oddsText, const TMatchFlags& mask)
{
    TOddsTable table{};
    ParseOdds(oddsText, table);
    return AvgMinOdds(table, mask);
}

Currency TEuroBet::OddsProduct(const TOddsTable& table, const TBinChipD& bet)
{
    return TOddsMath::Product(table, bet);
}

Currency TEuroBet::OddsProductMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return TOddsMath::ProductMasked(table, bet, mask);
}

// ---------------------------------------------------------------- ranks and zones

TArrCurrency TEuroBet::BuildProductList(const TOddsTable& table)
{
    return TOddsMath::BuildProductList(table);
}

void TEuroBet::BuildProductList(const TOddsTable& table, TArrCurrency& list)
{
    TOddsMath::BuildProductList(table, list);
}

TArrCurrency TEuroBet::BuildProductListMasked(const TOddsTable& table, const TMatchFlags& mask)
{
    return TOddsMath::BuildProductListMasked(table, mask);
}

int TEuroBet::GetProbRank(const TArrCurrency& list, Currency product)
{
    return TOddsMath::GetProbRank(list, product);
}

void TEuroBet::GetZoneBounds(const TArrCurrency& list, TZoneBounds& bounds)
{
    TOddsMath::GetZoneBounds(list, bounds);
}

int TEuroBet::GetZoneIndex(const TZoneBounds& bounds, Currency product)
{
    return TOddsMath::GetZoneIndex(bounds, product);
}

void TEuroBet::RankAndZone(const TOddsTable& table, Currency product, TArrCurrency& scratch, int& rank, int& zone)
{
    TOddsMath::RankAndZone(table, product, scratch, rank, zone);
}

// ---------------------------------------------------------------- provider

TIssueOdds TEuroBetOddsProvider::GetIssueOdds(const QString& issue) const
{
    TIssueOdds odds;
    odds.Text = TEuroBet::GetIssueOdds(issue).trimmed();
    TEuroBet::ParseOdds(odds.Text, odds.Table);
    odds.Empty = TOddsMath::IsEmpty(odds.Table);
    return odds;
}
