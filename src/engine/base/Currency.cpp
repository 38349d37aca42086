/*
 * Does decimal arithmetic on integers scaled by 10000, and converts to and from text and doubles.
 * The arithmetic operators widen their operands to 128 bits, so the raw result can't overflow
 * before it is rounded and clamped. divRoundHalfEven does the rounding wherever a division leaves
 * a remainder, and saturate brings the result back to 64 bits. parse does its own rounding on the
 * digit string and never goes through a double. The Currency methods keep no shared state, so
 * calls may come in any order.
 */
#include "engine/base/Currency.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

    constexpr __int128 Int64Max = std::numeric_limits<int64_t>::max();
    constexpr __int128 Int64Min = std::numeric_limits<int64_t>::min();

    // Only these four characters count as blank; a no-break or full-width space makes parse refuse
    // the text.
    bool isBlank(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    }

    // Far beyond any digit count that can still land inside the range.
    constexpr int ExponentLimit = 100000;
    // More significant digits than any value of the range needs; the rest only decide a tie.
    constexpr size_t MaxDigits = 40;

} // namespace

namespace CurrencyMath {

    // Integer division truncates toward zero, so the remainder decides whether q moves one step
    // away from zero. -25 / 10 gives q = -2 and r = -5, a tie with q even, so it stays -2; -35 /
    // 10 gives -3, which is odd, and becomes -4.
    __int128 divRoundHalfEven(__int128 n, __int128 d)
    {
        __int128 q = n / d;
        const __int128 r = n % d;
        if (r != 0) {
            const __int128 twiceR = r < 0 ? -2 * r : 2 * r;
            const __int128 absD = d < 0 ? -d : d;
            if (twiceR > absD || (twiceR == absD && (q & 1) != 0)) {
                // The direction comes from the operands because q may be 0 and carry no sign: -7 /
                // 10 truncates to 0 and must become -1.
                q += ((n < 0) != (d < 0)) ? -1 : 1;
            }
        }
        return q;
    }

    int64_t saturate(__int128 v, bool* saturated)
    {
        const bool out = v > Int64Max || v < Int64Min;
        if (saturated) {
            *saturated = out;
        }
        if (v > Int64Max) {
            return std::numeric_limits<int64_t>::max();
        }
        if (v < Int64Min) {
            return std::numeric_limits<int64_t>::min();
        }
        return int64_t(v);
    }

} // namespace CurrencyMath

Currency Currency::fromInt(int64_t value)
{
    return fromRaw(CurrencyMath::saturate(__int128(value) * Scale));
}

Currency Currency::fromDouble(double value)
{
    if (std::isnan(value)) {
        return Currency();
    }
    // nearbyint follows the current floating-point rounding mode, which is half to even by
    // default.
    const double scaled = std::nearbyint(value * double(Scale));
    // 2^63 is the first double beyond the range; every double below it converts exactly.
    if (scaled >= 9223372036854775808.0) {
        return max();
    }
    // Strictly less, because -2^63 is itself a valid raw value. Both range tests also catch the
    // infinities, so the cast below never sees a value it can't hold.
    if (scaled < -9223372036854775808.0) {
        return min();
    }
    return fromRaw(int64_t(scaled));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text[i])) {
        ++i;
    }
    while (end > i && isBlank(text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The significant digits, without leading zeros, and the power of ten they are scaled by.
    std::string digits;
    int64_t exponent = 0;
    bool anyDigit = false;
    bool inFraction = false;
    // A non-zero digit beyond those kept, for the rounding of a tie.
    bool sticky = false;
    for (; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (digits.empty() && c == u'0') {
                // Leading zeros are not stored, but those after the point still move the scale:
                // "0.05" ends with digits "5" and exponent -2.
                exponent -= inFraction ? 1 : 0;
            } else if (digits.size() < MaxDigits) {
                digits.push_back(char(c));
                exponent -= inFraction ? 1 : 0;
            } else {
                // A dropped whole-number digit still makes the value ten times larger, so the
                // exponent grows; a dropped fraction digit changes only sticky.
                exponent += inFraction ? 0 : 1;
                sticky = sticky || c != u'0';
            }
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        // An exponent mark needs something after it: "1e" and "1e+" are refused.
        if (i == end) {
            return std::nullopt;
        }
        int64_t e = 0;
        for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            // Clamping at each step keeps e from overflowing however many exponent digits follow.
            e = std::min<int64_t>(e * 10 + (text[i].unicode() - u'0'), ExponentLimit);
        }
        exponent += expNegative ? -e : e;
    }
    if (i != end) {
        return std::nullopt;
    }
    if (digits.empty()) {
        return Currency();
    }

    // value = digits x 10^exponent; raw = value x 10^4.
    const int64_t shift = exponent + 4;
    // Counts the leading digits that stay at or above 1/10000. "1.23456" has six digits and
    // exponent -5, so shift is -1 and kept is 5: q becomes 12345 and the digit 6 rounds it up to
    // 12346.
    const int64_t kept = int64_t(digits.size()) + std::min<int64_t>(shift, 0);
    if (kept <= 0) {
        // Below one unit: only more than half a unit rounds up (a tie goes to the even 0).
        if (kept < 0) {
            return Currency();
        }
        // With kept at 0 the first digit is worth tenths of a unit: "0.00005" is an exact tie and
        // gives 0, while "0.000051" gives 1.
        const bool aboveHalf =
            digits[0] > '5' || (digits[0] == '5' && (sticky || digits.find_first_not_of('0', 1) != std::string::npos));
        return fromRaw(aboveHalf ? (negative ? -1 : 1) : 0);
    }
    // The first digit is never zero, so over 20 digits is surely outside the 19-digit range. The
    // bound also keeps q within 128 bits in the loops below; saturate settles the exact limit.
    if (kept + std::max<int64_t>(shift, 0) > 20) {
        return std::nullopt;
    }
    __int128 q = 0;
    for (int64_t k = 0; k < kept; ++k) {
        q = q * 10 + (digits[size_t(k)] - '0');
    }
    for (int64_t k = 0; k < shift; ++k) {
        q *= 10;
    }
    if (kept < int64_t(digits.size())) {
        const char first = digits[size_t(kept)];
        const bool rest = sticky || digits.find_first_not_of('0', size_t(kept) + 1) != std::string::npos;
        // A lone 5 goes to the even neighbour: "1.00005" stays at 10000, "1.00015" goes from 10001
        // to 10002.
        if (first > '5' || (first == '5' && (rest || (q & 1) != 0))) {
            ++q;
        }
    }
    // The sign goes on before the range test, because the negative side reaches one unit further
    // than the positive.
    if (negative) {
        q = -q;
    }
    bool saturated = false;
    const int64_t raw = CurrencyMath::saturate(q, &saturated);
    if (saturated) {
        return std::nullopt;
    }
    return fromRaw(raw);
}

int64_t Currency::round() const
{
    return int64_t(CurrencyMath::divRoundHalfEven(m_raw, Scale));
}

QString Currency::toString() const
{
    // Four decimals drop no digits, so this text is exact and only zeros need to be cut.
    QString s = toString(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) {
            s.chop(1);
        }
        if (s.endsWith(u'.')) {
            s.chop(1);
        }
    }
    return s == QLatin1StringView("-0") ? QStringLiteral("0") : s;
}

QString Currency::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    static constexpr int64_t Pow10[] = {1, 10, 100, 1000, 10000};
    const int64_t drop = Pow10[4 - decimals];
    // Work on the magnitude in 128 bits, so that the smallest value has one too.
    __int128 magnitude = m_raw < 0 ? -__int128(m_raw) : __int128(m_raw);
    // Adding half the divisor rounds the magnitude half up, so both signs round away from zero.
    // With two decimals, raw 12350 gives (12350 + 50) / 100 = 124, printed as "1.24".
    magnitude = (magnitude + drop / 2) / drop;
    const int64_t unit = Pow10[decimals];
    const auto whole = int64_t(magnitude / unit);
    const auto fraction = int64_t(magnitude % unit);
    QString s;
    // A negative value that rounds to zero loses its sign: raw -10 with two decimals prints
    // "0.00".
    if (m_raw < 0 && magnitude != 0) {
        s += u'-';
    }
    s += QString::number(whole);
    if (decimals > 0) {
        // The fraction is padded with zeros to its full width, so 5 hundredths print as ".05" and
        // not ".5".
        s += u'.' + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    }
    return s;
}

bool Currency::mulWide(Currency a, Currency b, Currency& out)
{
    // The product of two raw values carries the scale twice, so one division by Scale restores it.
    const __int128 q = CurrencyMath::divRoundHalfEven(__int128(a.m_raw) * b.m_raw, Scale);
    bool saturated = false;
    out = fromRaw(CurrencyMath::saturate(q, &saturated));
    return !saturated;
}

bool Currency::divChecked(Currency a, Currency b, Currency& out)
{
    if (b.m_raw == 0) {
        out = a.m_raw > 0 ? max() : (a.m_raw < 0 ? min() : Currency());
        return false;
    }
    // Scaling the dividend first keeps four decimals in the quotient: 1 / 3 is 10000 * 10000 /
    // 30000 = 3333, or 0.3333.
    const __int128 q = CurrencyMath::divRoundHalfEven(__int128(a.m_raw) * Scale, b.m_raw);
    bool saturated = false;
    out = fromRaw(CurrencyMath::saturate(q, &saturated));
    return !saturated;
}

Currency operator+(Currency a, Currency b)
{
    return Currency::fromRaw(CurrencyMath::saturate(__int128(a.raw()) + b.raw()));
}

Currency operator-(Currency a, Currency b)
{
    return Currency::fromRaw(CurrencyMath::saturate(__int128(a.raw()) - b.raw()));
}

Currency operator-(Currency a)
{
    // The smallest value has no positive counterpart in 64 bits; its negation saturates at max().
    return Currency::fromRaw(CurrencyMath::saturate(-__int128(a.raw())));
}

Currency operator*(Currency a, Currency b)
{
    Currency r;
    // The flag can be ignored because out holds the saturated value when the call returns false.
    Currency::mulChecked(a, b, r);
    return r;
}

Currency operator/(Currency a, Currency b)
{
    Currency r;
    Currency::divChecked(a, b, r);
    return r;
}

Currency operator*(Currency a, int64_t n)
{
    // n is a plain count without a scale, so no division or rounding follows.
    return Currency::fromRaw(CurrencyMath::saturate(__int128(a.raw()) * n));
}

Currency operator/(Currency a, int64_t n)
{
    if (n == 0) {
        return a.raw() > 0 ? Currency::max() : (a.raw() < 0 ? Currency::min() : Currency());
    }
    // Saturation matters for one case here: min() divided by -1 is one unit above max().
    return Currency::fromRaw(CurrencyMath::saturate(CurrencyMath::divRoundHalfEven(a.raw(), n)));
}
