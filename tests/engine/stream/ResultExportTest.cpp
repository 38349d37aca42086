/*
 * Checks how result records become text for export: slip code lines, header and information
 * blocks, and result files split into parts. A slip line pairs the kept matches of a record with
 * the entries of a JSON match list by position, and it comes back empty when any part of the pair
 * is unusable. CheckMatchList asks the same question for a whole list before CodeLines writes it.
 * The file tests write into the folder of a TestContext and count the line breaks in each part.
 */
#include "engine/stream/ResultExport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/base/Gbk.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // The id is a QJsonValue so that a case can pass a number or a string; rq marks a match as
    // played with a handicap.
    QJsonArray matchList(std::initializer_list<std::pair<QJsonValue, bool>> matches)
    {
        QJsonArray list;
        for (const auto& [id, rq] : matches) {
            list.append(QJsonObject{{"id", id}, {"rq", rq}});
        }
        return list;
    }

    TBinChipF masks(const char16_t* text)
    {
        // The masks start cleared before the text is read into them.
        TBinChipF m = TAChipFunc::ClearMasks();
        TAChipFunc::CompactToMasks(QStringView(text), m);
        return m;
    }

    TEST(ResultExport, SlipCodeLines)
    {
        // The three lists cover the three forms of a line: SPF without handicap, RSP with it, and
        // ZHH when both occur. In the ZHH form each id carries its own play, as in 1002-RSP.
        const QJsonArray plain = matchList({{1001, false}, {1002, false}, {1003, false}});
        const QJsonArray mixed = matchList({{1001, false}, {1002, true}, {1003, false}});
        const QJsonArray handicap = matchList({{1001, true}, {1002, true}});
        struct Case
        {
            const char* what;
            const char16_t* record;
            QJsonArray matches;
            QString line;
        };
        // The parts of a line are the play, the matches with their outcomes in ascending order,
        // the number of kept matches as n*1, and a closing 1. In "3#0" the second match is
        // skipped, so the ids are 1001 and 1003 and the third part is 2*1. A numeric id must be a
        // whole number from 0 upward and at most 2^53, beyond which a double no longer holds each
        // integer exactly; a string id must consist of digits alone.
        const Case cases[] = {
            {"the example", u"3(13)############", plain, "SPF|1001=3,1002=1/3|2*1|1"},
            {"a skipped position", u"3#0###########", plain, "SPF|1001=3,1003=0|2*1|1"},
            {"handicap only", u"(013)1############", handicap, "RSP|1001=0/1/3,1002=1|2*1|1"},
            {"both plays", u"31(03)###########", mixed, "ZHH|1001-SPF=3,1002-RSP=1,1003-SPF=0/3|3*1|1"},
            // No slip: nothing kept, a kept position past the list, an id that is no whole number.
            {"nothing kept", u"##############", plain, ""},
            {"past the list", u"3333##########", plain, ""},
            {"empty list", u"3#############", QJsonArray(), ""},
            {"id not a number", u"3#############", matchList({{"10;01", false}}), ""},
            {"id as digits", u"3#############", matchList({{"1001", false}}), "SPF|1001=3|1*1|1"},
            {"id far beyond 64 bits", u"3#############", matchList({{1e300, false}}), ""},
            {"id beyond 2^53", u"3#############", matchList({{1e17, false}}), ""},
            {"id of 2^53", u"3#############", matchList({{9007199254740992.0, false}}), "SPF|9007199254740992=3|1*1|1"},
            {"negative id", u"3#############", matchList({{-1, false}}), ""},
            {"id with a sign", u"3#############", matchList({{"+1", false}}), ""},
            {"id with a blank", u"3#############", matchList({{" 1", false}}), ""},
            {"id with an exponent", u"3#############", matchList({{"1e3", false}}), ""},
            {"outcome 2", u"2#############", plain, ""},
            {"outcome 2 beside others", u"3(012)############", plain, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // An unusable record gives an empty line and not a partial one: "3333" with three
            // matches does not yield the first three.
            EXPECT_EQ(TResultExport::GetDcCode(masks(c.record), c.matches), c.line);
        }
        // A slash goes between neighbouring characters, so a single outcome stays bare.
        EXPECT_EQ(TResultExport::AddAprit("013"), "0/1/3");
        EXPECT_EQ(TResultExport::AddAprit("3"), "3");
    }

    TEST(ResultExport, AListWithARecordThatIsNoSlipIsRefused)
    {
        TestContext t;
        TChipStream s;
        s.AddBet(u"3(13)############");
        QString error;
        // The record keeps matches 1 and 2, so it needs a list of at least two entries. With one
        // entry or none the same record is refused, and the message asks for other match data.
        EXPECT_TRUE(TResultExport::CheckMatchList(s, matchList({{1, false}, {2, false}}), &error));
        // Every code line ends with a line break, the last one included.
        EXPECT_EQ(TResultExport::CodeLines(s, matchList({{1, false}, {2, false}})), "SPF|1=3,2=1/3|2*1|1\r\n");
        EXPECT_FALSE(TResultExport::CheckMatchList(s, matchList({{1, false}}), &error));
        EXPECT_EQ(error, "当前对阵信息有误，请重新选择对阵信息。");
        EXPECT_FALSE(TResultExport::CheckMatchList(s, QJsonArray(), &error));
    }

    TEST(ResultExport, SlipReproducersGiveNoLine)
    {
        TestContext t;
        // Each file: the match list, NUL, a bet, NUL, team names.
        for (const char* name : {"slip_match_id_1e300.bin", "slip_match_id_plus_sign.bin"}) {
            SCOPED_TRACE(name);
            // Split at the NUL bytes, part 0 is the match list and part 1 the bet. The size check
            // guards the access to part 1.
            const QList<QByteArray> parts =
                readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QLatin1StringView(name)).split('\0');
            ASSERT_GE(parts.size(), 2);
            const QJsonArray matches = QJsonDocument::fromJson(parts[0]).array();
            ASSERT_EQ(matches.size(), 1);
            TChipStream s;
            s.AddBet(QString::fromLatin1(parts[1]));
            // The single line and the check of the whole list must agree: an empty line here goes
            // with a refusal below.
            EXPECT_EQ(TResultExport::GetDcCode(s.Record(0), matches), QString());
            QString error;
            EXPECT_FALSE(TResultExport::CheckMatchList(s, matches, &error));
            EXPECT_EQ(error, "当前对阵信息有误，请重新选择对阵信息。");
        }
        // A record with outcome 2 is refused by its number, whatever the match list.
        TChipStream s;
        s.AddBet(u"3#############");
        s.AddBet(u"(12)#############");
        QString error;
        // Record 1 fits the one-match list, so the refusal comes from record 2. The number in the
        // message counts from 1, and the text differs from the one for a bad match list.
        EXPECT_FALSE(TResultExport::CheckMatchList(s, matchList({{1, false}}), &error));
        EXPECT_EQ(error, "第 2 注含有 3、1、0 以外的选号，无法生成投注码。");
    }

    TEST(ResultExport, HeaderAndInformationTexts)
    {
        // Three items but two fixtures: the first two lines join a fixture with its item, and the
        // third has the item alone.
        const QString header = TResultExport::MatchHeader(
            "3,1,0", {{"曼联", "利物浦"}, {"一个名字很长很长很长很长的主队", "一个名字很长很长很长很长的客队"}});
        const QStringList lines = header.split("\r\n");
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[1], "[本期对阵及用户投注情况]");
        // A fixture is padded to 32 characters before the tab, and a longer one is cut there, so
        // the items line up in one column.
        EXPECT_EQ(lines[2], QString("[01] 曼联 VS 利物浦").leftJustified(32) + "\t3");
        // Cut to 32 characters.
        EXPECT_EQ(lines[3].indexOf(u'\t'), 32);
        // An item without a fixture stays alone.
        EXPECT_EQ(lines[4], "0");

        const QString info =
            TResultExport::InfoBlock("澜途", "2024001", "3,1,0", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        // The outcome list is written as passed and the time as year-month-day with leading zeros.
        EXPECT_EQ(info,
                  "[投注结果信息]\r\n彩票名称：澜途\r\n彩票期号：2024001期\r\n投注复式：3,1,0\r\n"
                  "投注时间: 2024-05-06 07:08:09\r\n\r\n");
        EXPECT_TRUE(TResultExport::InfoBlock("澜途", "", "3,1,0", QDateTime())
                        .contains(QStringLiteral("\r\n彩票期号：未选择\r\n")));
    }

    TEST(ResultExport, SplitIntoSeveralFiles)
    {
        // A five-digit number goes before the ending ".txt", whose case is ignored and kept. A
        // name with another ending is left whole and gets the number and ".txt" added.
        EXPECT_EQ(TResultExport::PartFileName("/x/a.txt", 1), "/x/a_00001.txt");
        EXPECT_EQ(TResultExport::PartFileName("/x/a.TXT", 12), "/x/a_00012.TXT");
        EXPECT_EQ(TResultExport::PartFileName("/x/a.txt.bak", 2), "/x/a.txt.bak_00002.txt");
        // Blanks around the number are allowed and text that is no number gives 200. A negative
        // number is passed on as it is; WriteParts then takes 0 or less to mean one file.
        EXPECT_EQ(TResultExport::PartSize(" 100 "), 100);
        EXPECT_EQ(TResultExport::PartSize("abc"), 200);
        EXPECT_EQ(TResultExport::PartSize("-3"), -3);

        TestContext t;
        struct Case
        {
            int lines;
            int perFile;
            QList<int> parts;
        };
        // The last part takes the rest, as in 100, 100 and 50, and an exact division such as 200
        // by 100 leaves no empty third file.
        const Case cases[] = {
            {250, 100, {100, 100, 50}},
            {200, 100, {100, 100}},
            {30, 0, {30}},
            {30, -5, {30}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.lines << " by " << c.perFile);
            // The folder is emptied for each case, so files of the case before cannot be mistaken
            // for new ones.
            QDir(t.path("out")).removeRecursively();
            QDir().mkpath(t.path("out"));
            QStringList lines;
            for (int i = 0; i < c.lines; ++i) {
                lines.append(QStringLiteral("3333333333333%1").arg(i % 3));
            }
            QStringList written;
            QString error;
            ASSERT_TRUE(TResultExport::WriteParts(lines, c.perFile, t.path("out/r.txt"), &written, &error))
                << error.toStdString();
            ASSERT_EQ(written.size(), c.parts.size());
            for (qsizetype k = 0; k < written.size(); ++k) {
                EXPECT_EQ(written[k], TResultExport::PartFileName(t.path("out/r.txt"), int(k) + 1));
                const QByteArray bytes = readFile(written[k]);
                // Counting the breaks gives the number of lines, since each line in a part ends
                // with one.
                EXPECT_EQ(bytes.count("\r\n"), c.parts[k]);
            }
        }
        // A folder that cannot be written: a failure with the file named.
        QStringList written;
        QString error;
        // The missing folder is not created by the call. The failed part must not appear among the
        // written files.
        EXPECT_FALSE(TResultExport::WriteParts({"1"}, 1, t.path("missing/dir/r.txt"), &written, &error));
        EXPECT_TRUE(error.contains("r_00001.txt"));
        EXPECT_TRUE(written.isEmpty());
    }

} // namespace
