#pragma once

// Issues (期) and their fixtures in the lottery database: lists of issues, the current, previous
// and next issue, drawn results, a new issue stored from the match service, and the fixture of an
// issue. Libraries of static functions over dmLottery(); read routines return empty results when
// a statement fails, with the message in dmLottery().LastError().
//
// Issue numbers are 7-digit texts (year and sequence) compared as text. Dates are day numbers
// (DayNumber.h). Lists of one item per line are joined with CR LF, the separator going before a
// value only when the text so far is not empty.

#include <QDate>
#include <QJsonArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "data/Database.h"
#include "engine/base/LotteryState.h"

struct TLotIssueInfo
{
    QString LotIssue;
    double EndTime = 0;
    QString Result;
    QString Result2;
    int64_t Sale = 0;
    int64_t Bonus1 = 0;
    int64_t Bonus2 = 0;
    int64_t Bonus3 = 0;
    int64_t Count1 = 0;
    int64_t Count2 = 0;
    int64_t Count3 = 0;
    // The issue's match list as JSON.
    QString Memo;
};

struct TTeamVs
{
    int ItemID = 0;
    int MatchID = 0;
    int MatchType = 0;
    QString sHostTeam;
    QString sVisitTeam;
    int HostTeam = 0;
    int VisitTeam = 0;
};

using TArrTeamVs = std::vector<TTeamVs>;

// What an issue import left out of the data it was given.
struct TIssueImportSkips
{
    // Matches whose odds were no sane odds and were stored as zeros.
    int odds = 0;
};

// The years an issue's closing day may fall in.
inline constexpr int MinIssueYear = 1990;
inline constexpr int MaxIssueYear = 2100;

class TLotIssueOne
{
public:
    TLotIssueOne() = delete;

    // 0 when the issue has none.
    static double GetEndTime(const QString& issue);
    // Newest first; with all off only the issues closing today or later.
    static QString GetIssueList(bool all);
    // The first issue by closing time that closes at or after the date (0: today 00:00).
    static QString GetCurrentIssue(double date = 0);
    static QString GetPrevIssue(const QString& issue);
    // Results of at least 13 characters, oldest first; with an issue only those before it. With
    // withSecond each line is Result + " + " + Result2.
    static QString GetDrawnResults(const QString& issue, bool withSecond);
    // The result of the latest closing issue among those with a full 14-character result.
    static QString GetLatestResult();
    // The result of the issue stepsBack issues before this one, drawn or not (0: the issue itself);
    // empty when the issue is unknown or there are not enough issues.
    static QString GetIssueResult(const QString& issue, int stepsBack);
    // A missing issue gives a cleared record that only carries the issue number.
    static TLotIssueInfo GetIssueInfo(const QString& issue, bool withSecond);

    // The highest issue plus 1, or the year of today followed by "001" when that number does not
    // begin with the year.
    static int GetNextIssueNo(const QDate& today = QDate::currentDate());
    static bool IssueExists(const QString& issue);
    // Stores the issue with its fixture and the match service's odds, in one transaction, replacing
    // what the issue had. Returns the number, or 0 when the array is empty, the first match's day is
    // no date from MinIssueYear to MaxIssueYear, or a step failed (then nothing has changed). Odds
    // that are not positive or not below 10,000 are stored as zeros and counted in skips.
    static int ImportIssueJson(int issueNo, const QJsonArray& matches, TIssueImportSkips* skips = nullptr);
    static QString GetNextIssue(const QString& issue);
    // Newest first.
    static QString GetResultsBefore(const QString& issue);
    // The drawn issues from A to B, both included: ascending when A is below B, otherwise from B
    // to A descending. The statement is not run.
    static SqlQuery GetDrawnRangeSQL(const QString& issueA, const QString& issueB);
    // Latest closing time first, separated by CR.
    static QString GetIssuesBetween(double dateFrom, double dateTo);
    // The earliest closing time of an undrawn issue that closes after today minus 30 days; today
    // when there is none.
    static double GetFirstUndrawnEndTime();
    static QString GetLastMediaIssue();
    static QString GetLastFixtureIssue();
    static double GetIssueEndTime(const QString& issue);
    // The highest issue of one of the tables holding issue numbers; empty for any other name.
    static QString GetMaxIssue(const QString& table);
    // Undrawn issues that closed more than 24 hours before now.
    static QString GetIssuesAwaitingResult(double now = 0);
    // The issue's match list; an empty array when there is none or it is not a JSON array.
    static QJsonArray GetIssueMatchesJson(const QString& issue);
    // False when the issue does not exist or the write failed.
    static bool SetIssueResult(const QString& issue, const QString& result);
};

class TLotIssue : public TLotIssueOne
{
public:
    TLotIssue() = delete;

    // Recomputes every derived statistic, step by step: media hits, odds statistics, match
    // results. False when a step failed or was cancelled.
    static bool RebuildStatistics();
    // Fills only the missing values, step by step.
    static bool UpdateStatistics();
    // The odds, media and match routines plug their steps in here.
    static void SetStatisticsHook(TStatisticsStep step, TStatisticsRun rebuild, TStatisticsRun update);

    // One line per fixture row in position order, with the league and team ids of its archive match.
    static TArrTeamVs GetTeamVsList(const QString& issue);
    // Deletes the issue's odds, media tips and fixture (not its issue row) in one transaction.
    static bool DeleteIssueData(const QString& issue);
    static bool DeleteAllIssueData();
};
