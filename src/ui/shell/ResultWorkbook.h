#pragma once

// The result list as a worksheet (.xlsx): a merged head of seven rows, the heads of row 8, then one
// row per bet with its serial number and one cell per match, single bets first, then compounds
// numbered on from them.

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
};

// Writes the workbook; false with the reason when the file cannot be written.
bool WriteResultWorkbook(const QString& fileName, const TResultWorkbook& data, QString* error);
