#pragma once

// Compound bets from probabilities instead of the player's own marks: the probability of each
// outcome read from its odds ("赔率回填"), or its share among media tips ("媒体回填"); one threshold
// then keeps, per match, the outcomes whose value reaches it, the likeliest one at least. Also the
// outcome counts of a list of compound bets ("复式310统计").

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

#include "data/MediaFunc.h"
#include "engine/model/CurLotDef.h"

// Per match the percent of home win, draw and away win (outcomes 3, 1, 0), 0 to 100.
using TOutcomePercents = std::array<std::array<int, 3>, CurLotDef::MatchCount>;

class TShareBet
{
public:
    TShareBet() = delete;

    // The odds an empty cell stands for.
    static constexpr double EmptyOdds = 1.2;

    // The percent an odds cell gives: round(90 / odds), an empty cell counting as odds 1.2, at
    // most 100. Nothing for a text that is no number or odds of 0 or below.
    static std::optional<int> OddsPercent(QStringView cell);
    // The bet from the 42 odds cells (per match home, draw, away) and their percents: per match the
    // outcomes by ascending odds, as many as have a percent of at least position, the first one at
    // least. A match whose home cell is empty counts odds 1.2 three times; a cell that cannot be
    // read counts 1.2.
    static QString BetFromOdds(const QStringList& cells, const TOutcomePercents& percents, int position);

    // The share of each outcome among the tips that name the match, rounded percent; 0 for a
    // match no tip names.
    static TOutcomePercents MediaShares(const TCommendCounters& counters);
    // The bet from the tips' counters and shares: per match the outcomes from the most recommended
    // on (ties: 0, 1, 3), as many as have a share above 0 and of at least position, the most
    // recommended at least.
    static QString BetFromShares(const TCommendCounters& counters, const TOutcomePercents& shares, int position);

    // One bet item: a single outcome as it is, several in brackets.
    static QString Item(QStringView outcomes);
};

// How often each outcome of each match is picked over a list of compound bets.
struct TCompoundCounts
{
    TCommendCounters Counters{};
    // Per match the lines that name it.
    std::array<int, CurLotDef::MatchCount> Lines{};

    void Clear();
    // Counts a bet text of exactly 14 items; an item holding "#" is left out. False, with nothing
    // counted, for a text of another length.
    bool CountLine(QStringView text);
    // The percent of the lines naming the match that pick the outcome; 0 when none names it.
    double Percent(int digit, int match) const;
    // Some line named some match.
    bool HasLines() const;
};
