#pragma once

// The fixed tables of the drawn results over an issue range: the outcome map, the indicator
// tables, the digit features, the odds and prize tables, and the feature-match table of the
// filter assistant. Each builds the rows that the page template wraps.

#include <QString>

#include "analysis/StatItem.h"

class THisStatTables
{
public:
    THisStatTables() = delete;

    enum TableId
    {
        CodeMap = 2001,
        Counts = 2005,
        Sums = 2006,
        Runs = 2007,
        Others = 2008,
        OddsShots = 2604,
        ProbRank = 2605,
        Bonus = 2606,
        Features = 2633,
    };

    // The rows of the table of the id over the drawn issues from start to end (either order);
    // an id without a table gives no rows. Results are cut to the matches of the match mask
    // (14 "Y"/"n") where the table says so. False with the reason in error when the database
    // could not be read. rows: the number of issues the table shows.
    static bool Build(int id,
                      const QString& start,
                      const QString& end,
                      const QString& matchMask,
                      QString& html,
                      QString* error,
                      int* rows = nullptr);
    // The odds and prize tables, which read the program's own odds row of each drawn issue (the odds
    // typed in the data window) rather than every drawn issue.
    static bool IsOddsTable(int id);

    // Every drawn result of the range against the feature pattern of item 633 (param as read by
    // TStatItem::ParseParam). summary: "共计：n 个开奖结果, 其中有：m 个匹配, 匹配比率为：r%".
    static bool FeatureMatchTable(const QString& start,
                                  const QString& end,
                                  const QString& matchMask,
                                  const TStatParam& param,
                                  QString& html,
                                  QString& summary,
                                  QString* error);
};
