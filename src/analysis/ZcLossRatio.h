#pragma once

// The odds of one company for one issue as the odds statistics window shows them: the odds text
// parsed into three rows (home win "3", draw "1", away win "0") of 14 matches, its cells for a
// grid, each match's outcomes ordered by their odds, the odds sum of a result, and the company
// look-ups of the odds table. A library of static functions over dmLottery().

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

#include "engine/base/Currency.h"
#include "engine/model/CurLotDef.h"

// Row 0 the home-win odds, row 1 the draw odds, row 2 the away-win odds; column k match k + 1.
// 0 where the text has no odds.
using TParsedOdds = std::array<std::array<Currency, CurLotDef::MatchCount>, 3>;

class TZcLossRatio
{
public:
    TZcLossRatio() = delete;

    // Every item read on its own: an empty item or "-" gives 0. False when an item is not a number
    // (the other items are still read).
    static bool ParseOdds(QStringView text, TParsedOdds& odds);
    // The cells of a grid of rows x columns, row by row, each taking the text up to the next "#";
    // cells after the last "#" are empty.
    static QList<QStringList> OddsToGrid(QStringView text, int rows, int columns);
    // Per match the outcome with the highest, the middle and the lowest odds; equal odds keep the
    // order home, draw, away.
    static void OddsOrders(const TParsedOdds& odds, QString& highest, QString& middle, QString& lowest);
    // False when the text does not parse.
    static bool OddsTextOrders(QStringView text, QString& highest, QString& middle, QString& lowest);
    // Matches where the two bet texts share an outcome.
    static int CodeHits(QStringView a, QStringView b);
    // The sum of the odds of the result's outcomes; 0 unless the result has 13 or 14 characters.
    static Currency OddsSum(const TParsedOdds& odds, QStringView result);
    // 0 when the text does not parse.
    static Currency OddsTextSum(QStringView text, QStringView result);
    // The row of a result character, counted from 1: "3" 1, "1" 2, "0" 3, any other 2.
    static int OutcomeIndex(QChar c);

    // The name of every company, one per line (CR LF).
    static QString GetCompanyNames();
    // -1 when there is no company of that name.
    static int GetCompanyId(const QString& name);
    // Empty when the company gave no odds for the issue.
    static QString GetOddsText(const QString& issue, const QString& companyName);

    // The statistics columns of the odds table, as the odds routines keep them (TEuroBet): the
    // rows that lack them, or every row. True when some row was done.
    static bool UpdateMissingStats(bool* cancelled = nullptr);
    static bool UpdateAllStats(bool* cancelled = nullptr);
};
