#pragma once

// The bets of a bet file as compact texts, one per record, for the editors that import a file's
// bets as condition lines. Any file the bet streams read: ".txt", ".zc", ".zsm", binary.

#include <QString>
#include <QStringList>

class TBetFileLines
{
public:
    TBetFileLines() = delete;

    // False, with bets emptied and the reason in error, when the file cannot be read.
    static bool Read(const QString& fileName, QStringList& bets, QString* error);
    // Each text trimmed and padded with fill to 14 characters.
    static QString Padded(const QString& text, QChar fill);
};
