#pragma once

// Bet model and codec: conversions between the compact bet text, the comma text, the plain bet
// string, the 14-byte mask line and the 14-byte digit bet.
//
// Both classes are libraries of static functions and are never instantiated. TAChipFuncBase holds
// the few rules that do not depend on the game; TAChipFunc holds the rules of this game. No
// function raises or asserts on malformed input: parsers skip or repeat as documented.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "engine/model/ChipTypes.h"

class TAChipFuncBase
{
public:
    TAChipFuncBase() = delete;

    // F[i] := bit (14 - i) of value, i = 0..14.
    static TArrFlag IntToFlags(uint32_t value);
    // A text holding "," is comma text, anything else compact text. Unreached positions keep M.
    static void TextToMasks(QStringView text, TBinChipF& m);
    static void TextToMasks(QByteArrayView text, TBinChipF& m);
    static QString MasksToText(const TBinChipF& m);

    static int BitCount(uint32_t value);
    static QString CompactToCommaText(QStringView text);
    static QString CommaToCompactText(QStringView text);
    static QString JoinTexts(QStringView a, QStringView b);
    // False for a blank text; else A is the part before the first "+", B up to 500 characters after it.
    static bool SplitTexts(QStringView s, QString& a, QString& b);
    // First character most significant; "1" and "Y" set a bit.
    static int FlagStrToBits(QStringView s);
};

class TAChipFunc : public TAChipFuncBase
{
public:
    TAChipFunc() = delete;

    static TBinChipF ClearMasks();
    // The masks of a compact or comma text, positions beyond it cleared.
    static TBinChipF TextMasks(QStringView text);
    // At most 14 characters are converted; bytes beyond the text keep their content.
    static void StrToDigits(QStringView s, TBinChipD& d);
    static QString DigitsToStr(const TBinChipD& d);

    static QString MasksToCompact(const TBinChipF& m);
    // Positions the parse does not reach keep their previous content.
    static void CompactToMasks(QStringView text, TBinChipF& m);
    static void CompactToMasks(QByteArrayView text, TBinChipF& m);
    static QString MasksToCommaText(const TBinChipF& m);
    static void CommaTextToMasks(QStringView text, TBinChipF& m);
    static void CommaTextToMasks(QByteArrayView text, TBinChipF& m);

    static TBinChipD MasksToDigits(const TBinChipF& m);
    static TBinChipF DigitsToMasks(const TBinChipD& d);

    static TStrArrayChip TextToStrArray(QStringView text);
    static QStringList TextToLines(QStringView text);

    // Product of the bit counts of the non-zero bytes (14 zero bytes count 1).
    static int64_t BetCount(const TBinChipF& m);
    // Product of the lengths of the trimmed comma items.
    static int64_t TextBetCount(QStringView text);
    static QString MasksSummary(const TBinChipF& m);
    static QString TextSummary(QStringView text);
    // True when a bet text (compact or comma form) picks at least one outcome ("0", "1", "3" or
    // "*"); a text of "#" only is no bet at all, although TextBetCount counts it 1.
    static bool HasOutcome(QStringView text);
    // TextSummary of a bet entry: an entry without any outcome reads "共 0 注".
    static QString EntrySummary(QStringView text);

    static TBinChipF FillAllMasks();
    static void CommaTextToSameMasks(QStringView text, TBinChipF& m);
    static TBinChipF OrMasks(const TBinChipF& a, const TBinChipF& b);
    // A's outcomes that B lacks.
    static TBinChipF SubtractMasks(const TBinChipF& a, const TBinChipF& b);
    static TBinChipF AndMasks(const TBinChipF& a, const TBinChipF& b);
    static TStrArrayChip MissingOutcomes(const TStrArrayChip& items, bool includeEmpty);
    // The comma text with the outcomes of each match in the order the entry lists them (its first
    // choice first), followed by the outcomes the entry lacks in their own order; a match the entry
    // does not reach keeps its order.
    static QString OrderLikeEntry(QStringView commaText, QStringView entryText);
    static QString FirstChoices(QStringView text);
    static QString OtherChoices(QStringView text);
    // Empty when the compact text is valid; otherwise the message to show. A valid text has sound
    // groups and at most 14 items, and parses to exactly the outcomes its items name.
    static QString CheckText(QStringView text, int matchCount);
    static QString ApplyMatchMask(QStringView text, QStringView flags);

    static TBinChipF BetStrToMasks(QStringView s);
    static QString MaskToCommaItem(uint8_t mask);
    static QString MaskToCompactItem(uint8_t mask);
    static uint8_t MaskToDigit(uint8_t mask);
    static TBinChipF XorMasks(const TBinChipF& a, const TBinChipF& b, bool includeEmpty);
    static bool IsSingleMask(uint8_t mask);
    static uint8_t MasksUnion(const TBinChipF& m);
    static uint8_t FirstMaskOfText(QStringView text);
    static uint8_t DigitStrToBits(QStringView s);
    static TBinChipF WidenOddEven(const TBinChipF& m);
    static TBinChipF WidenBigSmall(const TBinChipF& m);
    static QString DigitsToBigSmallStr(const TBinChipD& d);
    static QString DigitsToOddEvenStr(const TBinChipD& d);
    static TBinChipD CopyKeepSkips(const TBinChipD& d, const TBinChipD& ref);
    static TBinChipF BetListToMasks(QStringView text, QStringView flags);
    static bool IsBetStr(QStringView s);
};
