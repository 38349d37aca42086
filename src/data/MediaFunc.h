#pragma once

// Media tips (媒体推荐): the bets that newspapers, sites and tipsters recommend for an issue, kept in
// FL_MediaCommend. Counting how many matches each tip got right, the most recommended outcomes of
// an issue, hit rates of a bet against the tips, and histories comparing two media. A library of
// static functions over dmLottery(); statement errors are kept in its LastError.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <vector>

#include "engine/base/Currency.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFuncBase.h"

// Row = outcome digit (rows 0, 1 and 3 are used), column = match: how many tips recommend it.
using TCommendCounters = std::array<std::array<int, CurLotDef::MatchCount>, 4>;
// Flag k (0 to 14) marks the value k as wanted.
using THitFlags = std::array<uint8_t, CurLotDef::MatchCount + 1>;

class TMediaFunc
{
public:
    TMediaFunc() = delete;

    // Issues a history looks at, newest first.
    static constexpr int HistoryIssues = 50;

    // Matches where the tip and the result share an outcome.
    static int GetCommendHits(QStringView tip, QStringView result);
    // Counts the hits of every tip that lacks them, behind the progress window: 1 when there were
    // such tips, 0 when none. Tips of issues without a result of 13 or more characters stay
    // uncounted. Cancel stops after the current tip (cancelled is then set).
    static int CountMissingHits(bool* cancelled = nullptr);
    // Clears every count, then CountMissingHits.
    static int RecountAllHits(bool* cancelled = nullptr);

    // Distinct media names in name order, each followed by CR LF.
    static QString GetMediaNames();
    // The issue's tips, trimmed, one per line (CR LF).
    static QString GetIssueCommends(const QString& issue);
    // The texts of a tip's grid column below its header: one per match item, each after a space.
    static QStringList CommendGridItems(QStringView tip);

    // Tips that do not hold 14 items are skipped.
    static void CountCommends(const QStringList& tips, TCommendCounters& counters);
    // The first, second and third most recommended outcome of every match; ties go to 0, then 1,
    // then 3.
    static void GetTopOutcomes(const TCommendCounters& counters, QString& first, QString& second, QString& third);
    // False with three empty texts when the issue has no tip.
    static bool GetIssueTopOutcomes(const QString& issue, QString& first, QString& second, QString& third);

    // Average hits of the issue's tips against the bet; 0 without tips.
    static Currency GetAvgHitRate(const QString& issue, QStringView betText);
    // Share of the tips whose hits against the bet are flagged; -1 without tips.
    static Currency GetHitRate(const QString& issue, const THitFlags& flags, const TBinChipF& bet);
    // Share of the pairs of tips whose hits against the bet differ by a flagged amount; -1 with
    // fewer than two tips.
    static Currency GetPairDiffRate(const QString& issue, const THitFlags& flags, const TBinChipF& bet);

    // Histories over the latest issues (at most HistoryIssues) where both media have a tip, within
    // lowIssue..highIssue (a bound of 0 or below is not applied). Differences are counted in cell
    // difference + 14 of 29 cells.
    static std::vector<int>
    GetMatchNumDiffHistory(const QString& mediaA, const QString& mediaB, int lowIssue, int highIssue);
    // Hits against the drawn result over the flagged matches.
    static std::vector<int> GetHitDiffHistory(
        const QString& mediaA, const QString& mediaB, int lowIssue, int highIssue, const TMatchFlags& flags);
    // 15 cells: TLotFunc::HitCountByType of the result (its matches outside matchMask, 14 "Y"/"n",
    // taken out) and the two tips.
    static std::vector<int> GetSameHitHistory(
        const QString& mediaA, const QString& mediaB, int lowIssue, int highIssue, int kind, QStringView matchMask);
};
