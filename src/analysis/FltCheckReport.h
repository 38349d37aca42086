#pragma once

// The pages of the filter check. The per-bet page explains, bet by bet and filter by filter, what
// each filter of a plan says of a bet and how the tolerances decide; the history page shows which
// filter would have removed the drawn result of which issue. Filters and bets in, a GBK page out.
//
// Every text that a filter, a plug-in, a file or the database brings is escaped before it enters a
// page. A page goes to its file line by line as it is produced, so a long list never has to fit in
// memory as one text, and it replaces the old file only once it is complete: a cancelled or failed
// check leaves the page that was there.
//
// Only the filters whose preparation did not fail take part, as in a filter run.

#include <QList>
#include <QString>

#include <vector>

#include "engine/filter/Filter.h"

class TCheckPageWriter;
class TChipStream;
class TFilterFactoryBase;

// A drawn issue as the history check reads it.
struct TCheckDraw
{
    QString Issue;
    // The drawn result, trimmed.
    QString Result;
};

using TCheckDraws = std::vector<TCheckDraw>;

class TFltCheckReport
{
public:
    TFltCheckReport() = delete;

    enum class Outcome
    {
        Written,
        Cancelled,
        Failed,
    };

    // The reason a cancelled check gives: "过滤校验操作被取消！".
    static const QString& CancelledMessage();
    // The titles of the two pages.
    static const QString& BetTitle();
    static const QString& HistoryTitle();
    // The progress texts of the two checks.
    static const QString& BetProgressText();
    static const QString& HistoryProgressText();
    // Bets between two progress steps of the per-bet check; the cancel flag is read at each step.
    static constexpr int ProgressStep = 500;
    // Pages above this size take a window long to lay out; the window offers the system browser.
    static constexpr qint64 WindowPageLimit = 3 * 1024 * 1024;

    // Ends a check: the progress window goes; a cancelled check leaves the old page in place and
    // gives cancelledText as its reason, any other puts the page in place of the old one.
    static Outcome FinishPage(TCheckPageWriter& page, bool cancelled, const QString& cancelledText, QString* error);

    // Line 1 of both pages: the head with the title and the fonts, then the opening body tag.
    static QString PageHead(const QString& title);
    // Line 2 of the per-bet page: a table that holds only the column heads.
    static QString BetHeads();
    // The table of one bet, as one line, from the explanations of the filters in plan order; empty
    // when no filter listed anything, so the bet is left out of the page.
    static QString BetTable(const QString& betText, const QList<TDebugResult>& results);
    // A verdict as the per-bet page shows it: "对" in blue, "错" or "超错" in red.
    static QString VerdictCell(int verdict);

    // Writes the per-bet page for every bet of the list, in record order; records that stand for
    // several bets are split into their single bets first (in memory). The progress window follows
    // every ProgressStep bets and its Cancel ends the check with Cancelled (error gets
    // CancelledMessage()). Failed, with the reason in error, when the list cannot be split or the
    // page cannot be written.
    static Outcome WriteBetReport(
        const TFilterFactoryBase& plan, TChipStream& bets, bool showAll, const QString& fileName, QString* error);

    // The batch check of super-media files: every bet of the list (compound records split first),
    // one line each, with a mark per filter of the plan ("媒体1", "媒体2", ...), the plan's decision
    // by its total tolerance and the number of filters the bet fails. Bets are read one after the
    // other and their rows written at once, so the page never waits in memory. Cancel (every
    // ProgressStep bets) ends the check with Cancelled and BatchCancelledMessage() in error; the old
    // page stays.
    static Outcome
    WriteBatchMediaReport(const TFilterFactoryBase& plan, TChipStream& bets, const QString& fileName, QString* error);
    static const QString& BatchTitle();
    static const QString& BatchCancelledMessage();
    // The progress text of the batch check's bets.
    static const QString& BatchProgressText();

    // The drawn issues from the first to the last issue, both included: ascending when the first
    // issue is the lower, otherwise descending. Issues without a result are left out. False, with
    // the database's reason in error, when they cannot be read.
    static bool ReadDraws(const QString& first, const QString& last, TCheckDraws& draws, QString* error);

    // The error count a filter has for a drawn result in the history page: 999999 counts as 1.
    static int HistoryErrors(const TFilter& filter, const TBetView& bet);
    // Writes the history page: each draw, in the order given, cut to the matches of matchMask ("Y"
    // for a match in use) and judged by every filter, with the totals per filter. False, with the
    // reason in error, when the page cannot be written.
    static bool WriteHistoryReport(const TFilterFactoryBase& plan,
                                   const TCheckDraws& draws,
                                   const QString& matchMask,
                                   const QString& fileName,
                                   QString* error);
};
