#pragma once

// Reading the parts that condition lines of several kinds share: the action prefix "K|"/"D|",
// a range "min~max", 14-character match masks, and the rounding the line builders use.

#include <QChar>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>

#include "engine/filter/SupFilter.h"

class TConditionLine
{
public:
    TConditionLine() = delete;

    // An action prefix is a letter followed by "|" as the second character. Takes it off the line
    // and returns the letter; returns a null character, leaving the line alone, when there is none.
    static QChar TakeActionPrefix(QStringView& line);
    // The prefix letter of a line that deletes: "D" in either case.
    static bool IsDeleteLetter(QChar letter)
    {
        return letter == u'D' || letter == u'd';
    }
    // "min~max" as the kinds read it: the text before the first "~" and at most 10 characters after
    // it, each a decimal integer. False when either does not convert or "~" is missing.
    static bool ParseRange(QStringView text, int& min, int& max);
    static QString RangeText(int min, int max);
    // The match bits of a mask: bit k for a "Y" (upper case only) at character k, for the first 14
    // characters; characters that are missing count as "n".
    static uint32_t MaskBits(QStringView mask);
    // The number of "Y" among the first 14 characters.
    static int MaskCount(QStringView mask);
    // The smallest error count at which the filter's IsOverTolerance holds: where a kind that stops
    // early stops counting. Read at every test, since CountRawErrors opens the range for one call.
    static int64_t StopAt(const TSupFilter& filter)
    {
        return filter.TolEnabled ? std::max<int64_t>(1, int64_t(filter.TolMax) + 1) : 1;
    }
    // num / den rounded to the nearest integer, halves to the even one; den above 0.
    static int64_t RoundHalfEven(int64_t num, int64_t den);
};
