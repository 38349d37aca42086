#pragma once

// The rules of the result list's commands that need no window: which page a paging command goes to,
// replacing one record with its counts kept right, the clipboard text of selected rows and the
// start bet of a shrink.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class TChipStream;

class TResultEdit
{
public:
    TResultEdit() = delete;

    // The page a paging command shows: tag 0 the typed page, 1 and -1 the one after or before it,
    // kept within 1..pageCount (1 when there are no pages). Nothing when the text is no number.
    static std::optional<int> TargetPage(const QString& typed, int tag, int64_t pageCount);
    // The page that holds record index (0-based).
    static int PageOfRecord(int64_t index);

    // Replaces record index by the bet text: TotalBets follows the difference of the bets, and
    // CompoundCount loses the old record and gains the new one when they are compounds. False, the
    // list unchanged, outside the list, for a text that holds no bet or when the total would not fit.
    static bool ReplaceRecord(TChipStream& list, int index, const QString& text, QString* error);

    // The bet texts of selected rows (top to bottom as given), bottom row first, each ended by CR LF.
    static QString CopyText(const QStringList& topToBottom);

    // The first record that is exactly the bet text, for the start of a shrink; 0 when none is.
    static int FindRecord(const TChipStream& list, const QString& betText);
};
