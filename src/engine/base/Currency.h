#pragma once

// Fixed-point money and odds: the value times 10000 in a 64-bit integer. Every result is rounded
// to the nearest 1/10000 with ties to even; products and quotients go through 128-bit
// intermediates, and a result outside the range saturates at the largest (or smallest) value.
// Text is read and written with "." as the decimal separator, whatever the locale.

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

class Currency
{
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // 922337203685477.5807
    static constexpr Currency max()
    {
        return fromRaw(std::numeric_limits<int64_t>::max());
    }
    static constexpr Currency min()
    {
        return fromRaw(std::numeric_limits<int64_t>::min());
    }
    static constexpr Currency one()
    {
        return fromRaw(Scale);
    }
    static Currency fromInt(int64_t value);
    // Rounded half to even; NaN gives 0, values beyond the range saturate.
    static Currency fromDouble(double value);
    // A decimal number: optional blanks around it, an optional sign, digits with an optional "."
    // fraction and an optional exponent ("1.5", "-.25", "2E3"). Digits beyond 1/10000 are rounded
    // half to even. Nothing for any other text or a value outside the range.
    static std::optional<Currency> parse(QStringView text);

    constexpr int64_t raw() const
    {
        return m_raw;
    }
    double toDouble() const
    {
        return double(m_raw) / double(Scale);
    }
    constexpr bool isZero() const
    {
        return m_raw == 0;
    }
    // Rounded half to even to a whole number.
    int64_t round() const;

    // The exact value with no trailing zeros: "1.5", "0", "-0.0001".
    QString toString() const;
    // Fixed decimals (0 to 4), rounded half away from zero as printed figures are: "1.50".
    QString toString(int decimals) const;

    // Products and quotients rounded to 1/10000; false when the exact result leaves the range
    // (or on division by zero), with out saturated.
    static bool mulChecked(Currency a, Currency b, Currency& out)
    {
        // Most products of odds fit in 64 bits; only the others take the 128-bit road.
        int64_t p = 0;
        if (__builtin_mul_overflow(a.m_raw, b.m_raw, &p)) {
            return mulWide(a, b, out);
        }
        int64_t q = p / Scale;
        const int64_t r = p % Scale;
        const int64_t twice = r < 0 ? -2 * r : 2 * r;
        if (twice > Scale || (twice == Scale && (q & 1) != 0)) {
            q += p < 0 ? -1 : 1;
        }
        out = fromRaw(q);
        return true;
    }
    // A running product of odds: max() once a step left the range, and it stays max().
    static Currency mulOrMax(Currency p, Currency factor)
    {
        Currency r;
        if (p == max() || !mulChecked(p, factor, r)) {
            return max();
        }
        return r;
    }
    static bool divChecked(Currency a, Currency b, Currency& out);

    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator-(Currency a);
    friend Currency operator*(Currency a, Currency b);
    // Division by zero gives the largest value of the dividend's sign (0 for 0 / 0).
    friend Currency operator/(Currency a, Currency b);
    friend Currency operator*(Currency a, int64_t n);
    // An average: the sum divided by a count. Division by zero as above.
    friend Currency operator/(Currency a, int64_t n);

    Currency& operator+=(Currency b)
    {
        return *this = *this + b;
    }
    Currency& operator-=(Currency b)
    {
        return *this = *this - b;
    }
    Currency& operator*=(Currency b)
    {
        return *this = *this * b;
    }

private:
    static bool mulWide(Currency a, Currency b, Currency& out);

    int64_t m_raw = 0;
};

namespace CurrencyMath {

    // n / d rounded to the nearest integer, ties to even; d must not be 0.
    __int128 divRoundHalfEven(__int128 n, __int128 d);
    // The value, or the nearest end of the 64-bit range; saturated tells whether it was outside.
    int64_t saturate(__int128 v, bool* saturated = nullptr);

} // namespace CurrencyMath
