#pragma once

// The result list as a worksheet (.xlsx): a merged head of seven rows, the heads of row 8, then one
// row per bet with its serial number and one cell per match, single bets first, then compounds
// numbered on from them. A list longer than a worksheet's rows fills several worksheets.

#include <QDateTime>
#include <QString>
#include <QStringList>

struct TResultWorkbook
{
    QString LotName;
    QString Issue;
    QString ChipText;
    QDateTime Time;
    // Single bets as compact texts of 14 characters.
    QStringList Singles;
    // Compounds as compact texts; their matches are split with the bet model's item rule.
    QStringList Compounds;
    // Bets a worksheet takes below its head: Excel's 1,048,576 rows less the 8 of the head. A
    // longer list goes on in further worksheets, each with the head, the numbers counting on.
    int BetsPerSheet = 1048576 - 8;
};

// The longest text a cell holds.
inline constexpr int WorkbookCellChars = 32767;

// Writes the workbook; false with the reason when the file cannot be written or a head line is
// longer than a cell holds. Every write is checked: a workbook that lacks anything is not kept.
bool WriteResultWorkbook(const QString& fileName, const TResultWorkbook& data, QString* error);
