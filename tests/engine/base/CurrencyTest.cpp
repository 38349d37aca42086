/*
 * Pins down the arithmetic of Currency, a fixed-point number held as a 64-bit count of
 * ten-thousandths, so 1.5 is raw 15000. Parsing, products, quotients and round() send ties to the
 * even neighbour, whereas text with fixed decimals rounds ties away from zero. Results beyond the
 * range stop at its ends instead of wrapping, and the checked forms also return false. The cases
 * compare raw values, because a printed figure could hide an error in the last digit.
 */
#include "engine/base/Currency.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

    constexpr int64_t MaxRaw = std::numeric_limits<int64_t>::max();
    constexpr int64_t MinRaw = std::numeric_limits<int64_t>::min();

    // Builds a value straight from its ten-thousandths, bypassing the parser and its rounding.
    Currency raw(int64_t r)
    {
        return Currency::fromRaw(r);
    }

} // namespace

TEST(Currency, ParsesDecimalTextRoundingHalfToEven)
{
    struct Case
    {
        const char* text;
        // No value means that the text must be refused, either as malformed or as out of range.
        std::optional<int64_t> raw;
    };
    // The expected raw value is the number times 10000: "1.5e-2" is 0.015 and gives 150. "0.00025"
    // would be 2.5 and goes to the even 2, while "0.000251" is 2.51 and goes to 3. The range is
    // lopsided, so ...5808 is accepted with a minus sign and refused without one.
    const Case cases[] = {
        {"1.5", 15000},
        {" 3.20 ", 32000},
        {"+6", 60000},
        {"-.25", -2500},
        {"1.", 10000},
        {"2E3", 20000000},
        {"1.5e-2", 150},
        {"0.00005", 0},   // a tie goes to the even 0
        {"0.00015", 2},   // ... and to the even 2
        {"0.00025", 2},   // ... and stays at the even 2
        {"0.000251", 3},  // above the tie
        {"-0.00015", -2}, // the same on the negative side
        {"1.23456", 12346},
        {"0.00004999999999999999999999999999999999999999999999999", 0},
        // A non-zero digit far beyond the kept ones still lifts a tie.
        {"0.00005000000000000000000000000000000000000000000000001", 1},
        {"922337203685477.5807", MaxRaw},
        {"-922337203685477.5808", MinRaw},
        {"922337203685477.5808", std::nullopt},
        {"1e30", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1.2.3", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Currency> v = Currency::parse(QString::fromLatin1(c.text));
        // Asserted rather than expected, since the dereference of c.raw below is valid only when
        // both sides agree on having a value.
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(v->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Currency, ParsingAndFormattingIgnoreTheLocale)
{
    const QLocale saved;
    // German writes the decimal sign as a comma, so code that followed the default locale would
    // accept "1,5" and print "1,50".
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(Currency::parse(u"1.5")->raw(), 15000);
    EXPECT_FALSE(Currency::parse(u"1,5").has_value());
    EXPECT_EQ(raw(15000).toString(2), QStringLiteral("1.50"));
    QLocale::setDefault(saved);
}

TEST(Currency, FormatsExactlyOrToFixedDecimals)
{
    struct Case
    {
        int64_t raw;
        const char* general;
        const char* twoDecimals;
    };
    // Raw -1 rounds to nothing at two decimals and must print without a minus sign. 12350 is
    // 1.235, a tie that goes up to 1.24.
    const Case cases[] = {
        {15000, "1.5", "1.50"},
        {0, "0", "0.00"},
        {-1, "-0.0001", "0.00"},
        {12345, "1.2345", "1.23"},
        {12350, "1.235", "1.24"},    // printed figures round half away from zero
        {-12350, "-1.235", "-1.24"}, // ... on both sides
        {20000000, "2000", "2000.00"},
        {MaxRaw, "922337203685477.5807", "922337203685477.58"},
        {MinRaw, "-922337203685477.5808", "-922337203685477.58"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raw(c.raw).toString(), QString::fromLatin1(c.general)) << c.raw;
        EXPECT_EQ(raw(c.raw).toString(2), QString::fromLatin1(c.twoDecimals)) << c.raw;
    }
    EXPECT_EQ(raw(15000).toString(0), QStringLiteral("2"));
}

TEST(Currency, ProductsRoundHalfToEvenThroughWideIntermediates)
{
    struct Case
    {
        int64_t a;
        int64_t b;
        int64_t product;
    };
    // The product is a x b / 10000: 15000 x 15000 = 225000000, giving 22500, or 1.5 x 1.5 = 2.25.
    // In the last row the intermediate is 10^22, far above the 64-bit limit of about 9.2 x 10^18,
    // although the result fits.
    const Case cases[] = {
        {15000, 15000, 22500},
        {1, 5000, 0},   // 0.00005: tie to even 0
        {3, 5000, 2},   // 0.00015: tie to even 2
        {-3, 5000, -2}, // and on the negative side
        {1, 1, 0},
        // Beyond 64 bits before the division: (10^15 + 1) x 1.5 = 1.5e15 + 1.5 -> ...002 (even).
        {1000000000000001, 15000, 1500000000000002},
        {1000000000000003, 15000, 1500000000000004},
        {100000000000, 100000000000, 1000000000000000000},
    };
    for (const Case& c : cases) {
        Currency out;
        EXPECT_TRUE(Currency::mulChecked(raw(c.a), raw(c.b), out)) << c.a << " x " << c.b;
        EXPECT_EQ(out.raw(), c.product) << c.a << " x " << c.b;
        EXPECT_EQ((raw(c.a) * raw(c.b)).raw(), c.product);
    }
}

TEST(Currency, SaturatesAtTheEndsOfTheRange)
{
    const Currency two = Currency::fromInt(2);
    Currency out;
    // On overflow mulChecked returns false and still writes the nearest end of the range, so the
    // output is usable either way.
    EXPECT_FALSE(Currency::mulChecked(Currency::max(), two, out));
    EXPECT_EQ(out, Currency::max());
    EXPECT_FALSE(Currency::mulChecked(Currency::min(), two, out));
    EXPECT_EQ(out, Currency::min());
    EXPECT_EQ(Currency::max() * -two, Currency::min());
    EXPECT_EQ(Currency::max() + raw(1), Currency::max());
    EXPECT_EQ(Currency::min() - raw(1), Currency::min());
    // The lowest 64-bit value has no positive counterpart, so plain negation would overflow; the
    // result is held at the maximum.
    EXPECT_EQ(-Currency::min(), Currency::max());
    // Scaling by 10000 after a division by only 100 leaves the value about 100 times too large.
    EXPECT_EQ(Currency::fromInt(std::numeric_limits<int64_t>::max() / 100), Currency::max());
    EXPECT_EQ(Currency::max() * int64_t(3), Currency::max());
    EXPECT_EQ(Currency::fromDouble(1e300), Currency::max());
    EXPECT_EQ(Currency::fromDouble(-1e300), Currency::min());
    // NaN has no nearest end of the range and becomes zero.
    EXPECT_EQ(Currency::fromDouble(std::nan("")), Currency());
}

TEST(Currency, QuotientsAndAveragesRoundHalfToEven)
{
    const Currency one = Currency::fromInt(1);
    EXPECT_EQ((one / Currency::fromInt(3)).raw(), 3333);
    EXPECT_EQ((Currency::fromInt(2) / Currency::fromInt(3)).raw(), 6667);
    // 5 / 2 = 2.5 goes to the even 2 and 7 / 2 = 3.5 to the even 4; the signs do not change which
    // neighbour wins.
    EXPECT_EQ((raw(5) / int64_t(2)).raw(), 2);
    EXPECT_EQ((raw(7) / int64_t(2)).raw(), 4);
    EXPECT_EQ((raw(-5) / int64_t(2)).raw(), -2);
    EXPECT_EQ((raw(-7) / int64_t(-2)).raw(), 4);
    // Division by zero does not trap: the sign of the dividend picks the end of the range, and
    // zero by zero gives zero.
    EXPECT_EQ(one / Currency(), Currency::max());
    EXPECT_EQ(-one / int64_t(0), Currency::min());
    EXPECT_EQ(Currency() / int64_t(0), Currency());
    Currency out;
    // Raw 5000 is 0.5, so this division doubles the maximum and overflows.
    EXPECT_FALSE(Currency::divChecked(Currency::max(), raw(5000), out));
    EXPECT_EQ(out, Currency::max());

    EXPECT_EQ(raw(25000).round(), 2);
    EXPECT_EQ(raw(35000).round(), 4);
    EXPECT_EQ(raw(-25000).round(), -2);
    EXPECT_EQ(raw(25001).round(), 3);
    EXPECT_EQ(Currency::fromDouble(1.5).raw(), 15000);
    // Scaled, this is -1234.5678, and the nearest whole count is -1235.
    EXPECT_EQ(Currency::fromDouble(-0.12345678).raw(), -1235);
}
