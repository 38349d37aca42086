/*
 * Checks the editing side of the lottery data: issues, fixtures, odds and media tips are
 * validated, written, replaced and deleted through TLotteryData. For issues the work is split in
 * two: GetInsertSQL or GetUpdateSQL checks the fields and builds a query, and InsertIssue or
 * UpdateIssue runs it, so a refused set of fields yields an empty query that fails when it is run.
 * The other routines check and write in one call. Failures return false with a message for the
 * user, and triggers that abort a statement show whether the old rows survive.
 */
#include "data/LotteryData.h"

#include "LotteryDbFixture.h"
#include "engine/base/Gbk.h"

#include <gtest/gtest.h>

namespace {

    class LotteryDataTest : public LotteryDbTest
    {
    protected:
        // A complete set of fields that passes the checks, so a test can spoil one field and know
        // which check must answer.
        static TIssueFields fields(const QString& year = QStringLiteral("2024"),
                                   const QString& number = QStringLiteral("015"))
        {
            TIssueFields f;
            f.Year = year;
            f.Number = number;
            f.EndDate = QDate(2024, 3, 9);
            f.Result = QStringLiteral("3130*#");
            f.Sale = QStringLiteral("25000000");
            f.Bonus1 = QStringLiteral("500000");
            f.Count1 = QStringLiteral("12");
            // Blanks around a number are allowed, and the stored value is 8000 without them.
            f.Bonus2 = QStringLiteral(" 8000 ");
            f.Count2 = QStringLiteral("150");
            return f;
        }

        // Joins the columns with '|'. In SQL a NULL makes the whole joined text NULL, so a missing
        // value would show as a failed comparison and not as a gap.
        QString issueRow(const QString& issue)
        {
            return dmLottery().QueryString(
                QStringLiteral("SELECT EndTime || '|' || Result || '|' || Sale || '|' || Count1 || '|' || Bonus1 || "
                               "'|' || Count2 || '|' || Bonus2 FROM FL_Issue WHERE LotIssue = ?"),
                QString(),
                {issue});
        }

        // A fixture, an odds row of each source and a media tip for the issue.
        void addRelatedRows(const QString& issue)
        {
            exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) "
                                "VALUES (?, 1, 0, 'A', 'B')"),
                 {issue});
            exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 1, 'x#')"),
                 {issue});
            exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 7, 'y#')"),
                 {issue});
            exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES (?, 'M', ?)"),
                 {issue, QStringLiteral("33333333333333")});
        }

        // Adds up the rows of the issue in four tables. An issue with its related rows gives 1 + 1
        // + 2 + 1 = 5, since there are two odds rows. Table names cannot be bound as parameters
        // and are put in with arg().
        int rowsOf(const QString& issue)
        {
            int n = 0;
            for (const char* table : {"FL_Issue", "FL_Player", "FL_LossRatio", "FL_MediaCommend"}) {
                n += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LotIssue = ?").arg(QLatin1StringView(table)),
                           {issue});
            }
            return n;
        }

        // One line reads "number:match:host-visitor", for example "1:201:曼联-利物浦", in position
        // order.
        QString fixtureOf(const QString& issue)
        {
            return dmLottery().QueryColumnText(
                QStringLiteral("SELECT ItemID || ':' || MatchID || ':' || HostTeam || '-' || VisitTeam FROM FL_Player "
                               "WHERE LotIssue = ? ORDER BY ItemID"),
                QStringLiteral(","),
                false,
                {issue});
        }

        // Lets deletes through and aborts inserts. A routine that deletes the old rows before
        // inserting the new ones then fails half way, which is the case a rollback has to cover.
        void refuseInserts(const char* table)
        {
            exec(
                QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(QLatin1StringView(table)));
        }
    };

} // namespace

TEST_F(LotteryDataTest, IssueFieldsAreCheckedBeforeAnythingIsWritten)
{
    struct Case
    {
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*change)(TIssueFields&);
        TLotteryData::Field field;
        const char16_t* message;
    };
    const Case cases[] = {
        {[](TIssueFields& f) {
             f.Sale = QStringLiteral("12a");
         },
         TLotteryData::Field::Sale,
         u"对不起，销售金额必须为一整数！"},
        {[](TIssueFields& f) {
             // An empty field is refused like one with letters: the sale must be given.
             f.Sale = QString();
         },
         TLotteryData::Field::Sale,
         u"对不起，销售金额必须为一整数！"},
        {[](TIssueFields& f) {
             f.Bonus1 = QStringLiteral("1.5");
         },
         TLotteryData::Field::Bonus1,
         u"对不起，一等奖金必须为一整数！"},
        {[](TIssueFields& f) {
             f.Count1 = QStringLiteral("x");
         },
         TLotteryData::Field::Count1,
         u"对不起，一等奖个数必须为一整数！"},
        {[](TIssueFields& f) {
             // A blank inside the number is refused, although blanks around it are accepted.
             f.Bonus2 = QStringLiteral("8 000");
         },
         TLotteryData::Field::Bonus2,
         u"对不起，二等奖金必须为一整数！"},
        {[](TIssueFields& f) {
             f.Count2 = QStringLiteral("--1");
         },
         TLotteryData::Field::Count2,
         u"对不起，二等奖个数必须为一整数！"},
        // Sale is checked first.
        {[](TIssueFields& f) {
             f.Count2 = QStringLiteral("?");
             f.Sale = QStringLiteral("?");
         },
         TLotteryData::Field::Sale,
         u"对不起，销售金额必须为一整数！"},
        {[](TIssueFields& f) {
             // Year and number are joined to form the issue, so "2024" and "15" give six digits
             // instead of the seven required.
             f.Number = QStringLiteral("15");
         },
         TLotteryData::Field::Issue,
         u"对不起，彩票期号必须为7位数字！"},
    };
    for (const Case& c : cases) {
        TIssueFields f = fields();
        c.change(f);
        const QString expected = QString::fromUtf16(c.message);
        // The insert and the update have to refuse the same input with the same field and message.
        for (bool insert : {true, false}) {
            // Starts as None, so the field compared below must have been set by the call.
            TLotteryData::Field failed = TLotteryData::Field::None;
            QString error;
            const SqlQuery q = insert ? TLotteryData::GetInsertSQL(f, &failed, &error)
                                      : TLotteryData::GetUpdateSQL(f, &failed, &error);
            EXPECT_TRUE(q.sql.isEmpty()) << expected.toStdString();
            EXPECT_EQ(failed, c.field) << expected.toStdString();
            // Compared before the refused query is run, because the next call gets the same error
            // string and may change it.
            EXPECT_EQ(error, expected);
            // Running the empty query has to fail as well, so a caller that ignores the first
            // answer still writes nothing.
            EXPECT_FALSE(insert ? TLotteryData::InsertIssue(q, &error) : TLotteryData::UpdateIssue(q, &error));
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue")), 0);
}

TEST_F(LotteryDataTest, AddsAnIssueWithAllItsFieldsAndSavesItsChanges)
{
    // Starts with a value other than None, so the check below proves that a successful call resets
    // it.
    TLotteryData::Field failed = TLotteryData::Field::Issue;
    QString error;
    SqlQuery insert = TLotteryData::GetInsertSQL(fields(), &failed, &error);
    EXPECT_EQ(failed, TLotteryData::Field::None);
    ASSERT_TRUE(TLotteryData::InsertIssue(insert, &error)) << error.toStdString();
    // The closing day is stored with midnight as its time, and the number fields appear without
    // the blanks they were entered with.
    EXPECT_EQ(issueRow(QStringLiteral("2024015")),
              QStringLiteral("2024-03-09 00:00:00|3130*#|25000000|12|500000|150|8000"));

    // The same issue again is refused with the window's message; the row stays as it was.
    EXPECT_FALSE(TLotteryData::InsertIssue(insert, &error));
    EXPECT_EQ(error,
              QStringLiteral("对不起，彩票期号信息添加失败！\r\n请检查是否该期数据已经存在，或者数据输入错误。"));

    TIssueFields changed = fields();
    changed.EndDate = QDate(2024, 3, 10);
    changed.Result = QStringLiteral("33333333333333");
    // Zero is a valid count and must be stored as such, not taken for a missing value.
    changed.Count1 = QStringLiteral("0");
    ASSERT_TRUE(TLotteryData::UpdateIssue(TLotteryData::GetUpdateSQL(changed, &failed, &error), &error))
        << error.toStdString();
    EXPECT_EQ(issueRow(QStringLiteral("2024015")),
              QStringLiteral("2024-03-10 00:00:00|33333333333333|25000000|0|500000|150|8000"));

    // Saving an issue that is not there says so instead of reporting success.
    EXPECT_FALSE(TLotteryData::UpdateIssue(
        TLotteryData::GetUpdateSQL(fields(QStringLiteral("2024"), QStringLiteral("016")), &failed, &error), &error));
    EXPECT_EQ(error, QStringLiteral("对不起，该期数据不存在！"));
    // The failed update of 2024016 has not created a row for it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue")), 1);

    // Stored in neither rising nor falling order relative to 2024015, so the newest-first order
    // below must come from LoadIssues.
    addIssue(QStringLiteral("2023100"), QString());
    addIssue(QStringLiteral("2024001"), QStringLiteral("31"));
    const TIssueRows rows = TLotteryData::LoadIssues();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].LotIssue, QStringLiteral("2024015"));
    EXPECT_EQ(rows[0].Bonus2, 8000);
    EXPECT_EQ(rows[1].LotIssue, QStringLiteral("2024001"));
    EXPECT_EQ(rows[2].LotIssue, QStringLiteral("2023100"));
}

TEST_F(LotteryDataTest, DeletingAnIssueTakesItsFixtureOddsAndMediaRows)
{
    for (const QString& issue : {QStringLiteral("2024001"), QStringLiteral("2024002"), QStringLiteral("2024003")}) {
        addIssue(issue, QString());
        addRelatedRows(issue);
    }
    QString error;
    ASSERT_TRUE(TLotteryData::DeleteIssue(QStringLiteral("2024002"), &error)) << error.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("2024002")), 0);
    // The neighbouring issue keeps its five rows, so the delete is limited to the issue named.
    EXPECT_EQ(rowsOf(QStringLiteral("2024001")), 5);

    // A refusal half way keeps every row.
    exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON FL_Issue BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    // The trigger blocks the FL_Issue row. Fixture, odds and media rows have no trigger of their
    // own, so a count of 5 means that their deletion was undone or not reached.
    EXPECT_FALSE(TLotteryData::DeleteIssue(QStringLiteral("2024001"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("对不起，删除 [2024001] 期彩票记录失败！"))) << error.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("2024001")), 5);
    // The same trigger stops the clearing of all issues, which must also leave the related rows in
    // place.
    EXPECT_FALSE(TLotteryData::ClearAllIssues(&error));
    EXPECT_EQ(rowsOf(QStringLiteral("2024003")), 5);

    exec(QStringLiteral("DROP TRIGGER keep"));
    ASSERT_TRUE(TLotteryData::ClearAllIssues(&error)) << error.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("2024001")) + rowsOf(QStringLiteral("2024003")), 0);
}

TEST_F(LotteryDataTest, FixturesReplaceTheOldLinesOrKeepThemOnFailure)
{
    addIssue(QStringLiteral("2024001"), QString());
    // 14 default lines, of which two are partly filled, so most positions test what is stored for
    // an empty one.
    TArrTeamVs lines(14);
    lines[0].MatchID = 201;
    lines[0].sHostTeam = QStringLiteral(" 曼联 ");
    lines[0].sVisitTeam = QStringLiteral("利物浦");
    // Only the visitor is given here. The missing host alone is replaced by its placeholder, which
    // gives "主队-巴萨".
    lines[13].sVisitTeam = QStringLiteral("巴萨");
    QString error;
    ASSERT_TRUE(TLotteryData::SaveFixtures(QStringLiteral("2024001"), lines, &error)) << error.toStdString();
    const QString saved = fixtureOf(QStringLiteral("2024001"));
    // The blanks around the first host are gone, and empty lines are stored with match 0 and
    // placeholder names.
    EXPECT_TRUE(saved.startsWith(QStringLiteral("1:201:曼联-利物浦,2:0:主队-客队,3:0:主队-客队,")))
        << saved.toStdString();
    EXPECT_TRUE(saved.endsWith(QStringLiteral(",13:0:主队-客队,14:0:主队-巴萨"))) << saved.toStdString();

    // A failing insert rolls the delete back: the old lines stay and the failure is reported.
    refuseInserts("FL_Player");
    lines[0].sHostTeam = QStringLiteral("阿森纳");
    EXPECT_FALSE(TLotteryData::SaveFixtures(QStringLiteral("2024001"), lines, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("对不起，2024001 期足彩对阵表更新失败！\r\n"))) << error.toStdString();
    EXPECT_EQ(fixtureOf(QStringLiteral("2024001")), saved);

    // Inserts are still being refused here, yet the message is the one for an unknown issue. That
    // check therefore comes before the write.
    EXPECT_FALSE(TLotteryData::SaveFixtures(QStringLiteral("2024009"), lines, &error));
    EXPECT_EQ(error, QStringLiteral("对不起，该期数据不存在！"));

    // The trigger acts on inserts, so the delete goes through without dropping it.
    ASSERT_TRUE(TLotteryData::DeleteFixtures(QStringLiteral("2024001"), &error));
    EXPECT_EQ(fixtureOf(QStringLiteral("2024001")), QString());
}

TEST_F(LotteryDataTest, OddsReplaceTheProgramsOwnRowOnly)
{
    addIssue(QStringLiteral("2024001"), QString());
    addRelatedRows(QStringLiteral("2024001"));
    // ifnull keeps the odds readable when PubDate is NULL, as in the rows from addRelatedRows.
    // "none" stands for no row at all, which tells a deleted row from an empty one.
    const auto odds = [this](int source) {
        return dmLottery().QueryString(
            QStringLiteral("SELECT LossRatio || '|' || ifnull(PubDate, '') FROM FL_LossRatio "
                           "WHERE LotIssue = '2024001' AND PubCompany = ?"),
            QStringLiteral("none"),
            {source});
    };
    // Three values, each followed by '#', and 39 more '#' make 42 fields, three for each of 14
    // matches. Empty fields are kept as they are.
    const QString text = QStringLiteral("1.50#3.20#6.00#") + QStringLiteral("#").repeated(39);
    QString error;
    ASSERT_TRUE(TLotteryData::SaveOdds(QStringLiteral("2024001"), text, &error)) << error.toStdString();
    EXPECT_EQ(odds(1), text + u'|' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(odds(7), QStringLiteral("y#|"));
    // The earlier row of source 1 was replaced and not joined by a second one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio WHERE PubCompany = 1")), 1);

    refuseInserts("FL_LossRatio");
    // The new text "2#" must not be stored, and the old odds have to be back after the failed
    // insert.
    EXPECT_FALSE(TLotteryData::SaveOdds(QStringLiteral("2024001"), QStringLiteral("2#"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("对不起，保存赔率数据失败！"))) << error.toStdString();
    EXPECT_TRUE(odds(1).startsWith(text));

    // An empty issue number gets the same answer as an unknown issue.
    EXPECT_FALSE(TLotteryData::SaveOdds(QString(), text, &error));
    EXPECT_EQ(error, QStringLiteral("对不起，该期数据不存在！"));

    ASSERT_TRUE(TLotteryData::DeleteOdds(QStringLiteral("2024001"), &error));
    EXPECT_EQ(odds(1), QStringLiteral("none"));
    // Deleting the odds removes the row of source 1 and leaves that of source 7.
    EXPECT_EQ(odds(7), QStringLiteral("y#|"));

    const QString file = m_test.path(QStringLiteral("2024001赔率.pl"));
    ASSERT_TRUE(TLotteryData::SaveOddsFile(file, text, &error)) << error.toStdString();
    // The file holds the odds text itself, with no line break or header added.
    EXPECT_EQ(readFile(file), text.toLatin1());
}

TEST_F(LotteryDataTest, MediaTipsKeepOneRowPerNameInAnyLetterCase)
{
    addIssue(QStringLiteral("2024001"), QString());
    const QString issue = QStringLiteral("2024001");
    // Fourteen matches: brackets group several results for one match, and '*' and '#' each take
    // one place. The bet counts as 2 × 3 = 6, from (31) and (310), while the remaining places
    // count once.
    const QString bet = QStringLiteral("3(31)0(310)1*0#333333");
    QString error;
    // The '|' in the name is stored as '_', so the row is found below as Sport_Daily.
    ASSERT_TRUE(TLotteryData::AddMediaTip(issue, {QStringLiteral("Sport|Daily"), bet}, &error)) << error.toStdString();
    // Another case of the same name.
    const struct
    {
        // The first differs from the stored name in letter case, the second also in the blanks
        // around it. Both must be seen as the same name.
        const char16_t* name;
    } duplicates[] = {{u"sport_DAILY"}, {u" SPORT_daily "}};
    for (const auto& d : duplicates) {
        EXPECT_FALSE(TLotteryData::AddMediaTip(issue, {QString::fromUtf16(d.name), bet}, &error));
        EXPECT_EQ(error, QStringLiteral("添加失败，可能本期已经有同名媒体数据存在！"));
    }
    // Also in a script that the table's own key does not fold.
    ASSERT_TRUE(TLotteryData::AddMediaTip(issue, {QStringLiteral("Ä报"), bet}, &error));
    EXPECT_FALSE(TLotteryData::AddMediaTip(issue, {QStringLiteral("ä报"), bet}, &error));
    // Two names were accepted, and none of the three refused attempts has left a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT FsCount FROM FL_MediaCommend WHERE MediaName = 'Sport_Daily'")), 6);

    // Bad bets and names are refused with a message.
    EXPECT_FALSE(TLotteryData::AddMediaTip(issue, {QStringLiteral("X"), QStringLiteral("3333")}, &error));
    // The message repeats the bet and gives the number of matches found in it, 4 instead of 14.
    EXPECT_EQ(error, QStringLiteral("3333 包含 4 场比赛结果！"));
    EXPECT_FALSE(TLotteryData::AddMediaTip(issue, {QStringLiteral("  "), bet}, &error));
    EXPECT_EQ(error, QStringLiteral("对不起，请输入媒体名称！"));
    EXPECT_FALSE(TLotteryData::AddMediaTip(QStringLiteral("2024002"), {QStringLiteral("X"), bet}, &error));
    EXPECT_EQ(error, QStringLiteral("对不起，该期数据不存在！"));

    // A comma text is stored compact; an edit counts again.
    ASSERT_TRUE(TLotteryData::AddMediaTip(
        issue, {QStringLiteral("足彩310"), QStringLiteral("3,1,0,31,3,1,0,3,1,0,3,1,0,310")}, &error))
        << error.toStdString();
    // Puts a stale hit count into the rows, so the update can be seen to reset it.
    exec(QStringLiteral("UPDATE FL_MediaCommend SET MatchNum = 9"));
    ASSERT_TRUE(
        TLotteryData::UpdateMediaTip(issue, {QStringLiteral("足彩310"), QStringLiteral("33333333333333")}, &error));
    // The edited bet has one result per match and counts as 1, down from 2 × 3 = 6, and MatchNum
    // is back to 0.
    EXPECT_EQ(dmLottery().QueryString(
                  QStringLiteral("SELECT Commend || '|' || MatchNum || '|' || FsCount FROM FL_MediaCommend "
                                 "WHERE MediaName = '足彩310'"),
                  QString()),
              QStringLiteral("33333333333333|0|1"));
    // An update does not add a tip under an unknown name.
    EXPECT_FALSE(TLotteryData::UpdateMediaTip(issue, {QStringLiteral("无此媒体"), bet}, &error));

    const TMediaTips tips = TLotteryData::GetMediaTips(issue);
    ASSERT_EQ(tips.size(), 3);
    EXPECT_EQ(tips[0].MediaName, QStringLiteral("Sport_Daily"));
    // The bets are joined by line breaks with none after the last, in the order of the tips.
    EXPECT_EQ(TLotteryData::MediaCommendsText(tips),
              bet + QStringLiteral("\r\n") + bet + QStringLiteral("\r\n33333333333333"));

    // Several names are deleted in one call. Of the three tips, the one named Ä报 remains.
    ASSERT_TRUE(
        TLotteryData::DeleteMediaTips(issue, {QStringLiteral("Sport_Daily"), QStringLiteral("足彩310")}, &error));
    EXPECT_EQ(TLotteryData::GetMediaTips(issue).size(), 1);
    ASSERT_TRUE(TLotteryData::ClearMediaTips(issue, &error));
    EXPECT_TRUE(TLotteryData::GetMediaTips(issue).isEmpty());
}

TEST_F(LotteryDataTest, MediaNamesAndExports)
{
    const QString bet = QStringLiteral("3(31)0(310)1*0#333333");
    // The line break becomes two underscores while the leading blank is dropped. The replacement
    // therefore comes before the trimming, which would otherwise have removed the line break. '|'
    // is replaced because it parts name and bet in the exported file.
    EXPECT_EQ(TLotteryData::MediaTipName(QStringLiteral(" 体坛|导报\r\n"), bet, false), QStringLiteral("体坛_导报__"));
    // With the flag set, the number of bets, here 2 × 3 = 6, is appended to the name.
    EXPECT_EQ(TLotteryData::MediaTipName(QStringLiteral("体坛导报"), bet, true), QStringLiteral("体坛导报_6"));
    EXPECT_EQ(TLotteryData::CheckMediaBet(QString()), QStringLiteral("对不起，请输入一个完整的单式或复式投注！"));
    // An empty answer means that the bet is accepted, so callers must test for an empty text.
    // Commas between matches are allowed.
    EXPECT_EQ(TLotteryData::CheckMediaBet(QStringLiteral("3,1,0,31,3,1,0,3,1,0,3,1,0,310")), QString());
    // A tip may leave matches open, but not every one of them.
    EXPECT_EQ(TLotteryData::CheckMediaBet(QStringLiteral("3#############")), QString());
    EXPECT_EQ(TLotteryData::CheckMediaBet(QStringLiteral("##############")),
              QStringLiteral("对不起，媒体推荐投注不能为空，请至少选择一个号码！"));

    // The first name has blanks around it, which must not reach the exported file.
    const TMediaTips tips = {{QStringLiteral(" 体坛导报 "), bet},
                             {QStringLiteral("足彩310"), QStringLiteral("33333333333333")}};
    QString error;
    const QString mdc = m_test.path(QStringLiteral("2024001媒体.MDC"));
    ASSERT_TRUE(TLotteryData::ExportMediaTips(mdc, tips, &error)) << error.toStdString();
    // The .MDC file holds name and bet parted by '|', in GBK bytes. Each line ends with a line
    // break, the last one too.
    EXPECT_EQ(readFile(mdc), Gbk::encode(u"体坛导报|3(31)0(310)1*0#333333\r\n足彩310|33333333333333\r\n"));
    const QString txt = m_test.path(QStringLiteral("2024001媒体.txt"));
    ASSERT_TRUE(TLotteryData::ExportMediaTips(txt, tips, &error)) << error.toStdString();
    // The .txt extension selects the plain form: the bets alone, without names.
    EXPECT_EQ(readFile(txt), QByteArray("3(31)0(310)1*0#333333\r\n33333333333333\r\n"));
}
