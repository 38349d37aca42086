/*
 * Turns a bet file into text lines through a bet stream, and brings short texts to full match
 * length for use in condition lines.
 */
#include "filters/shared/BetFileLines.h"

#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

bool TBetFileLines::Read(const QString& fileName, QStringList& bets, QString* error)
{
    bets.clear();
    TChipStream stream;
    if (!stream.LoadBets(fileName)) {
        if (error) {
            *error = stream.ErrorString();
        }
        return false;
    }
    stream.ToStrings(bets, false);
    return true;
}

QString TBetFileLines::Padded(const QString& text, QChar fill)
{
    // leftJustified does not cut, so a longer text keeps its length.
    return text.trimmed().leftJustified(CurLotDef::MatchCount, fill);
}
