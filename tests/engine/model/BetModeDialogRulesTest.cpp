/*
 * Checks three small rules for bet dialogs: parsing a condition of the form code:min-max, drawing
 * a mask of nine matches out of fourteen, and reading an offset from 0 to 14. The parsers return
 * an optional, and an empty one means the text was refused. The random draw takes its generator
 * from the caller, so a fixed seed repeats the same masks in each run.
 */
#include <QRandomGenerator>
#include <QSet>

#include "engine/model/ColdCondition.h"
#include "engine/model/HitOffset.h"
#include "engine/model/MatchMaskPick.h"

#include <gtest/gtest.h>

TEST(ColdCondition, ReadsTheBetAndTheBoundsAndWritesThemBack)
{
    const QString text = QStringLiteral("0(013)3(01)31(03)10(013)1(03)33:1-3");
    const std::optional<TColdCondition> c = TColdCondition::Parse(QStringLiteral("  ") + text + u' ');
    // Must stop the test here, because the lines below dereference the optional.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->code, QStringLiteral("0(013)3(01)31(03)10(013)1(03)33"));
    EXPECT_EQ(c->min, QStringLiteral("1"));
    EXPECT_EQ(c->max, QStringLiteral("3"));
    EXPECT_EQ(c->ToText(), text);
}

TEST(ColdCondition, TheColonMustFollowFourteenCharacters)
{
    // The colon at the 13th character: refused; at the 14th: taken.
    EXPECT_FALSE(TColdCondition::Parse(QStringLiteral("333333333333:0-2")));
    // The position counts characters, not matches: 13 single outcomes pass here, and the leading
    // space is gone from the code.
    EXPECT_EQ(TColdCondition::Parse(QStringLiteral(" 3333333333333:0-2"))->code, QStringLiteral("3333333333333"));
    EXPECT_FALSE(TColdCondition::Parse(QStringLiteral("0-2")));
    EXPECT_EQ(TColdCondition::Parse(QStringLiteral("33333333333333:0-2")),
              (TColdCondition{QStringLiteral("33333333333333"), QStringLiteral("0"), QStringLiteral("2")}));
    // Without "-" the whole rest is the minimum; the maximum is cut to 10 characters.
    EXPECT_EQ(TColdCondition::Parse(QStringLiteral("33333333333333:5")),
              (TColdCondition{QStringLiteral("33333333333333"), QStringLiteral("5"), QString()}));
    EXPECT_EQ(TColdCondition::Parse(QStringLiteral("33333333333333:1-123456789012"))->max,
              QStringLiteral("1234567890"));
}

TEST(MatchMaskPick, RandomNineAlwaysHoldsNineMatches)
{
    EXPECT_EQ(TMatchMaskPick::First9(), QStringLiteral("YYYYYYYYYnnnnn"));
    // Nine of fourteen matches can be picked in 2002 ways. An even draw of 2000 masks would give
    // roughly 1260 different ones, so the bound of 500 below leaves a wide margin.
    QRandomGenerator rng(20240601);
    QSet<QString> seen;
    for (int k = 0; k < 2000; ++k) {
        const QString mask = TMatchMaskPick::Random9(rng);
        ASSERT_EQ(mask.size(), 14);
        EXPECT_EQ(mask.count(u'Y'), 9) << mask.toStdString();
        EXPECT_EQ(mask.count(u'n'), 5) << mask.toStdString();
        seen.insert(mask);
    }
    // Every position can be left out, the first and the last among them.
    EXPECT_GT(seen.size(), 500);
    bool firstOut = false;
    bool lastOut = false;
    for (const QString& mask : seen) {
        firstOut = firstOut || mask.front() == u'n';
        lastOut = lastOut || mask.back() == u'n';
    }
    EXPECT_TRUE(firstOut);
    EXPECT_TRUE(lastOut);
}

TEST(HitOffset, ReadsZeroToFourteenWithALeadingZero)
{
    struct Case
    {
        const char* text;
        // The amount in ten-thousandths, so 2.5 is 25000 and 14.0001 lies one unit above the limit
        // of 140000. No value means the text is refused, while an empty text reads as 0.
        std::optional<int64_t> raw;
    };
    const Case cases[] = {{"", 0},
                          {"2.5", 25000},
                          {".5", 5000},
                          {"14", 140000},
                          {"14.0001", std::nullopt},
                          {"14.5", std::nullopt},
                          {"15", std::nullopt},
                          {"abc", std::nullopt},
                          {"1.2.3", std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<Currency> v = THitOffset::Read(QString::fromUtf8(c.text));
        // Once both sides agree on having a value, c.raw can be dereferenced whenever v is set.
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(v->raw(), *c.raw) << c.text;
        }
    }
}
