#pragma once

// What the batch-assistant settings dialog reads and hands on: the drawn results of an issue range
// or of a bet file, and the record TBatFltSet that every kind's batch assistant takes.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "data/Database.h"
#include "engine/filter/Filter.h"

// One drawn issue as the dialog's grid lists it.
struct TDrawRow
{
    QString Issue;
    // The drawn result, trimmed.
    QString Result;
};

class TBatFltSetData
{
public:
    TBatFltSetData() = delete;

    // The coverage share of the dialog's percent, in 1/10000: 90 gives 9000.
    static int64_t OverlayRateOf(int percent);
    // The record of the dialog's answer: the bets with their masks in the same order, the two
    // issues trimmed and the lower first (text comparison).
    static TBatFltSet
    Make(const QStringList& bets, bool deleteSuper, int overlayPercent, const QString& issueA, const QString& issueB);

    // The drawn issues from issueA to issueB, both included: ascending when A is the lower,
    // otherwise from B up to A in descending order. False with the reason in error when they
    // cannot be read.
    static bool ReadDraws(const QString& issueA, const QString& issueB, QList<TDrawRow>& rows, QString* error);
    // The rows of a query of FL_Issue with the columns LotIssue and Result.
    static bool ReadDraws(const SqlQuery& query, QList<TDrawRow>& rows, QString* error);

    // The positions in a list of issues (newest first) of the default range: the end at the
    // current issue (the first when it is not listed), the start defaultIssues - 1 rows further
    // down (the last row when that lies beyond the list). Both -1 for an empty list.
    static void
    DefaultRange(const QStringList& issues, const QString& current, int defaultIssues, int& startRow, int& endRow);

    // The bets of a bet file (".txt", ".zc", ".zsm" as text, others binary) as compact texts,
    // appended to lines; read through a stream on the work file "~TempTZ.tmp". False with the
    // reason in error when the file cannot be read.
    static bool LoadBetFile(const QString& fileName, QStringList& lines, QString* error);
    // Keeps the lines of exactly 14 characters (single bets); returns how many were dropped.
    static int KeepSingleBets(QStringList& lines);
    // Every code cut to the selected matches: "#" where the mask has no "Y".
    static QStringList ApplyMatchMask(const QStringList& codes, const QString& matchMask);
};
