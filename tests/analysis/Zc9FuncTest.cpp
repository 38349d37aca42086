// Conversion of 14-match bets to fewer matches.

#include "analysis/Zc9Func.h"

#include <QDir>

#include <limits>

#include "TestContext.h"
#include "engine/base/Gbk.h"
#include "engine/builder/Chip.h"
#include "engine/model/AChipFunc.h"

#include <gtest/gtest.h>

namespace {

    // Lists the ways to choose n matches among the allowed ones (Y), with the bankers in every
    // choice.
    TArrArrFlag setsFor(int n, const QString& allowed, const QString& bankers)
    {
        TArrArrFlag sets;
        TChip::ListPositionSets(
            sets, uint8_t(n), TAChipFunc::FlagStrToBits(allowed), TAChipFunc::FlagStrToBits(bankers));
        return sets;
    }

    QStringList texts(const TArrBinChipF& lines)
    {
        QStringList list;
        for (const TBinChipF& m : lines) {
            list.append(TAChipFunc::MasksToCompact(m));
        }
        return list;
    }

    class Zc9FuncTest : public ::testing::Test
    {
    protected:
        TestContext t;
    };

} // namespace

TEST_F(Zc9FuncTest, PositionSetsAndOutputLines)
{
    const TArrArrFlag all = setsFor(9, QStringLiteral("YYYYYYYYYYYYYY"), QStringLiteral("nnnnnnnnnnnnnn"));
    EXPECT_EQ(all.size(), 2002u);
    // The first set is matches 6 to 14.
    QString line;
    TBinChipF codes{};
    TAChipFunc::CompactToMasks(QStringLiteral("31031031031031"), codes);
    // Chosen matches keep their places and the others become #, so the line still has 14
    // positions. Matches 6 to 14 of this bet read 031031031.
    TZc9Func::MakeLine(codes, all.front(), line);
    EXPECT_EQ(line, QStringLiteral("#####031031031"));

    // Matches 1 to 9 give the first nine outcomes.
    const TArrArrFlag first9 = setsFor(9, QStringLiteral("YYYYYYYYYnnnnn"), QStringLiteral("nnnnnnnnnnnnnn"));
    ASSERT_EQ(first9.size(), 1u);
    TZc9Func::MakeLine(codes, first9.front(), line);
    EXPECT_EQ(line, QStringLiteral("310310310#####"));

    // 10 allowed with 3 bankers: C(7, 6) = 7 per bet, every one with the bankers.
    const TArrArrFlag banked = setsFor(9, QStringLiteral("YYYYYYYYYYnnnn"), QStringLiteral("YnYnYnnnnnnnnn"));
    ASSERT_EQ(banked.size(), 7u);
    TArrBinChipF out;
    ASSERT_TRUE(TResult14To9::Convert({QStringLiteral("31031031031031")}, banked, false, out));
    ASSERT_EQ(out.size(), 7u);
    // Nine of 14 matches leave five #. Positions 0, 2 and 4 are the bankers, matches 1, 3 and 5,
    // so they keep 3, 0 and 1; matches 11 to 14 are not allowed and end the line as #.
    for (const QString& text : texts(out)) {
        EXPECT_EQ(text.count(u'#'), 5) << text.toStdString();
        EXPECT_TRUE(text[0] == u'3' && text[2] == u'0' && text[4] == u'1') << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("####"))) << text.toStdString();
    }
    // Compounds stay compounds without the dedupe.
    ASSERT_TRUE(TResult14To9::Convert({QStringLiteral("3(31)031031031031")}, first9, false, out));
    // The compact form lists the outcomes in ascending order, so (31) comes back as (13).
    EXPECT_EQ(texts(out), QStringList{QStringLiteral("3(13)0310310#####")});
}

TEST_F(Zc9FuncTest, DedupeExpandsAndKeepsEachBetOnceInTextOrder)
{
    // Two of three matches give three sets. The third bet expands to 310... and 110..., so four
    // single bets over three sets make 12 lines, of which 7 differ.
    const TArrArrFlag sets = setsFor(2, QStringLiteral("YYYnnnnnnnnnnn"), QStringLiteral("nnnnnnnnnnnnnn"));
    TArrBinChipF out;
    ASSERT_TRUE(TResult14To9::Convert(
        {QStringLiteral("31033333333333"), QStringLiteral("31133333333333"), QStringLiteral("(31)1033333333333")},
        sets,
        true,
        out));
    // The # sorts before the digits, which puts the lines without match 1 first.
    const QStringList expected = {
        QStringLiteral("#10###########"),
        QStringLiteral("#11###########"),
        QStringLiteral("1#0###########"),
        QStringLiteral("11############"),
        QStringLiteral("3#0###########"),
        QStringLiteral("3#1###########"),
        QStringLiteral("31############"),
    };
    EXPECT_EQ(texts(out), expected);
}

TEST_F(Zc9FuncTest, ParametersAndInput)
{
    const struct
    {
        int inputs;
        const char* allowed;
        const char* bankers;
        int n;
        const char* errors;
    } cases[] = {
        {1, "YYYYYYYYYYYYYY", "nnnnnnnnnnnnnn", 9, ""},
        {0, "YYYYYYYYYYYYYY", "nnnnnnnnnnnnnn", 9, "◎ 14场投注结果不能为空\r\n"},
        {1,
         "YYYYYYYYnnnnnn",
         "YYYYYYYYYYnnnn",
         9,
         "◎ 所选择的投注场次不能少于 9 场\r\n◎ 所选择的胆码场次不能超过 9 场\r\n"},
        {1, "YYYYYYYYYYYYYY", "nnnnnnnnnnnnnn", 0, "◎ 投注区没有选择场次，转换后的场次数不能为 0\r\n"},
    };
    // The messages add up: in the third case eight allowed matches are fewer than nine and ten
    // bankers are more, and both are told in one text. An empty text means that no check objected.
    for (const auto& c : cases) {
        EXPECT_EQ(
            TResult14To9::CheckParams(c.inputs, QString::fromLatin1(c.allowed), QString::fromLatin1(c.bankers), c.n),
            QString::fromUtf8(c.errors));
    }

    const QString file = t.path(QStringLiteral("in.txt"));
    // Spaces around a bet are dropped and the blank line is passed over, but 注释 ends the reading,
    // so the last bet is not returned.
    writeFile(file,
              Gbk::encode(QStringLiteral("  31031031031031 \r\n\r\n3(10)031031031031\r\n注释\r\n31031031031031\r\n")));
    QStringList lines;
    // The bet files' own reader: a short line ends the bets, compounds come in compact form.
    ASSERT_TRUE(TResult14To9::ReadInput(file, lines, nullptr));
    EXPECT_EQ(lines, QStringList({QStringLiteral("31031031031031"), QStringLiteral("3(01)031031031031")}));
    // A missing file counts as no input: the call succeeds and empties the list that still held
    // the two bets of the previous read.
    ASSERT_TRUE(TResult14To9::ReadInput(t.path(QStringLiteral("missing.txt")), lines, nullptr));
    EXPECT_TRUE(lines.isEmpty());

    // A line of bet length that is no bet refuses the file, naming the line.
    const struct
    {
        const char* bytes;
        const char* line;
    } refused[] = {
        {"31031031031031\r\nabcdefghijklmnopqrstuvwxyz\r\n", "第 2 行“abcdefghijklmnopqrstuvwxyz”"},
        {"99999999999999\r\n", "第 1 行“99999999999999”"},
        {"31031031031031\r\n3,1,0,3,1,0,3,1,0,3,1,0,3\r\n", "第 2 行“3,1,0,3,1,0,3,1,0,3,1,0,3”"},
    };
    // The line numbers in the message count from 1. The third case has the length of a bet line
    // only through its commas: it holds 13 outcomes, one short.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.bytes);
        writeFile(file, c.bytes);
        QString error;
        EXPECT_FALSE(TResult14To9::ReadInput(file, lines, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.line))) << error.toStdString();
    }
    // A picture under a bet file's name holds no bet line at all.
    writeFile(file, QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000005560000030008060000"));
    EXPECT_TRUE(TResult14To9::ReadInput(file, lines, nullptr));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(Zc9FuncTest, AnOutputBeyondTheListLimitIsRefusedBeforeAnythingIsMade)
{
    // 20,000 bets over the 3432 sets of 7 of 14 matches fit (940 MB of lines); 100,000 (4.8 GB) do not.
    EXPECT_EQ(TResult14To9::OutputCount(20000, 3432), 68640000);
    // 100000 x 3432 is 343200000, above the limit of 76695844. The product on the next line does
    // not fit in 64 bits and has to give -1 too, not a wrapped number.
    EXPECT_EQ(TResult14To9::OutputCount(100000, 3432), -1);
    EXPECT_EQ(TResult14To9::OutputCount(std::numeric_limits<int64_t>::max(), size_t(1) << 40), -1);
    // The last argument is the dedupe. With it, 7 matches allow at most 3432 x 3^7 = 7505784
    // different single bets, however many bets go in.
    EXPECT_EQ(TResult14To9::OutputError(100000, 3432, false),
              QStringLiteral("转换后的投注结果超过 76695844 条，无法转换！"));
    // The distinct single bets of the dedupe always fit.
    EXPECT_TRUE(TResult14To9::OutputError(100000, 3432, true).isEmpty());

    const TArrArrFlag sets = setsFor(7, QStringLiteral("YYYYYYYYYYYYYY"), QStringLiteral("nnnnnnnnnnnnnn"));
    ASSERT_EQ(sets.size(), 3432u);
    // The input shares one text: the list costs no more than its pointers.
    const QStringList input(100000, QStringLiteral("31031031031031"));
    TArrBinChipF out;
    QString error;
    EXPECT_FALSE(TResult14To9::Convert(input, sets, false, out, &error));
    EXPECT_EQ(error, QStringLiteral("转换后的投注结果超过 76695844 条，无法转换！"));
    EXPECT_TRUE(out.empty());
    // Zero capacity shows that no memory was reserved for the output before the refusal.
    EXPECT_EQ(out.capacity(), 0u);
}
