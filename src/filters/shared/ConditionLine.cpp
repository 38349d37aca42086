/*
 * Small stateless readers for the pieces of a condition line, used by kinds that compile their
 * lines into numbers and bits, together with the integer rounding.
 */
#include "filters/shared/ConditionLine.h"

#include <algorithm>

#include "engine/filter/SupFilter.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"

QChar TConditionLine::TakeActionPrefix(QStringView& line)
{
    // Any first character counts as the letter; the caller decides what it means.
    if (line.size() < 2 || line[1] != u'|') {
        return QChar();
    }
    const QChar letter = line[0];
    line = line.mid(2);
    return letter;
}

bool TConditionLine::ParseRange(QStringView text, int& min, int& max)
{
    const qsizetype tilde = text.indexOf(u'~');
    if (tilde < 0) {
        return false;
    }
    int lo = 0;
    int hi = 0;
    // Both numbers go into locals first, so min and max keep their old values when either fails.
    // Their order is not checked: "6~2" is accepted.
    if (!TFilter::ParseDecimal(text.left(tilde), lo) || !TFilter::ParseDecimal(text.mid(tilde + 1, 10), hi)) {
        return false;
    }
    min = lo;
    max = hi;
    return true;
}

QString TConditionLine::RangeText(int min, int max)
{
    return QString::number(min) + u'~' + QString::number(max);
}

uint32_t TConditionLine::MaskBits(QStringView mask)
{
    uint32_t bits = 0;
    const qsizetype n = std::min<qsizetype>(mask.size(), CurLotDef::MatchCount);
    for (qsizetype k = 0; k < n; ++k) {
        if (mask[k] == u'Y') {
            bits |= 1u << k;
        }
    }
    return bits;
}

int TConditionLine::MaskCount(QStringView mask)
{
    return PackedLine::countMatches(MaskBits(mask));
}

int64_t TConditionLine::RoundHalfEven(int64_t num, int64_t den)
{
    int64_t q = num / den;
    int64_t r = num % den;
    // Floor division first, so the remainder lies in 0 .. den - 1.
    if (r < 0) {
        r += den;
        --q;
    }
    // A tie goes to the even neighbour: 5/2 stays 2 and 7/2 becomes 4. For -5/2 the floor step
    // gives q -3 and r 1, and the tie then raises q to -2.
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) {
        ++q;
    }
    return q;
}
