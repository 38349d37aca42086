#pragma once

// The prize query: every record of a bet list split into its single bets, each bet's hits against
// a result counted, and the bets whose hit count is that of an enabled prize level collected with
// their level, with counts and winnings per level. Money is counted in whole yuan in 64 bits.

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/model/ChipTypes.h"

class TChipStreamBase;

struct TWinMod
{
    QString Name;
    // 1-based.
    int Level = 0;
    // The hit count this level stands for.
    int Hits = 0;
    QString HitsText;
    QString Memo;
    // Prize amount in yuan.
    int64_t Bonus = 0;
    bool Enabled = false;
    int64_t Count = 0;
};
using TArrWinMod = std::vector<TWinMod>;

struct TBonusItem
{
    // 1-based number of the record in the list.
    int Serial = 0;
    TBinChipF Bet{};
    TBinChipF Source{};
    int LevelIndex = 0;
};
using TArrBonus = std::vector<TBonusItem>;

class TShotQuery
{
public:
    TShotQuery() = delete;

    // The 15 levels, 14 hits down to 0: "一等奖", "二等奖", then "中 n 场".
    static TArrWinMod DefaultLevels();
    // Levels whose index lies between those of the two hit counts are enabled, their counts reset;
    // the first three take the three prize amounts.
    static void PrepareLevels(TArrWinMod& levels, int hitsA, int hitsB, int64_t bonus1, int64_t bonus2, int64_t bonus3);
    // The query; false when stopped (found then holds what was found so far, unsorted).
    static bool Run(const TChipStreamBase& list, const TBinChipF& code, TArrWinMod& levels, TArrBonus& found);
    // By level index, then serial; stable.
    static void SortFound(TArrBonus& found);
    // "本次查询结果如下：…奖金合计：X 元 " or "本次查询没有找到…".
    static QString Message(const TArrWinMod& levels);
    // The CSV text: a head line and one line per found bet, CR LF ended.
    static QString ExportText(const TArrBonus& found, const TArrWinMod& levels);
    // The found bets' texts, one a line.
    static QString ExportBetsText(const TArrBonus& found);
    // The file name with the extension of the filter (1 "txt", 2 "csv", else "txt") appended
    // unless it already ends with it, in any letter case.
    static QString WithExtension(const QString& fileName, int filterIndex);
};
