/*
 * Checks the conversion between the input fields of odds conditions and the settings text of the
 * odds filters. Building a text validates the fields and gives an empty string and a message when
 * one is wrong; reading splits the text again, and a round trip has to return equal fields. Flat
 * holds 14 matches of three odds, each value followed by "#", and odds text of this form is also
 * made from a JSON match list.
 */
#include "filters/shared/OddsConditionText.h"

#include <QJsonDocument>

#include "OddsMediaTestUtil.h"
#include "engine/filter/SupFilter.h"

#include <gtest/gtest.h>

using namespace OddsMediaTest;

namespace {

    // JSON that does not parse becomes an empty array without a message, so a typing mistake in a
    // list would show up as zero odds for all 14 matches.
    QJsonArray matches(const char* json)
    {
        return QJsonDocument::fromJson(QByteArray(json)).array();
    }

} // namespace

TEST(OddsConditionText, OnlyNumbersAreOdds)
{
    EXPECT_TRUE(TOddsConditionText::IsComplete(Flat));
    EXPECT_TRUE(TOddsConditionText::IsComplete(typicalOddsText()));
    // A value such as 2.00# takes five characters, so mid(15) drops the first match and mid(5) the
    // first value. A "-" counts as a value given, an empty place does not.
    EXPECT_TRUE(TOddsConditionText::IsComplete("-#-#-#" + Flat.mid(15)));
    const std::vector<std::pair<const char*, QString>> incomplete = {
        {"an empty first value", "#" + Flat.mid(5)},
        {"an empty value inside", Flat.left(10) + "#" + Flat.mid(10)},
        {"41 values", Flat.mid(5)},
        {"text after the last value", Flat + "1.5"},
        {"a value with a comma", "2.00,PLH:0~0#" + Flat.mid(5)},
        {"a negative value", "-2.00#" + Flat.mid(5)},
        {"a word", "abc#" + Flat.mid(5)},
    };
    for (const auto& [what, text] : incomplete) {
        EXPECT_FALSE(TOddsConditionText::IsComplete(text)) << what;
    }
    // Two decimals are the least, not the limit: 2.5 is filled up to 2.50, while 1.234 keeps its
    // third.
    EXPECT_EQ(TOddsConditionText::NumberText(u" 2.5 "), QStringLiteral("2.50"));
    EXPECT_EQ(TOddsConditionText::NumberText(u"1.234"), QStringLiteral("1.234"));
    EXPECT_EQ(TOddsConditionText::NumberText(u"1e3"), QString());
}

TEST(OddsConditionText, TheWinLoseOddsCondition)
{
    TEuroBetCondition c;
    c.OddsText = Flat;
    QString error;
    EXPECT_EQ(TOddsConditionText::EuroBetText(c, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，请至少选择一个过滤条件！"));

    c.SumEnabled = true;
    c.SumMin = QStringLiteral(" ");
    EXPECT_EQ(TOddsConditionText::EuroBetText(c, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，请正确设置赔率和范围！"));
    // The bound goes into a text split at commas, so this one would bring in a PL1 part that was
    // not selected.
    c.SumMin = QStringLiteral("25.0,PL1:YYYYYYYYYYYYYYY");
    EXPECT_EQ(TOddsConditionText::EuroBetText(c, &error), QString());

    // A sum range with its minimum above its maximum.
    c.SumMin = QStringLiteral("35.5");
    EXPECT_EQ(TOddsConditionText::EuroBetText(c, &error), QString());
    EXPECT_EQ(error, QStringLiteral("赔率和的最小值（35.5）大于最大值（35.0），请重新设置！"));

    // Blanks around a bound are dropped in the text. That is why SumMin is set to 25.0 before it
    // is compared with what was read back.
    c.SumMin = QStringLiteral(" 25.0 ");
    c.ShotEnabled[2] = true;
    // The first index is the choice and the second the count: Shots[2] is written as PL3, and
    // counts 0 and 14 are the first and last of its 15 flags.
    c.Shots[2][0] = true;
    c.Shots[2][14] = true;
    const QString text = TOddsConditionText::EuroBetText(c, &error);
    EXPECT_EQ(text, Flat + ",PLH:25.0~35.0,PL3:YnnnnnnnnnnnnnY");

    TEuroBetCondition back;
    ASSERT_TRUE(TOddsConditionText::ReadEuroBetText(text, back));
    c.SumMin = QStringLiteral("25.0");
    EXPECT_EQ(back, c);

    c.OddsText = Flat.left(10) + "#" + Flat.mid(10);
    EXPECT_EQ(TOddsConditionText::EuroBetText(c, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，请输入完整的胜负赔率数据！"));

    // Keys in lower case are not read; a comma before the 14th character reads nothing.
    TEuroBetCondition lower;
    ASSERT_TRUE(TOddsConditionText::ReadEuroBetText(Flat + ",pl1:YYYYYYYYYYYYYYY", lower));
    EXPECT_FALSE(lower.ShotEnabled[0]);
    TEuroBetCondition untouched;
    EXPECT_FALSE(TOddsConditionText::ReadEuroBetText(u"2.00#3,PL1:Y", untouched));
    EXPECT_EQ(untouched, TEuroBetCondition());
}

TEST(OddsConditionText, TheGroupOddsCondition)
{
    TOddsGroupLine line;
    line.Item = QStringLiteral("赔率和");
    line.Group = QStringLiteral("nnnnnnnnnnnnnn");
    QString error;
    EXPECT_EQ(TOddsConditionText::GroupLine(line, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，请至少选择一个以上场次！"));
    line.Group = QStringLiteral("YYYYYYYnnnnnnn");
    line.Min = QString();
    EXPECT_EQ(TOddsConditionText::GroupLine(line, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，请正确设置赔率和范围！"));
    line.Min = QStringLiteral("14.2");
    line.Max = QStringLiteral("10.5");
    EXPECT_EQ(TOddsConditionText::GroupLine(line, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，最小值不能大于最大值！"));
    // 14.2 to 20 would be a valid range. The refusal is due to ":YYY", which would add a field to
    // a line split at colons.
    line.Max = QStringLiteral("20:YYY");
    EXPECT_EQ(TOddsConditionText::GroupLine(line, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，请正确设置赔率和范围！"));

    line.Min = QStringLiteral("10.5");
    line.Max = QStringLiteral("14.2");
    line.Delete = true;
    const QString text = TOddsConditionText::GroupLine(line, &error);
    // Delete chooses the prefix, D when it is set and K otherwise.
    EXPECT_EQ(text, QStringLiteral("D|赔率和:YYYYYYYnnnnnnn:10.5~14.2"));
    TOddsGroupLine back;
    ASSERT_TRUE(TOddsConditionText::ReadGroupLine(text, back));
    EXPECT_EQ(back, line);
    EXPECT_FALSE(TOddsConditionText::ReadGroupLine(u":x", back));
    EXPECT_EQ(TOddsConditionText::GroupItems().size(), 10);
    EXPECT_EQ(TOddsConditionText::GroupItems().last(), QStringLiteral("概率积"));

    const QString condition =
        TOddsConditionText::GroupConditionText(Flat, {text, "K|首赔均值:YYYYYYYYYYYYYY:1~2"}, &error);
    // A semicolon parts the odds from the lines, and each line ends in CR LF, the last one too.
    EXPECT_EQ(condition, Flat + ";" + text + "\r\nK|首赔均值:YYYYYYYYYYYYYY:1~2\r\n");
    QString odds;
    QStringList lines;
    TOddsConditionText::ReadGroupConditionText(TSupFilter::EncodeSettings(condition), odds, lines);
    EXPECT_EQ(odds, Flat);
    EXPECT_EQ(lines, QStringList({text, "K|首赔均值:YYYYYYYYYYYYYY:1~2"}));
    EXPECT_EQ(TOddsConditionText::GroupConditionText("#" + Flat.mid(5), {text}, &error), QString());
    EXPECT_EQ(error, QStringLiteral("对不起，请输入完整的胜负赔率数据！"));
}

TEST(OddsConditionText, SpValuesOfTheMatchList)
{
    const QJsonArray list = matches(R"([
        {"sp": {"spf": [2.1, "3.20", 3.4]}},
        {"rq": true, "sp": {"spf": [1.3, 4.5, 8], "rsp": [2.05, 3.3, 3.15]}},
        {"sp": {"spf": ["x", 1, 2]}},
        {"sp": {"spf": [1, 2]}},
        {"sp": {"spf": [1.5, -2, 3]}},
        {"sp": {"spf": ["1,5", 2, 3]}},
        {}
    ])");
    const QString zeros = QStringLiteral("0.00#0.00#0.00#");
    // Five listed matches cannot be used and seven are missing to make 14. One bad value sets all
    // three odds of its match to zero.
    const QString tail = zeros.repeated(5) + zeros.repeated(7);
    EXPECT_EQ(TOddsConditionText::SpOddsText(list, false), QStringLiteral("2.10#3.20#3.40#1.30#4.50#8.00#") + tail);
    // The group SP odds take a handicap match's values from "rsp".
    EXPECT_EQ(TOddsConditionText::SpOddsText(list, true), QStringLiteral("2.10#3.20#3.40#2.05#3.30#3.15#") + tail);
    EXPECT_EQ(TOddsConditionText::SpOddsText(QJsonArray(), false), zeros.repeated(14));
    // Zero odds count as complete, so gaps in the match list do not make the text incomplete.
    EXPECT_TRUE(TOddsConditionText::IsComplete(TOddsConditionText::SpOddsText(list, true)));
}
