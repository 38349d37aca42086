#pragma once

// The text rules of the bet-entry controls: the cleaning of bet-code edits, the input dialog's
// conversion of digit groups into a bet text and its key rule, and the odds grid's odds text.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

class TBetEntryText
{
public:
    TBetEntryText() = delete;

    // The trimmed text without any character other than "0", "1", "3", "#" and "*", cut to 14.
    static QString CleanCode(QStringView text);

    // Groups end at a blank, ",", "-" or "_" (and at the end): an empty group gives "#", 2 to 4
    // characters are bracketed, anything else stays as it is. "310,,3" gives "(310)#3".
    static QString DigitsToBracketText(QStringView text);
    static int GetNumOfChar(QChar c, QStringView text);

    enum class InputKey
    {
        Pass,
        // The key is typed as ",".
        Comma,
        // The key confirms the dialog.
        Confirm,
        Swallow,
    };
    // What a character key does in the input dialog's edit: Ctrl+C, V, W, X (3, 22, 23, 24) and
    // Backspace pass, as do "#", "(", ")", "*", "0", "1", "3"; Enter, blank, ",", "-", "_" type a
    // comma while the text holds fewer than commaLimit commas and confirm once it holds that many.
    static InputKey InputKeyAction(QChar key, QStringView editText, int commaLimit);

    // Every cell trimmed and followed by "#".
    static QString CellsToOddsText(const QStringList& cells);
    // Cell k takes the text up to the next "#"; once no "#" remains, the rest stay empty (a last
    // value without "#" is dropped).
    static QStringList OddsTextToCells(QStringView text, int cellCount);
};
