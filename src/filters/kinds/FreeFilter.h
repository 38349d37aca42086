#pragma once

// "定位过滤": positional patterns of 14 characters "3", "1", "0" or "*" (any outcome); a line
// "D|pattern" deletes the bets that match it, "K|pattern" keeps only those. A line without the
// prefix deletes. Besides the filter, the lines its editor makes from a bet file and from every
// drawn result.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"

class TFreeFilter : public TSupFilter
{
public:
    struct TCondition
    {
        QString Pattern;
        bool Delete = true;
    };

    TFreeFilter();

    std::vector<TCondition> Conds;

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    // One item per broken line, or per line when showAll: the line and "匹配" or "不匹配".
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line shorter than 14 characters once trimmed.
    bool Prepare() override;

    // Whether the bet's text matches condition index's pattern: the same length, and at every
    // place the same character or "*" on either side.
    bool Matches(int index, const TBetView& bet) const;

    // "导入文件": prefix + the bet for every bet of exactly 14 characters, cut to the chosen matches
    // (matchMask, "Y" for a chosen match) with "*" for the others. skipped tells whether any other
    // bet was left out; the editor then warns with SinglesOnlyWarning.
    static QStringList
    LinesFromBets(const QStringList& bets, const QString& prefix, const QString& matchMask, bool* skipped);
    // "开奖结果": prefix + every drawn result, trimmed, padded with "*" to 14 characters and cut to
    // the chosen matches like a bet.
    static QStringList LinesFromDraws(const QStringList& results, const QString& prefix, const QString& matchMask);
    static QString SinglesOnlyWarning();

private:
    // The pattern compiled against the bet's packed line: the matches it names must hold exactly
    // the outcome it names ("#" none). A pattern of another length than a bet text never matches.
    struct TRow
    {
        uint64_t care;
        uint64_t want;
        bool possible;
        bool del;
    };

    static bool matches(const TRow& row, const TBetView& bet);
    int countBroken(const TBetView& bet, int64_t stopAt) const;

    std::vector<TRow> m_rows;
};
