#pragma once

// The tables of the lottery database "data/lantu.db". The program creates them on first start
// and upgrades older files; the version is kept in PRAGMA user_version.
//
// Stored forms:
// - dates with a time (FL_Issue.EndTime, FT_MatchInfo.MatchDate): text "yyyy-MM-dd HH:mm:ss",
//   local time; plain dates (FL_LossRatio.PubDate): text "yyyy-MM-dd". Both sort as text and are
//   read by SQLite's date functions; in memory they become day numbers (DayNumber.h). Queries
//   compare datetime(column) so that a plain date written by an update script still compares as
//   its midnight.
// - money (BonusExp, WorthyVal): REAL holding the amount; readers round it to 1/10000.
// - text keys compare ignoring ASCII letter case (COLLATE NOCASE), as the data always has.

#include <QString>
#include <QStringList>

class Database;

class LotterySchema
{
public:
    LotterySchema() = delete;

    // 1: the tables as the data first came; 2: the statistics columns of the odds table; 3: the
    // marks of committed data updates.
    static constexpr int CurrentVersion = 3;

    // Creates the missing tables and indexes and upgrades an older file, all in one transaction.
    // False with the reason in error when the file is newer than this program or a step fails.
    static bool Upgrade(Database& db, QString* error);

    // The eight tables of the lottery data.
    static const QStringList& TableNames();
    // The program's own table of the marks of committed data updates (one column, RunID): not one
    // of TableNames(), so no downloaded script reaches it.
    static const QString& UpdateRunTable();
    // The schema's spelling of a table name given in any letter case; empty for other names.
    static QString CanonicalTableName(const QString& name);
    // The tables that hold issue numbers in a LotIssue column.
    static bool HasIssueColumn(const QString& canonicalTable);

    // Exactly the tables of the first version, for tests of the upgrade.
    static bool CreateVersion1(Database& db, QString* error);
};
