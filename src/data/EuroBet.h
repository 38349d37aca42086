#pragma once

// European odds (欧洲赔率): the odds text of an issue and its files, and what is derived from it —
// favourites, sums, averages and products of a bet's odds, the rank of a bet among all 3^14 bets
// by odds product and the zones of that rank, implied probabilities, a theoretical first prize,
// and the odds statistics columns of FL_LossRatio. A library of static functions.
//
// Odds text: for each of the 14 matches the odds of outcome 3, 1 and 0, each followed by "#".
// Bets are digit bets (9 outside the bet), masks 14 flag bytes (non-zero: the match counts).

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

#include "engine/base/Currency.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/LotFuncBase.h"
#include "engine/model/OddsProvider.h"
#include "engine/model/OddsTable.h"

// Implied probabilities of outcomes 3, 1 and 0 per match.
using TProbTable = std::array<std::array<double, 3>, CurLotDef::MatchCount>;

class TEuroBet
{
public:
    TEuroBet() = delete;

    // Number of bets of all 14 matches.
    static constexpr int AllProducts = 4782969;

    // ---- odds text and files
    // Fills the odds of every match (Spare is left as it was); a group whose first item is empty
    // or "-", or whose three items are not all numbers, leaves its match without odds.
    static void ParseOdds(QStringView text, TOddsTable& table);
    // The odds text as the program writes it: every value with two decimals.
    static QString OddsText(const TOddsTable& table);
    // The odds text of a ".pl" file, one line or the "[欧洲赔率]" form (its second line, after the
    // "="); empty when the file is missing, empty or of another form.
    static QString LoadOddsFile(const QString& fileName);

    // ---- the odds of an issue (its first FL_LossRatio row by odds source)
    static QString GetIssueOdds(const QString& issue);
    // False when the issue has no odds text.
    static bool GetIssueFavourites(const QString& issue, QString& first, QString& second, QString& third);
    static int GetIssueProbID(const QString& issue);
    static int GetIssueProbZone(const QString& issue);
    static int GetIssueBonusZone(const QString& issue);

    // ---- favourites: per match the outcomes "3", "1", "0" from the lowest odds to the highest
    static void GetFavourites(const TOddsTable& table, QString& first, QString& second, QString& third);
    static void GetFavouritesText(QStringView oddsText, QString& first, QString& second, QString& third);

    // ---- sums, averages and products of a bet's odds
    static Currency OddsSum(const TOddsTable& table, const TBinChipD& bet);
    static Currency OddsSumMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);
    static Currency OddsSumOfChip(const TOddsTable& table, const TBinChipF& line);
    // Averages are 0 when no match counts.
    static Currency AvgBetOdds(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);
    static Currency
    AvgOddsWhereEqual(const TOddsTable& table, const TBinChipD& bet, const TBinChipD& ref, const TMatchFlags& mask);
    static Currency
    AvgOddsOfOutcome(const TOddsTable& table, const TBinChipD& bet, uint8_t digit, const TMatchFlags& mask);
    static Currency AvgMinOdds(const TOddsTable& table, const TMatchFlags& mask);
    static Currency AvgMinOddsText(QStringView oddsText, const TMatchFlags& mask);
    static Currency OddsProduct(const TOddsTable& table, const TBinChipD& bet);
    static Currency OddsProductMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);

    // ---- ranks and zones (TOddsMath)
    // The odds products of all bets, ascending. A product that leaves the range, and so every
    // product of its branch, is the largest value.
    static TArrCurrency BuildProductList(const TOddsTable& table);
    // The same into a list whose memory is kept between calls.
    static void BuildProductList(const TOddsTable& table, TArrCurrency& list);
    // Over the masked matches only: 3^k products for k masked matches.
    static TArrCurrency BuildProductListMasked(const TOddsTable& table, const TMatchFlags& mask);
    // 1 + the number of smaller products when the product is in the list; otherwise the number of
    // smaller products, but at least 1.
    static int GetProbRank(const TArrCurrency& list, Currency product);
    // Bound i (from 0) is the element at (length div 27) x i; all 0 for an empty list.
    static void GetZoneBounds(const TArrCurrency& list, TZoneBounds& bounds);
    // The number of leading bounds below the product, 0 to 27.
    static int GetZoneIndex(const TZoneBounds& bounds, Currency product);

    // ---- probabilities and prizes
    // From the pay-out rate of each match; all 0 for a match without its three odds.
    static void GetProbabilities(const TOddsTable& table, TProbTable& probs);
    static double NormProbProduct(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);
    // The first prize the bet would win if it were the drawn result: the first-prize pool shared
    // among the expected number of winning bets at 2 yuan a bet. A share of 0 or below means
    // 0.448, sales of 0 or below 25,000,000.
    static int TheoreticalBonus(const TBinChipD& bet, const TProbTable& probs, Currency share, int sales, int extra);
    // Zone 1 to 51 in steps of 100000; a prize of 0 is zone 51.
    static int GetBonusZone(int prize);

    // ---- the statistics columns of FL_LossRatio
    // Fills the rows of drawn issues that lack them, behind the progress window. True when there
    // was at least one such row. Cancel stops after the current row (cancelled is then set); the
    // rows not reached are filled by the next run.
    static bool UpdateOddsStats(bool* cancelled = nullptr);
    // Clears the statistics of every row, then UpdateOddsStats.
    static bool RebuildOddsStats(bool* cancelled = nullptr);

    // Rank and zone of a product among all bets of the table, as GetProbRank and GetZoneIndex
    // over the sorted list would give them, without sorting. scratch keeps its memory between calls.
    static void RankAndZone(const TOddsTable& table, Currency product, TArrCurrency& scratch, int& rank, int& zone);
};

// The odds of an issue for the engine, read through TEuroBet.
class TEuroBetOddsProvider : public TOddsProvider
{
public:
    TIssueOdds GetIssueOdds(const QString& issue) const override;
};
