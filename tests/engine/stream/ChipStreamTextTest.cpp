// The text forms of a bet stream: plain bet files, the page view, the formatted report and its
// reading back, media bet files and named bet lists.

#include <QDateTime>
#include <QSet>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

using namespace chiptest;

namespace {

    // googletest builds a new fixture object for each test, so every test starts with its own tc.
    // put writes the bytes as they are, which suits broken or pure ASCII input; putText encodes to
    // GBK first, for files with Chinese text.
    class ChipStreamTextTest : public ::testing::Test
    {
    protected:
        QString put(const QString& name, const QByteArray& bytes)
        {
            const QString file = tc.path(name);
            writeFile(file, bytes);
            return file;
        }
        QString putText(const QString& name, const QString& text)
        {
            return put(name, Gbk::encode(text));
        }

        TestContext tc;
    };

    QStringList gbkLines(const QByteArray& bytes)
    {
        return Gbk::decodeLines(bytes);
    }

} // namespace

// A plain file is read until a line that is too short to be a bet. 13 characters are still enough,
// and the missing last position reads as "#". By default the singles are stored first and the
// compounds after them, each group in file order.
TEST_F(ChipStreamTextTest, PlainBetFiles)
{
    struct Case
    {
        const char* name;
        QString text;
        QStringList records;
        // The single bets that the records stand for: the product of the outcomes at each
        // position, with "#" counted as one. 3(01)#3(013)111111111 gives 2 * 3 = 6, so together
        // with two singles and (13)1111111111111 the total is 1 + 1 + 6 + 2 = 10.
        int32_t total;
        int32_t compounds;
    };
    // The second heading has 10 characters but 20 bytes in GBK, so a length taken in bytes would
    // treat it as a bet and refuse the file. Ending with an empty list is still a successful load.
    // In comma text an empty item means "#", and a comma after the fourteenth item adds no
    // position.
    const Case cases[] = {
        {"a short heading reads no bet", QStringLiteral("投注结果\r\n33333333333333\r\n11111111111111\r\n"), {}, 0, 0},
        {"a long heading counts characters, not bytes",
         QStringLiteral("澜途投注结果文件列表\r\n33333333333333\r\n"),
         {},
         0,
         0},
        {"a 13-character line has no choice at match 14",
         QStringLiteral("3101310131013\r\n"),
         {QStringLiteral("3101310131013#")},
         1,
         0},
        {"singles come before compounds",
         QStringLiteral("33333333333333\r\n3(01)#3(013)111111111\r\n11111111111111\r\n(13)1111111111111\r\n"),
         {QStringLiteral("33333333333333"),
          QStringLiteral("11111111111111"),
          QStringLiteral("3(01)#3(013)111111111"),
          QStringLiteral("(13)1111111111111")},
         10,
         2},
        {"blank lines, padding and every line end",
         QStringLiteral("\r\n  33333333333333 \t\n\n11111111111111\r00000000000000"),
         {QStringLiteral("33333333333333"), QStringLiteral("11111111111111"), QStringLiteral("00000000000000")},
         3,
         0},
        {"the first short line ends the reading",
         QStringLiteral("33333333333333\r\nend\r\n11111111111111\r\n"),
         {QStringLiteral("33333333333333")},
         1,
         0},
        {"a single may leave matches out",
         QStringLiteral("3#1#3101310131\r\n"),
         {QStringLiteral("3#1#3101310131")},
         1,
         0},
        {"a single line with every outcome is a compound",
         QStringLiteral("3*131013101310\r\n"),
         {QStringLiteral("3(013)131013101310")},
         3,
         1},
        {"a compound in comma text",
         QStringLiteral("3,01,#,3,013,1,1,1,1,1,1,1,1,1\r\n"),
         {QStringLiteral("3(01)#3(013)111111111")},
         6,
         1},
        {"a comma compound with blanks and a last comma",
         QStringLiteral(" 3, 01 ,,3,013,1,1,1,1,1,1,1,1,1,\r\n"),
         {QStringLiteral("3(01)#3(013)111111111")},
         6,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChipStream s;
        s.AddBet(u"(013)"); // whatever the list held is replaced
        ASSERT_TRUE(s.LoadBets(putText(QStringLiteral("plain.txt"), c.text))) << s.ErrorString().toStdString();
        EXPECT_EQ(texts(s), c.records);
        EXPECT_TRUE(hasCounts(s, c.total, int32_t(c.records.size()), c.compounds));
    }
}

// Read in file order, a text file keeps its compounds where they stand, with the same counts.
TEST_F(ChipStreamTextTest, InFileOrderCompoundsStayAmongTheSingles)
{
    struct Case
    {
        const char* name;
        QString text;
        QStringList records;
        int32_t total;
        int32_t compounds;
    };
    // Each case has a compound before a single, so file order and the default order must differ.
    // The totals are 2 + 1 + 6 + 1 and 6 + 1 + 3, which is 10 both times.
    const Case cases[] = {
        {"compact compounds",
         QStringLiteral("(13)1111111111111\r\n33333333333333\r\n3(01)#3(013)111111111\r\n11111111111111\r\n"),
         {QStringLiteral("(13)1111111111111"),
          QStringLiteral("33333333333333"),
          QStringLiteral("3(01)#3(013)111111111"),
          QStringLiteral("11111111111111")},
         10,
         2},
        {"a comma compound before a single, up to the first short line",
         QStringLiteral(
             "3,01,#,3,013,1,1,1,1,1,1,1,1,1\r\n00000000000000\r\n3*131013101310\r\nend\r\n11111111111111\r\n"),
         {QStringLiteral("3(01)#3(013)111111111"),
          QStringLiteral("00000000000000"),
          QStringLiteral("3(013)131013101310")},
         10,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = putText(QStringLiteral("mixed.txt"), c.text);
        TChipStream s;
        ASSERT_TRUE(s.LoadBets(file, TChipStream::TextOrder::FileOrder)) << s.ErrorString().toStdString();
        EXPECT_EQ(texts(s), c.records);
        EXPECT_TRUE(hasCounts(s, c.total, int32_t(c.records.size()), c.compounds));
        // The list's own order is unchanged: singles first.
        TChipStream listed;
        ASSERT_TRUE(listed.LoadBets(file));
        const QStringList listedTexts = texts(listed);
        // The sets show that both loads hold the same records, and the comparison of the lists
        // below shows that their order differs. No case repeats a record, so nothing is lost in
        // the sets.
        EXPECT_EQ(QSet<QString>(listedTexts.begin(), listedTexts.end()),
                  QSet<QString>(c.records.begin(), c.records.end()));
        EXPECT_NE(listedTexts, c.records);
    }
}

// A line that is long enough to be a bet has to be one. It is neither skipped nor taken as the end
// of the reading: LoadBets fails, names the line and leaves the list as it was.
TEST_F(ChipStreamTextTest, ALineThatIsNoBetRefusesTheFileWithItsNumber)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        // The refused line, counted from 1; 0 marks a file that must load.
        qint64 line;
    };
    const QByteArray bet = "31031031031031\r\n";
    // The heading of 14 characters is refused where a shorter one would only end the reading. The
    // empty group stands beside 14 other positions, so a reader that dropped it would accept the
    // line. Two cases show what is still a bet: fourteen "#", and comma text with an empty
    // fourteenth item.
    const Case cases[] = {
        {"outcome 2 in comma text (reproducer)",
         readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/txt_comma_outcome_2_accepted.txt")),
         1},
        {"outcome 2 in a group", bet + "(12)3333333333333\r\n", 2},
        {"outcome 2 in a single", bet + bet + "31031031031032\r\n", 3},
        {"letters", "abcdefghijklmnopqrstuvwxyz\r\nzzzzzzzzzzzzzz\r\n31031031031031\r\n99999999999999\r\n", 1},
        {"letters of a single's length", bet + "zzzzzzzzzzzzzz\r\n", 2},
        {"nines after a bet", bet + "99999999999999\r\n", 2},
        {"a record without a choice reads back", "##############\r\n" + bet, 0},
        {"a word in a compound", Gbk::encode(u"3(01)#3(013)111111111注\r\n"), 1},
        {"a long heading", Gbk::encode(u"我的投注结果一共有十四场比赛\r\n") + bet, 1},
        {"a group left open", bet + "3(01#3(013)111111111\r\n", 2},
        {"an empty group", bet + "3()#3(013)1111111111\r\n", 2},
        {"fifteen positions", bet + "3(01)#3(013)1111111111\r\n", 2},
        {"an empty fourteenth comma item", bet + "3,1,0,3,1,0,3,1,0,3,1,0,3,,\r\n", 0},
        {"fifteen comma items", bet + "3,1,0,3,1,0,3,1,0,3,1,0,3,1,0\r\n", 2},
        {"blanks inside a comma item", bet + "3,1 0,0,3,1,0,3,1,0,3,1,0,3,1\r\n", 2},
        {"a group inside comma text", bet + "3,(10),0,3,1,0,3,1,0,3,1,0,3,1\r\n", 2},
        {"after 9 good lines", bet.repeated(9) + "3103103103103x\r\n", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChipStream s;
        s.AddBet(u"3(01)");
        // The list is filled before the load, so a load that cleared it and then failed would show
        // in the comparison at the end.
        const QByteArray before = bytesOf(s);
        const QString file = put(QStringLiteral("bad.txt"), c.bytes);
        if (c.line == 0) {
            EXPECT_TRUE(s.LoadBets(file)) << s.ErrorString().toStdString();
            continue;
        }
        EXPECT_FALSE(s.LoadBets(file));
        EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 %1 行").arg(c.line))) << s.ErrorString().toStdString();
        EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("不是有效的投注"))) << s.ErrorString().toStdString();
        EXPECT_EQ(bytesOf(s), before);
    }

    // A report entry that is no bet refuses the report too.
    const QByteArray report = Gbk::encode(u"以下投注结果由《澜途》软件提供\r\n\r\n[投注处理结果]\r\n") +
                              " 1: 3103-1031-031032  2: 3103-1031-031031\r\n<" + Gbk::encode(u"打印结束") + ">\r\n";
    // The first entry ends in outcome 2. The message quotes the bet without its separators, so the
    // check looks for the 14 digits and not for 3103-1031-031032.
    TChipStream s;
    EXPECT_FALSE(s.LoadBets(put(QStringLiteral("report.txt"), report)));
    EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("31031031031032"))) << s.ErrorString().toStdString();

    // And a bet of a media bet file, by its line.
    const QString zsm = putText(QStringLiteral("media.zsm"),
                                QStringLiteral("Y|媒体A|3(01)#3(013)111111111|10-14|0-0|保留\r\n"
                                               "Y|媒体B|3(12)#3(013)111111111|10-14|0-0|保留\r\n"));
    // The good first line does not save the file: one invalid bet refuses all of it. The message
    // quotes the bet field alone, without the name and the other fields of the line.
    EXPECT_FALSE(s.LoadBets(zsm));
    EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 2 行“3(12)#3(013)111111111”")))
        << s.ErrorString().toStdString();
}

TEST_F(ChipStreamTextTest, AFileWithoutLineBreaksIsRefusedAtItsFirstLine)
{
    // Neither a bet nor our section can follow a line longer than any of them: the search for the
    // section stops there instead of reading the whole file.
    for (const char fill : {'\0', 'x'}) {
        SCOPED_TRACE(int(fill));
        // 8 MiB in a single line. The zero bytes must count towards the line's length as the
        // letters do, and must not be taken for the end of the text.
        const QString file = put(QStringLiteral("nul.txt"), QByteArray(8 << 20, fill));
        TChipStream s;
        EXPECT_FALSE(s.LoadBets(file));
        EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 1 行"))) << s.ErrorString().toStdString();
        QStringList compounds;
        QStringList singles;
        // Reading the report rows stops at the same line. It returns 0 because no row was taken,
        // and ErrorString tells this apart from a report without bets.
        EXPECT_EQ(s.ReadReportLines(file, compounds, singles, 14), 0);
        EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 1 行"))) << s.ErrorString().toStdString();
    }
}

TEST_F(ChipStreamTextTest, BigPlainFileReadsLikeASmallOne)
{
    // Long enough to be read in several pieces; the 33-byte first line (comma text) puts a CR LF across the
    // first megabyte's end, and later lines mix every line end with compounds and "#" positions.
    QByteArray bytes("01 , 3 ,3,3,3,3,3,3,3,3,3,3,3,3\r\n");
    QStringList wantSingles;
    QStringList wantCompounds{QStringLiteral("(01)3333333333333")};
    const TArrBinChipF lines = singles(150000);
    for (size_t i = 0; i < lines.size(); ++i) {
        QString text = TAChipFunc::MasksToCompact(lines[i]);
        // One single in 1001 loses its third position. "#" takes one character like a digit, so
        // the line keeps its 14 characters and the record stays a single.
        if (i % 1001 == 500) {
            text[2] = u'#';
        }
        const char* end = i < 70000 ? "\r\n" : (i % 3 == 0 ? "\n" : (i % 3 == 1 ? "\r" : "\r\n"));
        bytes += text.toLatin1() + end;
        wantSingles.append(text);
        if (i > 70000 && i % 9973 == 7) {
            const QString compound = QStringLiteral("(13)") + text.mid(1);
            bytes += compound.toLatin1() + end;
            wantCompounds.append(compound);
        }
    }
    // These two checks guard the test's own data. With a smaller file or a shifted line end the
    // test could still pass, but without trying the boundary it is meant for.
    ASSERT_GT(bytes.size(), 2 << 20);
    ASSERT_EQ(bytes.mid((1 << 20) - 1, 2), QByteArray("\r\n"));

    TChipStream s;
    ASSERT_TRUE(s.LoadBets(put(QStringLiteral("big.txt"), bytes))) << s.ErrorString().toStdString();
    const QStringList got = texts(s);
    EXPECT_EQ(got.size(), wantSingles.size() + wantCompounds.size());
    const QStringList want = wantSingles + wantCompounds;
    // The shorter list bounds the loop, so a wrong record count is reported above and neither list
    // is read past its end. ASSERT stops at the first difference, where EXPECT could print
    // thousands.
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i) {
        ASSERT_EQ(got[i], want[i]) << "record " << i;
    }
    // Every compound counts as two bets, the comma line at the top included, and every single as
    // one, with or without "#".
    EXPECT_TRUE(
        hasCounts(s, 150000 + 2 * int32_t(wantCompounds.size()), int32_t(got.size()), int32_t(wantCompounds.size())));

    // Saved and read again, the list is the same.
    const QString again = tc.path(QStringLiteral("again.txt"));
    EXPECT_EQ(s.SaveBets(again), got.size());
    TChipStream back;
    ASSERT_TRUE(back.LoadBets(again));
    // The bytes can be equal because the first load has already put the singles before the
    // compounds, so the second load finds nothing to reorder.
    EXPECT_EQ(bytesOf(back), bytesOf(s));
}

// The line length given as the last argument decides: a longer line is a compound, one of that
// length or one character less is a single, and a much shorter one ends the reading. The result is
// the number of lines taken, which is 0 for a file that does not exist.
TEST_F(ChipStreamTextTest, ReadTextLinesSortsLinesByLength)
{
    TChipStream s;
    QStringList compounds;
    QStringList singles;
    EXPECT_EQ(s.ReadTextLines(tc.path(QStringLiteral("missing.txt")), compounds, singles, 14), 0);

    const QString file =
        putText(QStringLiteral("lines.txt"),
                QStringLiteral("3(01)#3(013)111111111\r\n3101310131013\r\n33333333333333\r\nx\r\n31\r\n"));
    // The 21-character line goes to the compounds, the lines of 13 and 14 characters to the
    // singles. "x" ends the reading, so "31" is not reached.
    EXPECT_EQ(s.ReadTextLines(file, compounds, singles, 14), 3);
    EXPECT_EQ(compounds, QStringList{QStringLiteral("3(01)#3(013)111111111")});
    EXPECT_EQ(singles, (QStringList{QStringLiteral("3101310131013"), QStringLiteral("33333333333333")}));

    // Another line length moves the limits.
    compounds.clear();
    singles.clear();
    // The first line has exactly 21 characters and is now a single. The second has 13, too few for
    // this length, so the reading ends after one line.
    EXPECT_EQ(s.ReadTextLines(file, compounds, singles, 21), 1);
    EXPECT_EQ(singles, QStringList{QStringLiteral("3(01)#3(013)111111111")});
}

TEST_F(ChipStreamTextTest, StringForms)
{
    TChipStream s;
    s.AddBet(u"31013111111111");
    // The text covers four positions; the other ten stay without a choice and print as "#".
    s.AddBet(u"3(01)#3");

    QStringList lines{QStringLiteral("kept")};
    // ToStrings appends, and its result is the size of the whole list: the line already there and
    // two records make 3. The numbers count records, so they start at 1 all the same.
    EXPECT_EQ(s.ToStrings(lines, true), 3);
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("kept"), QStringLiteral("1=31013111111111"), QStringLiteral("2=3(01)#3##########")}));

    QStringList singles;
    QStringList compounds;
    s.SplitToStrings(singles, compounds, 14);
    EXPECT_EQ(singles, QStringList{QStringLiteral("31013111111111")});
    EXPECT_EQ(compounds, QStringList{QStringLiteral("3(01)#3##########")});

    // The separator follows every record, the last one included.
    EXPECT_EQ(s.GetText(QStringLiteral("\r\n")), QStringLiteral("31013111111111\r\n3(01)#3##########\r\n"));
    EXPECT_EQ(s.GetText(QStringLiteral(",")), QStringLiteral("31013111111111,3(01)#3##########,"));

    // CoverAllText unites the outcomes of all records at each position. The second position holds
    // 1 and 01 and gives 01, the fourth holds 1 and 3 and gives 13. "#" adds nothing, so the third
    // stays 0; a position that no record fills prints as "#".
    EXPECT_EQ(s.CoverAllText(), QStringLiteral("3,01,0,13,3,1,1,1,1,1,1,1,1,1"));
    EXPECT_EQ(TChipStream().CoverAllText(), QStringLiteral("#,#,#,#,#,#,#,#,#,#,#,#,#,#"));
}

TEST_F(ChipStreamTextTest, ShowPageHoldsAThousandRecords)
{
    TChipStream s;
    const TArrBinChipF lines = singles(1500);
    s.ReplaceAll(lines, 1500);
    const auto row = [&](int number) {
        // Record numbers start at 1 and run on across the pages: the first row of page 2 is number
        // 1001 and shows lines[1000].
        return QStringLiteral(" %1=").arg(number) + TAChipFunc::MasksToCompact(lines[size_t(number - 1)]);
    };

    // The stale line must disappear, since ShowPage replaces the content of the list where
    // ToStrings appends to it.
    QStringList page{QStringLiteral("stale")};
    s.ShowPage(page, 1);
    ASSERT_EQ(page.size(), 1000);
    EXPECT_EQ(page.first(), row(1));
    EXPECT_EQ(page.last(), row(1000));

    s.ShowPage(page, 2);
    ASSERT_EQ(page.size(), 500);
    EXPECT_EQ(page.first(), row(1001));
    EXPECT_EQ(page.last(), row(1500));

    // Pages count from 1, and 1500 records end on page 2. For page 0 the list still holds the 500
    // rows of the page before, so it must be cleared and not just left alone.
    for (int empty : {0, 3}) {
        s.ShowPage(page, empty);
        EXPECT_TRUE(page.isEmpty()) << "page " << empty;
    }
}

TEST_F(ChipStreamTextTest, ReportLayout)
{
    TChipStream s;
    const QStringList records = {
        QStringLiteral("33333333333333"),
        QStringLiteral("3(01)#3(013)111111111"),
        QStringLiteral("11111111111111"),
        QStringLiteral("00000000000000"),
        QStringLiteral("31031031031031"),
        QStringLiteral("13013013013013"),
        QStringLiteral("(13)1111111111111"),
        QStringLiteral("01301301301301"),
        QStringLiteral("33331111000000"),
        QStringLiteral("00001111333333"),
        QStringLiteral("31313131313131"),
        QStringLiteral("10101010101010"),
    };
    // 18 is the number of bets in these records: ten singles, one compound of 6 and one of 2.
    s.FromStrings(records, 18);

    TChipStream::ReportInfo info;
    info.lotName = QStringLiteral("澜途");
    info.issue = QStringLiteral("2024001");
    // This bet covers 2 * 3 = 6 single bets, the count before processing. With 18 bets afterwards
    // the ratio is 18 / 6 = 300.00%, and the amount of 36 is 2 for each bet.
    info.chipText = QStringLiteral("3(01)(013)11111111111");
    // A fixed time keeps the expected text the same on every run.
    info.time = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QString header = QStringLiteral("\r\n[本期对阵及用户投注情况]\r\n[01] A VS B\t3\r\n");
    const QString file = tc.path(QStringLiteral("report.txt"));
    // Compounds are printed first, two to a row, then the singles, three to a row, with numbers
    // that run on from 1-2 to 3-5. An empty line follows every second row of singles. With a group
    // width of 4 the separator stands after 4 and after 8 digits, and the last six stay together.
    TReportLayout layout;
    layout.SingleCols = 3;
    layout.ShowNumbers = true;
    layout.HeaderText = header;
    layout.Separator = QStringLiteral("-");
    layout.GroupWidth = 4;
    layout.BlockRows = 2;
    layout.CompoundCols = 2;
    EXPECT_EQ(s.ExportReport(file, layout, info), 12);

    // Compounds in a row get the same width: (13)1111111111111 has 17 characters and is followed
    // by 6 blanks, which matches the 21 characters and 2 blanks of its neighbour. Row numbers are
    // padded to two digits, so " 1- 2" lines up with "12-12".
    const QStringList expected = {
        QStringLiteral("以下投注结果由《澜途》软件提供"),
        QString(),
        QStringLiteral("软件名称：澜途 1.7"),
        QStringLiteral("使用帮助：请查看软件“帮助”菜单中的说明"),
        QString(),
        QStringLiteral("[投注结果信息]"),
        QStringLiteral("彩票名称：澜途  第2024001期"),
        QStringLiteral("投注复式：3(01)(013)11111111111"),
        QStringLiteral("处 理 前：6 注"),
        QStringLiteral("处理后注数: 18 注"),
        QStringLiteral("处理后资金: 36 元"),
        QStringLiteral("投注时间: 2024-05-06 07:08:09"),
        QStringLiteral("投注优化比: 300.00%"),
        QString(),
        QStringLiteral("[本期对阵及用户投注情况]"),
        QStringLiteral("[01] A VS B\t3"),
        QString(),
        QStringLiteral("[投注处理结果]"),
        QStringLiteral(" 1- 2: 3(01)#3(013)111111111  (13)1111111111111      "),
        QString(),
        QStringLiteral(" 3- 5: 3333-3333-333333  1111-1111-111111  0000-0000-000000  "),
        QStringLiteral(" 6- 8: 3103-1031-031031  1301-3013-013013  0130-1301-301301  "),
        QString(),
        QStringLiteral(" 9-11: 3333-1111-000000  0000-1111-333333  3131-3131-313131  "),
        QStringLiteral("12-12: 1010-1010-101010  "),
        QString(),
        QString(),
        QStringLiteral("<打印结束>"),
    };
    const QByteArray bytes = readFile(file);
    EXPECT_EQ(gbkLines(bytes), expected);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), expected.size()); // every line ends with CR LF, no bare LF
    EXPECT_EQ(bytes.count('\n'), expected.size());
}

TEST_F(ChipStreamTextTest, ReportTakesTheBetEntryAndGuardsAZeroBetCount)
{
    // An export without a ReportInfo takes the issue and the bet text from the shared BetEntry(),
    // so both are set before the call.
    BetEntry().issue = QStringLiteral("2024123");
    BetEntry().chipText = QStringLiteral("3,,1"); // an empty item: the text stands for no bet
    TChipStream s;
    s.AddBet(u"33333333333333");
    const QString file = tc.path(QStringLiteral("zero.txt"));
    TReportLayout layout;
    layout.ShowNumbers = false;
    // The group width alone splits nothing. Separator keeps its default here, and the bet comes
    // out as 14 digits in one piece.
    layout.GroupWidth = 4;
    layout.BlockRows = 5;
    EXPECT_EQ(s.ExportReport(file, layout), 1);
    const QStringList lines = gbkLines(readFile(file));
    EXPECT_TRUE(lines.contains(QStringLiteral("彩票名称：澜途  第2024123期")));
    EXPECT_TRUE(lines.contains(QStringLiteral("处 理 前：0 注")));
    // The ratio divides by the count before processing. That count is 0 here, so the report has to
    // print 0.00% without dividing.
    EXPECT_TRUE(lines.contains(QStringLiteral("投注优化比: 0.00%")));
    EXPECT_TRUE(lines.contains(QStringLiteral("33333333333333  "))); // no numbers, no separator

    // No issue chosen: the lottery alone, no "第期".
    BetEntry().issue.clear();
    EXPECT_EQ(s.ExportReport(file, layout), 1);
    // Joining the lines lets the search include the breaks on both sides, which proves that the
    // line holds the lottery name and nothing after it.
    const QString text = gbkLines(readFile(file)).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("\n彩票名称：澜途\n"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("第期")));
}

// An exported report must load again whatever its columns, numbers and separator are. The report
// prints compounds first and LoadBets stores singles first, so the result is not the mixed order
// of the source: the singles come first, then the compounds, each group in its old order.
TEST_F(ChipStreamTextTest, ReportReadsBackAsTheSameBets)
{
    TChipStream s;
    const TArrBinChipF many = singles(25);
    QStringList singleTexts;
    for (const TBinChipF& m : many) {
        singleTexts.append(TAChipFunc::MasksToCompact(m));
    }
    const QStringList compoundTexts = {
        QStringLiteral("3(01)#3(013)111111111"),
        QStringLiteral("(13)1111111111111"),
        QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)")};
    QStringList mixed = singleTexts;
    // Two compounds stand among the singles and one at the end, so the export has to gather them
    // from all over the list.
    mixed.insert(3, compoundTexts[0]);
    mixed.insert(10, compoundTexts[1]);
    mixed.append(compoundTexts[2]);
    s.FromStrings(mixed, -1);

    struct Case
    {
        int singleCols;
        int compoundCols;
        bool numbers;
        const char* separator;
    };
    // Some separators have a second meaning that the reader must not fall for: a comma also
    // divides the items of comma text, and a blank also stands between columns. The empty one
    // leaves the 14 digits together.
    const Case cases[] = {
        {1, 1, true, "-"},
        {3, 2, true, ","},
        {9, 9, false, ";"},
        {4, 3, true, ""},
        {2, 1, false, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.singleCols << " single columns, " << c.compoundCols
                                        << " compound columns, separator '" << c.separator << "'");
        const QString file = tc.path(QStringLiteral("round.txt"));
        TReportLayout layout;
        layout.SingleCols = c.singleCols;
        layout.ShowNumbers = c.numbers;
        // This match line has digits of its own. It belongs to the header, before the results, and
        // must not add a bet.
        layout.HeaderText = QStringLiteral("[01] A VS B\t3");
        layout.Separator = QString::fromLatin1(c.separator);
        layout.GroupWidth = 4;
        layout.BlockRows = 2;
        layout.CompoundCols = c.compoundCols;
        ASSERT_EQ(s.ExportReport(file, layout), 28);
        TChipStream back;
        ASSERT_TRUE(back.LoadBets(file)) << back.ErrorString().toStdString();
        EXPECT_EQ(texts(back), singleTexts + compoundTexts);
        // The last compound has three outcomes at all 14 positions, 3^14 = 4782969 bets. With 25
        // singles and the compounds of 6 and 2 that makes 4783002 bets in 28 records.
        EXPECT_TRUE(hasCounts(back, 25 + 6 + 2 + 4782969, 28, 3));
    }
}

// The report has no section line, so the reading starts at the first row that opens with a number
// and a colon. The time line above it contains colons too, but does not open with a row number.
TEST_F(ChipStreamTextTest, PredecessorReportIsReadFromItsFirstNumberedRow)
{
    const QString file = putText(QStringLiteral("old.txt"),
                                 QStringLiteral("以下投注结果由禾沐软件提供\r\n"
                                                "\r\n"
                                                "投注时间: 2020-01-01 10:00:00\r\n"
                                                " 1: 3(01)#3(013)111111111\r\n"
                                                "\r\n"
                                                " 2: 3333-1111-000000\r\n"
                                                " 3: 1111-1111-111111\r\n"
                                                " 4: 31\r\n"
                                                "<打印结束>\r\n"));
    TChipStream s;
    QStringList compounds;
    QStringList singles;
    // Rows 1 to 3 are taken, and the dashes are removed from the singles. The entry of row 4 has
    // only two characters and is left out without an error.
    EXPECT_EQ(s.ReadReportLines(file, compounds, singles, 14), 3);
    EXPECT_EQ(compounds, QStringList{QStringLiteral("3(01)#3(013)111111111")});
    EXPECT_EQ(singles, (QStringList{QStringLiteral("33331111000000"), QStringLiteral("11111111111111")}));

    ASSERT_TRUE(s.LoadBets(file));
    EXPECT_EQ(texts(s),
              (QStringList{QStringLiteral("33331111000000"),
                           QStringLiteral("11111111111111"),
                           QStringLiteral("3(01)#3(013)111111111")}));
    // Two singles and a compound of 6 make 8 bets. The compound was row 1 of the report and is now
    // the last record.
    EXPECT_TRUE(hasCounts(s, 8, 3, 1));
}

// The file extension selects this form, in upper case as well as in lower case. The second field
// is the name and the third the bet; a line without a bet field, or with one that is too short, is
// skipped. The first and last fields do not decide: the line with "n" and "删除" is loaded too.
TEST_F(ChipStreamTextTest, MediaBetFile)
{
    const QString zsm = putText(QStringLiteral("media.ZSM"),
                                QStringLiteral("E|0|2\r\n"
                                               "Y|媒体A|3(01)#3(013)111111111|10-14|0-0|保留\r\n"
                                               "n|媒体B|33333333333333|10-14|0-0|删除\r\n"
                                               "Y|短|3333|1-2|0-0|保留\r\n"
                                               "Y|全|*3333333333333|1-2|0-0|保留\r\n"
                                               "no bar here at all\r\n"));
    TChipStream s;
    s.AddBet(u"1");
    ASSERT_TRUE(s.LoadBets(zsm));
    // Last line first; the "*" position is counted as the three outcomes the record holds.
    EXPECT_EQ(texts(s),
              (QStringList{QStringLiteral("(013)3333333333333"),
                           QStringLiteral("33333333333333"),
                           QStringLiteral("3(01)#3(013)111111111")}));
    EXPECT_TRUE(hasCounts(s, 3 + 1 + 6, 3, 2));

    // LoadMediaBets takes the same lines in the same reverse order but keeps each bet as it was
    // written, so "*" stays here where the stream prints (013).
    const TArrMediaChip media = TChipStream::LoadMediaBets(zsm);
    ASSERT_EQ(media.size(), 3);
    EXPECT_EQ(media[0].MediaName, QStringLiteral("全"));
    EXPECT_EQ(media[0].Bet, QStringLiteral("*3333333333333"));
    EXPECT_EQ(media[1].MediaName, QStringLiteral("媒体B"));
    EXPECT_EQ(media[2].MediaName, QStringLiteral("媒体A"));
    EXPECT_EQ(media[2].Bet, QStringLiteral("3(01)#3(013)111111111"));
}

// In this form a line is a name and a bet, divided at the first bar; a later bar belongs to the
// bet. Lines without a bar and bets that are too short are skipped.
TEST_F(ChipStreamTextTest, NamedBetListComesLastLineFirst)
{
    const QString longBet = QString(600, u'3');
    const QString mdc = putText(QStringLiteral("list.MDC"),
                                QStringLiteral("甲|33333333333333\r\n"
                                               "no bar\r\n"
                                               "乙|3333\r\n"
                                               "丙|11111111111111|extra\r\n"
                                               "丁|") +
                                    longBet + QStringLiteral("\r\n"));
    const TArrMediaChip media = TChipStream::LoadMediaBets(mdc);
    ASSERT_EQ(media.size(), 3);
    EXPECT_EQ(media[0].MediaName, QStringLiteral("丁"));
    // A bet of 600 characters is cut to its first 500; the entry itself stays.
    EXPECT_EQ(media[0].Bet, longBet.left(500));
    EXPECT_EQ(media[1].MediaName, QStringLiteral("丙"));
    EXPECT_EQ(media[1].Bet, QStringLiteral("11111111111111|extra"));
    EXPECT_EQ(media[2].MediaName, QStringLiteral("甲"));

    // The function is static and has no ErrorString to set: a missing file and an extension of
    // another kind both give an empty list.
    EXPECT_TRUE(TChipStream::LoadMediaBets(tc.path(QStringLiteral("missing.mdc"))).isEmpty());
    EXPECT_TRUE(TChipStream::LoadMediaBets(putText(QStringLiteral("list.txt"), QStringLiteral("甲|33333333333333\r\n")))
                    .isEmpty());
}

// A line may have at most 4096 characters. A longer one refuses the whole file, but only when the
// reading gets as far as that line.
TEST_F(ChipStreamTextTest, OverlongLinesRefuseTheFile)
{
    const QByteArray bet = "33333333333333\r\n";
    // Enough bet lines to put the long line across the first megabyte's end.
    const QByteArray manyBets = bet.repeated(((1 << 20) - 100) / bet.size());
    const qint64 manyLines = manyBets.size() / bet.size();
    const QByteArray reportHead =
        Gbk::encode(QStringLiteral("以下投注结果由《澜途》软件提供\r\n\r\n[投注处理结果]\r\n"));
    struct Case
    {
        const char* name;
        QByteArray bytes;
        // 0: the file loads.
        qint64 refusedLine;
        // The records of a file that loads; it is not compared for a refused one.
        int32_t records;
    };
    const Case cases[] = {
        {"three megabytes without a line break", QByteArray(3 << 20, '#'), 1, 0},
        {"a long line among bets", bet + bet + bet + QByteArray(5000, '3') + "\r\n" + bet, 4, 0},
        {"a long line across a megabyte", manyBets + QByteArray(10000, '1') + "\r\n" + bet, manyLines + 1, 0},
        {"a long last line without its break", bet + QByteArray(4097, '0'), 2, 0},
        {"a line of the longest length is a bet",
         bet + QByteArray(4096 - 27, ' ') + "3,1,0,3,1,0,3,1,0,3,1,0,3,1\r\n",
         0,
         2},
        {"a long line after the reading ended is not read", bet + "end\r\n" + QByteArray(9000, '3'), 0, 1},
        {"a long report row", reportHead + " 1: " + QByteArray(5000, '3') + "\r\n", 4, 0},
        {"a long line before our section",
         "heading\r\n" + QByteArray(2 << 20, 'x') + Gbk::encode(u"\r\n[投注处理结果]\r\n"),
         2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChipStream s;
        s.AddBet(u"3(01)");
        const QByteArray before = bytesOf(s);
        const QString file = put(QStringLiteral("long.txt"), c.bytes);
        if (c.refusedLine == 0) {
            ASSERT_TRUE(s.LoadBets(file)) << s.ErrorString().toStdString();
            EXPECT_EQ(s.RecordCount(), c.records);
            continue;
        }
        EXPECT_FALSE(s.LoadBets(file));
        EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 %1 行").arg(c.refusedLine)))
            << s.ErrorString().toStdString();
        EXPECT_EQ(bytesOf(s), before);
    }

    // The line readers say the same and keep what they took before the long line.
    const QString file = put(QStringLiteral("lines.txt"), bet + bet + QByteArray(5000, '3') + "\r\n");
    TChipStream s;
    QStringList compounds;
    QStringList singles;
    EXPECT_EQ(s.ReadTextLines(file, compounds, singles, 14), 2);
    EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 3 行")));
    const QString report = put(QStringLiteral("report.txt"), reportHead + " 1: " + QByteArray(5000, '3') + "\r\n");
    // The result is 0 although the call before took two lines into the same lists, so it counts
    // the lines of this call alone.
    EXPECT_EQ(s.ReadReportLines(report, compounds, singles, 14), 0);
    EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 4 行")));

    // Media files too: a bet file refuses, the lists of media bets come back empty.
    const QByteArray media = "1|a|3(01)#3(013)111111111|\r\n" + QByteArray(3 << 20, '|') + "\r\n";
    EXPECT_FALSE(s.LoadBets(put(QStringLiteral("media.zsm"), media)));
    EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("第 2 行"))) << s.ErrorString().toStdString();
    EXPECT_TRUE(TChipStream::LoadMediaBets(tc.path(QStringLiteral("media.zsm"))).isEmpty());
    EXPECT_TRUE(TChipStream::LoadMediaBets(put(QStringLiteral("media.mdc"), media)).isEmpty());
    // The first 28 bytes are the first line with its CR LF. Alone it gives one entry, divided at
    // the first bar into "1" and the rest, which shows that the long second line made the lists
    // above empty.
    EXPECT_EQ(TChipStream::LoadMediaBets(put(QStringLiteral("short.mdc"), media.left(28))).size(), 1);
}
