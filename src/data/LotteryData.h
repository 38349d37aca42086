#pragma once

// What the lottery data window changes in the database: issues with their draw and prizes, the
// fixture of an issue, the program's own odds row of an issue and the media tips of an issue. A
// library of static functions over dmLottery(). Every value travels as a bound parameter; every
// change that takes more than one statement runs in one transaction, so a failure leaves the rows
// as they were. Failures come back as the message to show.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "data/Database.h"
#include "data/LotIssue.h"

// The issue fields as the user typed them.
struct TIssueFields
{
    // 4 digits, and the sequence within the year, 3 digits.
    QString Year;
    QString Number;
    QDate EndDate;
    QString Result;
    QString Sale;
    QString Bonus1;
    QString Count1;
    QString Bonus2;
    QString Count2;

    // Year followed by the sequence.
    QString LotIssue() const;
};

// One issue row as the issue grid shows it.
struct TIssueRow
{
    QString LotIssue;
    // Day number; 0 when the row has no valid closing time.
    double EndTime = 0;
    QString Result;
    int64_t Sale = 0;
    int64_t Count1 = 0;
    int64_t Bonus1 = 0;
    int64_t Count2 = 0;
    int64_t Bonus2 = 0;
};
using TIssueRows = std::vector<TIssueRow>;

// One media tip of an issue.
struct TMediaTip
{
    QString MediaName;
    QString Commend;
};
using TMediaTips = QList<TMediaTip>;

class TLotteryData
{
public:
    TLotteryData() = delete;

    // Which edit a failed check is about.
    enum class Field
    {
        None,
        Issue,
        EndDate,
        Sale,
        Bonus1,
        Count1,
        Bonus2,
        Count2,
    };

    // Checks the issue number and the five number fields, in the order the window shows them.
    // Field::None when all hold; otherwise the field and the message in error.
    static Field CheckIssueFields(const TIssueFields& fields, QString* error);
    // The statements that add the issue with all its fields at once, and that update them. Empty
    // (with the field and message of the failed check) when a check fails.
    static SqlQuery GetInsertSQL(const TIssueFields& fields, Field* failed, QString* error);
    static SqlQuery GetUpdateSQL(const TIssueFields& fields, Field* failed, QString* error);
    // Runs the statement of GetInsertSQL; a refused row (the issue exists) gives the window's message.
    static bool InsertIssue(const SqlQuery& insert, QString* error);
    // Runs the statement of GetUpdateSQL; an issue that does not exist is a failure too.
    static bool UpdateIssue(const SqlQuery& update, QString* error);

    // All issues, newest first.
    static TIssueRows LoadIssues(bool* ok = nullptr);
    // The issue with its fixture, odds and media tips, in one transaction.
    static bool DeleteIssue(const QString& issue, QString* error);
    // Every issue with every fixture, odds and media row, in one transaction.
    static bool ClearAllIssues(QString* error);

    // Fixture: the 14 lines of an issue; position i + 1 takes lines[i]. Empty team names are stored
    // as "主队" and "客队". The old lines are replaced in one transaction.
    static bool SaveFixtures(const QString& issue, const TArrTeamVs& lines, QString* error);
    static bool DeleteFixtures(const QString& issue, QString* error);

    // The program's own odds row (source 1) of the issue, replaced in one transaction.
    static bool SaveOdds(const QString& issue, const QString& oddsText, QString* error);
    static bool DeleteOdds(const QString& issue, QString* error);
    // The one-line odds file: the odds text is the whole content.
    static bool SaveOddsFile(const QString& fileName, const QString& oddsText, QString* error);

    // Tips of the issue in name order.
    static TMediaTips GetMediaTips(const QString& issue, bool* ok = nullptr);
    // A media name as it is stored: "|" and line breaks become "_", blanks around it go; with
    // addCount, "_" and the bet count of the tip follow.
    static QString MediaTipName(const QString& name, const QString& bet, bool addCount);
    // Empty when the text is a valid tip (14 matches, at least one outcome); otherwise the message to
    // show. A comma text is taken too.
    static QString CheckMediaBet(const QString& bet);
    // The tip in the form it is stored: compact text.
    static QString NormalizeMediaBet(const QString& bet);
    // Adds a tip under its stored name (MediaTipName without count). A name that the issue already
    // has, in any letter case, is refused with the window's message.
    static bool AddMediaTip(const QString& issue, const TMediaTip& tip, QString* error);
    // Replaces the tip of that name; its hits are counted again later.
    static bool UpdateMediaTip(const QString& issue, const TMediaTip& tip, QString* error);
    static bool DeleteMediaTips(const QString& issue, const QStringList& names, QString* error);
    static bool ClearMediaTips(const QString& issue, QString* error);
    // ".mdc" (any letter case): name "|" bet per line; any other extension: the bets alone.
    static bool ExportMediaTips(const QString& fileName, const TMediaTips& tips, QString* error);
    // The bets, each trimmed, joined by CR LF.
    static QString MediaCommendsText(const TMediaTips& tips);

    // The messages of the window that the logic gives.
    static const QString& IssueMissingText();
};
