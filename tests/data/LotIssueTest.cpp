/*
 * Checks the static TLotIssue routines against a lottery database by seeding tables, calling one
 * routine and reading the result back through dmLottery(). Import tests build match lists as JSON,
 * hand them to ImportIssueJson and then compare FL_Player, FL_LossRatio and the match list kept
 * with the issue. Several tests count whole tables or expect an exact list of issues, so they rely
 * on starting without rows of their own kind. Failures are forced with SQL triggers, which lets
 * the tests see whether a half-finished write is undone.
 */
#include "data/LotIssue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    // The match builders number matches from 1, and the two readers flatten stored rows into one
    // string, so a whole fixture can be compared before and after an import with a single
    // EXPECT_EQ.
    class LotIssueTest : public LotteryDbTest
    {
    protected:
        // A match object as the match picker stores it, with the odds entry 42 when given.
        static QJsonObject match(int n, const QJsonArray& odds42 = {1.5, 3.2, 6})
        {
            QJsonObject m;
            m.insert(QStringLiteral("id"), n);
            m.insert(QStringLiteral("b_date"), QStringLiteral("2024-05-03"));
            m.insert(QStringLiteral("hometeam"), QStringLiteral("主%1").arg(n));
            m.insert(QStringLiteral("awayteam"), QStringLiteral("客%1").arg(n));
            QJsonArray odds;
            // A decoy entry comes first: code that took the first odds entry instead of looking
            // for i = 42 would store 9.00 and fail the odds checks.
            odds.append(QJsonObject{{QStringLiteral("i"), 1}, {QStringLiteral("f"), QJsonArray{9, 9, 9}}});
            // An empty array leaves entry 42 out altogether, which is a different case from an
            // entry holding too few values.
            if (!odds42.isEmpty()) {
                odds.append(QJsonObject{{QStringLiteral("i"), 42}, {QStringLiteral("f"), odds42}});
            }
            m.insert(QStringLiteral("odds"), odds);
            return m;
        }

        // Match n sits at index n - 1, so replacing list[3] changes match 4.
        static QJsonArray matches(int count)
        {
            QJsonArray a;
            for (int i = 1; i <= count; ++i) {
                a.append(match(i));
            }
            return a;
        }

        // Reads the row with PubCompany 1, the one the import writes. Rows of other sources are
        // ignored, and an issue without such a row gives the empty default.
        QString oddsOf(const QString& issue)
        {
            return dmLottery().QueryString(
                QStringLiteral("SELECT LossRatio FROM FL_LossRatio WHERE LotIssue = ? AND PubCompany = 1"),
                QString(),
                {issue});
        }

        // Gives number, host and visitor run together, in ItemID order and parted by commas: two
        // imported matches read "1主1客1,2主2客2". A changed name, a lost row or a swapped position
        // all change the text.
        QString teamsOf(const QString& issue)
        {
            return dmLottery().QueryColumnText(
                QStringLiteral(
                    "SELECT ItemID || HostTeam || VisitTeam FROM FL_Player WHERE LotIssue = ? ORDER BY ItemID"),
                QStringLiteral(","),
                false,
                {issue});
        }
    };

    TEST_F(LotIssueTest, NextIssueNumberCountsUpWithinTheYear)
    {
        const QDate today(2024, 5, 1);
        struct Case
        {
            const char* highest;
            int expected;
        };
        // An empty table starts the year at 2024001, 2024057 is followed by 2024058, and 2023150
        // belongs to an earlier year, so the count starts again at 2024001 instead of going on to
        // 2023151.
        const std::vector<Case> cases = {
            {nullptr, 2024001},
            {"2024057", 2024058},
            {"2023150", 2024001},
        };
        for (const Case& c : cases) {
            // The cases share one table. Without this delete, 2024057 from the second case would
            // still be the highest number in the third.
            exec(QStringLiteral("DELETE FROM FL_Issue"));
            if (c.highest) {
                // An older issue is stored beside the highest one, so the routine has to pick the
                // maximum and not just any row.
                addIssue(QStringLiteral("2022001"), QString());
                addIssue(QString::fromLatin1(c.highest), QString());
            }
            EXPECT_EQ(TLotIssue::GetNextIssueNo(today), c.expected) << (c.highest ? c.highest : "empty");
        }
    }

    TEST_F(LotIssueTest, IssueResultStepsBackOverEveryIssueDrawnOrNot)
    {
        // The two middle issues are undrawn in two ways, with a null string and with an empty one.
        // Both have to count as a step and both have to read as an empty result.
        addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
        addIssue(QStringLiteral("2024002"), QString());
        addIssue(QStringLiteral("2024003"), QStringLiteral(""));
        addIssue(QStringLiteral("2024004"), QStringLiteral("11111111111111"));
        struct Case
        {
            const char* issue;
            int steps;
            const char* expected;
        };
        // One step back from 2024004 lands on undrawn 2024003 and gives "", and three steps reach
        // 2024001. Four steps run past the oldest issue and give "" as well, so an empty answer
        // does not tell an undrawn issue from a missing one. 2024009 is not stored and is empty
        // even with no step.
        const std::vector<Case> cases = {
            {"2024004", 0, "11111111111111"},
            {"2024004", 1, ""},
            {"2024004", 2, ""},
            {"2024004", 3, "33333333333333"},
            {"2024004", 4, ""},
            {"2024002", 3, ""},
            {"2024002", 1, "33333333333333"},
            {"2024009", 0, ""},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TLotIssue::GetIssueResult(QString::fromLatin1(c.issue), c.steps), QString::fromLatin1(c.expected))
                << c.issue << " - " << c.steps;
        }
        // The neighbours are stored issues whether drawn or not, and at either end of the table
        // the answer is an empty string.
        EXPECT_EQ(TLotIssue::GetPrevIssue(QStringLiteral("2024003")), QStringLiteral("2024002"));
        EXPECT_EQ(TLotIssue::GetPrevIssue(QStringLiteral("2024001")), QString());
        EXPECT_EQ(TLotIssue::GetNextIssue(QStringLiteral("2024002")), QStringLiteral("2024003"));
        EXPECT_EQ(TLotIssue::GetNextIssue(QStringLiteral("2024004")), QString());
        // Newest first; the two undrawn issues give empty lines in the middle.
        EXPECT_EQ(TLotIssue::GetResultsBefore(QStringLiteral("2024005")),
                  QStringLiteral("11111111111111\r\n\r\n\r\n33333333333333"));
        // Empty values at the start vanish.
        EXPECT_EQ(TLotIssue::GetResultsBefore(QStringLiteral("2024004")), QStringLiteral("33333333333333"));
    }

    // The order of the two arguments sets the direction: a higher first issue gives a falling
    // list, a lower one a rising list. Both ends belong to the range.
    TEST_F(LotIssueTest, DrawnRangeBindsItsEndsAndRunsEitherWay)
    {
        addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
        addIssue(QStringLiteral("2024002"), QString());
        addIssue(QStringLiteral("2024003"), QStringLiteral("31031031031030"));
        addIssue(QStringLiteral("2024004"), QStringLiteral("31031031031033"));
        addIssue(QStringLiteral("2024005"), QStringLiteral("31031031031031"));

        // Runs the query and joins its LotIssue column. next() returns false at the end of the
        // rows and may also do so on an error, so hasError() is checked after the loop; otherwise
        // a broken query would look like a short list.
        const auto issuesOf = [](const SqlQuery& q) {
            QStringList issues;
            Statement st = dmLottery().OpenQuery(q);
            const int col = st.columnIndex(QStringLiteral("LotIssue"));
            while (st.next()) {
                issues.append(st.text(col));
            }
            EXPECT_FALSE(st.hasError()) << st.errorString().toStdString();
            return issues.join(u',');
        };
        // 2024002 lies inside the range but has no result and drops out, while 2024005 is drawn
        // but lies outside.
        const SqlQuery down = TLotIssue::GetDrawnRangeSQL(QStringLiteral("2024004"), QStringLiteral("2024001"));
        EXPECT_EQ(issuesOf(down), QStringLiteral("2024004,2024003,2024001"));
        const SqlQuery up = TLotIssue::GetDrawnRangeSQL(QStringLiteral("2024001"), QStringLiteral("2024004"));
        EXPECT_EQ(issuesOf(up), QStringLiteral("2024001,2024003,2024004"));

        // This query is inspected, not run. The quote in the issue text must travel in params,
        // because text spliced into the SQL would end the string literal and change the condition.
        const QString hostile = QStringLiteral("2024005' OR '1'='1");
        const SqlQuery q = TLotIssue::GetDrawnRangeSQL(QStringLiteral("2024001"), hostile);
        EXPECT_FALSE(q.sql.contains(hostile));
        EXPECT_TRUE(q.params.contains(hostile));
    }

    TEST_F(LotIssueTest, ImportStoresTheFixtureAndPadsTheOddsToFourteenMatches)
    {
        QJsonArray list = matches(10);
        // A match whose odds entry has two values and one without the entry both give zero odds.
        list[3] = match(4, QJsonArray{2.0, 3.0});
        list[4] = match(5, QJsonArray());
        // A successful import returns the issue number it was given, and 0 stands for a refused or
        // failed one.
        ASSERT_EQ(TLotIssue::ImportIssueJson(2024050, list), 2024050) << dmLottery().LastError().toStdString();

        const QString issue = QStringLiteral("2024050");
        // FL_Player gets one row for each match given, here 10. Padding up to 14 applies to the
        // odds text and not to the fixture lines.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Player WHERE LotIssue = ?"), {issue}), 10);
        // The ids 1 to 10 in the JSON do not end up in MatchID, which is 0 in each imported row.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Player WHERE MatchID = 0"), {}), 10);
        EXPECT_TRUE(teamsOf(issue).startsWith(QStringLiteral("1主1客1,2主2客2,")));

        const QString odds = oddsOf(issue);
        // The odds text ends with '#', so a plain split would give a 43rd, empty part. Skipping
        // empty parts leaves 14 matches times 3 values, which is 42.
        const QStringList groups = odds.split(u'#', Qt::SkipEmptyParts);
        ASSERT_EQ(groups.size(), 42);
        // Matches 1 to 3 keep their odds, 4 and 5 become zeros, and the next 1.50 belongs to match
        // 6. Zeros hold the place of a match without usable odds, so later matches keep their
        // position.
        EXPECT_TRUE(odds.startsWith(QStringLiteral("1.50#3.20#6.00#1.50#3.20#6.00#1.50#3.20#6.00#0.00#0.00#0.00#"
                                                   "0.00#0.00#0.00#1.50#")));
        // The last real group is match 10, followed by four zero groups for positions 11 to 14.
        EXPECT_TRUE(odds.endsWith(QStringLiteral("1.50#3.20#6.00#") + QStringLiteral("0.00#0.00#0.00#").repeated(4)));
        EXPECT_EQ(dmLottery().QueryString(
                      QStringLiteral("SELECT PubDate FROM FL_LossRatio WHERE LotIssue = ?"), QString(), {issue}),
                  QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

        // The closing time is taken from b_date and stored as a day number. The match list is kept
        // as it was given, including the short and the missing odds of matches 4 and 5.
        EXPECT_EQ(TLotIssue::GetEndTime(issue), DayNumber::fromDate(QDate(2024, 5, 3)));
        EXPECT_EQ(TLotIssue::GetIssueMatchesJson(issue), list);
        EXPECT_TRUE(TLotIssue::IssueExists(issue));
        // An empty list gives 0 and creates no issue row.
        EXPECT_EQ(TLotIssue::ImportIssueJson(2024051, QJsonArray()), 0);
        EXPECT_FALSE(TLotIssue::IssueExists(QStringLiteral("2024051")));
    }

    TEST_F(LotIssueTest, ImportReplacesTheIssueButKeepsOtherSourcesAndCapsAtTheMatchCount)
    {
        const QString issue = QStringLiteral("2024050");
        ASSERT_EQ(TLotIssue::ImportIssueJson(2024050, matches(14)), 2024050);
        // Rows of another odds source and of the media tips are added between the two imports. The
        // second import must replace its own rows without touching these.
        exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 5, 'other')"),
             {issue});
        exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES (?, 'paper', '3')"),
             {issue});

        // 16 matches are given and 14 are stored. The odds are cut at the same count, so the text
        // holds exactly 14 groups.
        ASSERT_EQ(TLotIssue::ImportIssueJson(2024050, matches(16)), 2024050);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Player WHERE LotIssue = ?"), {issue}), 14);
        EXPECT_EQ(oddsOf(issue), QStringLiteral("1.50#3.20#6.00#").repeated(14));
        // Two rows are the import's own and the one of source 5. A count of 1 would mean the
        // foreign row was deleted, and 3 that the old odds were kept beside the new ones.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio WHERE LotIssue = ?"), {issue}), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend WHERE LotIssue = ?"), {issue}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue")), 1);
    }

    TEST_F(LotIssueTest, AFailingInsertLeavesTheDatabaseAsItWas)
    {
        const QString issue = QStringLiteral("2024050");
        ASSERT_EQ(TLotIssue::ImportIssueJson(2024050, matches(10)), 2024050);
        const QString teamsBefore = teamsOf(issue);
        const QString oddsBefore = oddsOf(issue);
        // The trigger fails the import in the middle of the fixture, at a point where old rows may
        // be gone and new ones written. The state checked below can then come back only through a
        // rollback.
        exec(QStringLiteral("CREATE TRIGGER FailFifth BEFORE INSERT ON FL_Player WHEN NEW.ItemID = 5 "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

        QJsonArray changed = matches(12);
        for (int i = 0; i < changed.size(); ++i) {
            // toObject() returns a copy, so the edited match has to be put back into the array.
            // The new host names make any row left over from the failed import visible in
            // teamsOf().
            QJsonObject m = changed[i].toObject();
            m.insert(QStringLiteral("hometeam"), QStringLiteral("新%1").arg(i));
            changed[i] = m;
        }
        // The error text is cleared first, so "disk full" below must come from this import.
        dmLottery().SetLastError(QString());
        EXPECT_EQ(TLotIssue::ImportIssueJson(2024050, changed), 0);
        EXPECT_TRUE(dmLottery().LastError().contains(QStringLiteral("disk full")));
        // Teams, odds and the match list are compared separately because they are stored in
        // different places, and all three have to be the old ones.
        EXPECT_EQ(teamsOf(issue), teamsBefore);
        EXPECT_EQ(oddsOf(issue), oddsBefore);
        EXPECT_EQ(TLotIssue::GetIssueMatchesJson(issue), matches(10));

        // The same failure under a new issue number: here there is no older state to return to, so
        // no table may hold a row for 2024060.
        EXPECT_EQ(TLotIssue::ImportIssueJson(2024060, changed), 0);
        EXPECT_FALSE(TLotIssue::IssueExists(QStringLiteral("2024060")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Player WHERE LotIssue = '2024060'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio WHERE LotIssue = '2024060'")), 0);
        // A transaction left open would swallow the writes that follow, so a failed import has to
        // close its own.
        EXPECT_FALSE(dmLottery().conShare().inTransaction());

        // A first match without a readable day writes nothing either.
        QJsonArray noDay = matches(3);
        QJsonObject first = noDay[0].toObject();
        first.remove(QStringLiteral("b_date"));
        noDay[0] = first;
        EXPECT_EQ(TLotIssue::ImportIssueJson(2024061, noDay), 0);
        EXPECT_FALSE(TLotIssue::IssueExists(QStringLiteral("2024061")));
    }

    TEST_F(LotIssueTest, ImportSkipsOddsAndRefusesDaysNoLotteryHas)
    {
        // Loads a JSON array from the fixture folder. A file that cannot be opened records a
        // failure and gives an empty array, which the import then answers with 0.
        const auto fixture = [](const char* name) {
            QFile file(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QLatin1StringView(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            return QJsonDocument::fromJson(file.readAll()).array();
        };

        // 1e308 and -5 are no odds: the match gets zeros and the import counts it; the second match
        // has no odds entry at all and no readable teams.
        TIssueImportSkips skips;
        ASSERT_EQ(TLotIssue::ImportIssueJson(2024070, fixture("json_import_odds_unchecked.json"), &skips), 2024070)
            << dmLottery().LastError().toStdString();
        // The count covers odds that were present but unusable. The match without an odds entry is
        // not counted, though it gets zeros too.
        EXPECT_EQ(skips.odds, 1);
        EXPECT_EQ(oddsOf(QStringLiteral("2024070")), QStringLiteral("0.00#0.00#0.00#").repeated(14));

        // The limits of usable odds: 0 and 10000 are refused, 1.01 and 9999.99 are accepted. One
        // bad value turns all three odds of its match into zeros, so 0, 3.2, 6 is stored as
        // 0.00#0.00#0.00#.
        QJsonArray list = matches(3);
        list[0] = match(1, QJsonArray{0, 3.2, 6});
        list[1] = match(2, QJsonArray{1.5, 10000, 6});
        list[2] = match(3, QJsonArray{1.01, 9999.99, 2});
        ASSERT_EQ(TLotIssue::ImportIssueJson(2024071, list, &skips), 2024071);
        // skips still held 1 from the import before. The value 2 shows that an import starts the
        // count afresh and does not add to it, which would give 3.
        EXPECT_EQ(skips.odds, 2);
        EXPECT_TRUE(oddsOf(QStringLiteral("2024071"))
                        .startsWith(QStringLiteral("0.00#0.00#0.00#0.00#0.00#0.00#1.01#9999.99#2.00#")));

        // A closing day past 9999 would be stored as a year no one can read back; days outside the
        // lottery's years are refused with the rest of the import.
        for (const QString& day : {QStringLiteral("1989-12-31"), QStringLiteral("2101-01-01")}) {
            QJsonArray one = matches(1);
            QJsonObject m = one[0].toObject();
            // insert() overwrites the b_date that matches() has set, so the match stays valid
            // apart from its day.
            m.insert(QStringLiteral("b_date"), day);
            one[0] = m;
            EXPECT_EQ(TLotIssue::ImportIssueJson(2024072, one), 0) << day.toStdString();
        }
        EXPECT_EQ(TLotIssue::ImportIssueJson(2024072, fixture("json_import_year_10000.json")), 0);
        EXPECT_TRUE(dmLottery().LastError().contains(QStringLiteral("9999-12-31")))
            << dmLottery().LastError().toStdString();
        // Three refused imports used this number, and none of them may have left an issue row.
        EXPECT_FALSE(TLotIssue::IssueExists(QStringLiteral("2024072")));
        QJsonArray edge = matches(1);
        QJsonObject m = edge[0].toObject();
        // The last day accepted, one day before 2101-01-01, which was refused above.
        m.insert(QStringLiteral("b_date"), QStringLiteral("2100-12-31"));
        edge[0] = m;
        EXPECT_EQ(TLotIssue::ImportIssueJson(2024073, edge), 2024073);
    }

    TEST_F(LotIssueTest, ThirteenCharacterResultsCountAsDrawnButNotAsLatest)
    {
        // Four kinds of result: 14 characters, 13 with blanks around them, a short one of 3, and
        // none.
        addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"), 45000);
        addIssue(QStringLiteral("2024002"), QStringLiteral(" 3103103103103 "), 45007);
        addIssue(QStringLiteral("2024003"), QStringLiteral("310"), 45014);
        addIssue(QStringLiteral("2024004"), QString(), 45021);
        exec(QStringLiteral("UPDATE FL_Issue SET Result2 = '12' WHERE LotIssue = '2024001'"));

        // Without a bound the drawn results come oldest first. "310" is too short to count, and
        // the blanks around the second result are returned as stored.
        EXPECT_EQ(TLotIssue::GetDrawnResults(QString(), false), QStringLiteral("31031031031031\r\n 3103103103103 "));
        // The bound is exclusive, so 2024002 itself is missing. The flag appends the second result
        // after " + ".
        EXPECT_EQ(TLotIssue::GetDrawnResults(QStringLiteral("2024002"), true), QStringLiteral("31031031031031 + 12"));
        // 2024002 is newer, but its 13 characters are not enough here and the answer falls back to
        // 2024001.
        EXPECT_EQ(TLotIssue::GetLatestResult(), QStringLiteral("31031031031031"));
    }

    TEST_F(LotIssueTest, IssueInfoOfAMissingIssueIsACleanRecord)
    {
        // The fraction .75 checks that the time of day survives. It is exact in binary, so
        // comparing with EXPECT_EQ is sound.
        addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"), 45000.75);
        // The sale of 30000000000 does not fit into 32 bits and would be cut by a narrower field
        // or read.
        exec(QStringLiteral("UPDATE FL_Issue SET Result2 = '12', Sale = 30000000000, Bonus1 = 5000000, "
                            "Count1 = 3, Memo = '[]' WHERE LotIssue = '2024001'"));

        const TLotIssueInfo info = TLotIssue::GetIssueInfo(QStringLiteral("2024001"), false);
        EXPECT_EQ(info.LotIssue, QStringLiteral("2024001"));
        EXPECT_EQ(info.EndTime, 45000.75);
        EXPECT_EQ(info.Result, QStringLiteral("31031031031031"));
        // Result2 is stored as '12' but stays empty unless the second argument asks for it.
        EXPECT_TRUE(info.Result2.isEmpty());
        EXPECT_EQ(info.Sale, 30000000000);
        EXPECT_EQ(info.Bonus1, 5000000);
        EXPECT_EQ(info.Bonus2, 0);
        EXPECT_EQ(info.Count1, 3);
        EXPECT_EQ(info.Memo, QStringLiteral("[]"));
        EXPECT_EQ(TLotIssue::GetIssueInfo(QStringLiteral("2024001"), true).Result2, QStringLiteral("12"));

        // The record of a missing issue still carries the requested number, so a filled LotIssue
        // does not prove that the issue exists. The other fields checked are zero or empty.
        const TLotIssueInfo missing = TLotIssue::GetIssueInfo(QStringLiteral("2024009"), true);
        EXPECT_EQ(missing.LotIssue, QStringLiteral("2024009"));
        EXPECT_EQ(missing.EndTime, 0);
        EXPECT_TRUE(missing.Result.isEmpty());
        EXPECT_EQ(missing.Sale, 0);
        EXPECT_EQ(missing.Count1, 0);
        EXPECT_TRUE(missing.Memo.isEmpty());
    }

    TEST_F(LotIssueTest, MatchJsonThatIsNotAnArrayReadsAsEmpty)
    {
        struct Case
        {
            const char* memo;
            int size;
        };
        // NULL, empty text, a JSON object and a cut-off array all read as no matches. In the last
        // case the empty object counts as an entry, since the size is that of the array and its
        // elements are not checked.
        const std::vector<Case> cases = {
            {nullptr, 0},
            {"", 0},
            {"{\"a\":1}", 0},
            {"[1,2", 0},
            {"[{\"matchid\":\"2024001001\"},{}]", 2},
        };
        addIssue(QStringLiteral("2024001"), QString());
        for (const Case& c : cases) {
            // The update needs no WHERE because the table holds a single issue. A null pointer is
            // bound as an empty QVariant to store NULL, which keeps that case apart from "".
            exec(QStringLiteral("UPDATE FL_Issue SET Memo = ?"),
                 {c.memo ? QVariant(QString::fromLatin1(c.memo)) : QVariant()});
            EXPECT_EQ(TLotIssue::GetIssueMatchesJson(QStringLiteral("2024001")).size(), c.size)
                << (c.memo ? c.memo : "NULL");
        }
        EXPECT_TRUE(TLotIssue::GetIssueMatchesJson(QStringLiteral("2024999")).isEmpty());
    }

    TEST_F(LotIssueTest, TeamListJoinsTheArchiveMatchInPositionOrder)
    {
        // Position 2 is inserted before position 1, so the order must come from ItemID. Match 77
        // also appears under 2024002, and that line must not leak into the list of 2024001.
        exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) VALUES "
                            "('2024001', 2, 77, '曼联', '切尔西'), ('2024001', 1, 0, '甲', '乙'), "
                            "('2024002', 1, 77, 'x', 'y')"));
        exec(QStringLiteral(
            "INSERT INTO FT_MatchInfo (MatchID, HostTeam, VisitTeam, MatchType) VALUES (77, 11, 12, 36)"));

        const TArrTeamVs list = TLotIssue::GetTeamVsList(QStringLiteral("2024001"));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].ItemID, 1);
        // Match 0 has no archive row. The line still appears, with its stored names and with zeros
        // for the type and the team id.
        EXPECT_EQ(list[0].MatchID, 0);
        EXPECT_EQ(list[0].MatchType, 0);
        EXPECT_EQ(list[0].HostTeam, 0);
        EXPECT_EQ(list[0].sHostTeam, QStringLiteral("甲"));
        EXPECT_EQ(list[1].ItemID, 2);
        EXPECT_EQ(list[1].MatchID, 77);
        EXPECT_EQ(list[1].MatchType, 36);
        EXPECT_EQ(list[1].HostTeam, 11);
        EXPECT_EQ(list[1].VisitTeam, 12);
        EXPECT_EQ(list[1].sVisitTeam, QStringLiteral("切尔西"));
        EXPECT_TRUE(TLotIssue::GetTeamVsList(QStringLiteral("2024009")).empty());
        // This test adds no FL_Issue rows, so the latest issue here is found from the fixture
        // lines.
        EXPECT_EQ(TLotIssue::GetLastFixtureIssue(), QStringLiteral("2024002"));
    }

    TEST_F(LotIssueTest, DeletingIssueDataIsAllOrNothing)
    {
        for (const char* issue : {"2024001", "2024002"}) {
            const QString i = QString::fromLatin1(issue);
            addIssue(i, QString());
            exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID) VALUES (?, 1)"), {i});
            exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany) VALUES (?, 1)"), {i});
            exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, FsCount) VALUES (?, 'm', 2)"), {i});
        }
        EXPECT_EQ(TLotIssue::GetLastMediaIssue(), QStringLiteral("2024002"));
        // The table name is matched without regard to letter case.
        EXPECT_EQ(TLotIssue::GetMaxIssue(QStringLiteral("fl_player")), QStringLiteral("2024002"));

        ASSERT_TRUE(TLotIssue::DeleteIssueData(QStringLiteral("2024002")));
        // Packs four row counts into one text, in the order players, odds, media, issues. "1112"
        // after the delete means that one row is gone from each of the first three while both
        // issues remain.
        const QString rows =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM FL_Player) || (SELECT COUNT(*) FROM FL_LossRatio)"
                           " || (SELECT COUNT(*) FROM FL_MediaCommend) || (SELECT COUNT(*) FROM FL_Issue)");
        EXPECT_EQ(dmLottery().QueryString(rows, QString()), QStringLiteral("1112"));

        // With the trigger in place the players cannot be deleted, so the odds and media rows have
        // to stay as well.
        exec(QStringLiteral(
            "CREATE TRIGGER KeepPlayers BEFORE DELETE ON FL_Player BEGIN SELECT RAISE(ABORT, 'no'); END"));
        EXPECT_FALSE(TLotIssue::DeleteAllIssueData());
        EXPECT_EQ(dmLottery().QueryString(rows, QString()), QStringLiteral("1112"));
        exec(QStringLiteral("DROP TRIGGER KeepPlayers"));
        EXPECT_TRUE(TLotIssue::DeleteAllIssueData());
        // Deleting the data of all issues still keeps the two issue rows themselves.
        EXPECT_EQ(dmLottery().QueryString(rows, QString()), QStringLiteral("0002"));
    }

    TEST_F(LotIssueTest, MaxIssueOnlyReadsTablesOfIssues)
    {
        addIssue(QStringLiteral("2024003"), QString());
        EXPECT_EQ(TLotIssue::GetMaxIssue(QStringLiteral("FL_ISSUE")), QStringLiteral("2024003"));
        // A table name cannot be bound as a parameter, so the routine has to refuse names it does
        // not know. An existing table without issues, a system table, a name with a second
        // statement and an empty name all give an empty answer.
        for (const char* table : {"FT_Teams", "sqlite_master", "FL_Issue; DROP TABLE FL_Issue", ""}) {
            EXPECT_TRUE(TLotIssue::GetMaxIssue(QString::fromLatin1(table)).isEmpty()) << table;
        }
        EXPECT_TRUE(TLotIssue::IssueExists(QStringLiteral("2024003")));
    }

    TEST_F(LotIssueTest, DateRoutinesCompareClosingTimesWithTodayAndNow)
    {
        // Read once, so all offsets below refer to the same day. Closing times are day numbers
        // whose fraction is the time of day.
        const double today = DayNumber::today();
        addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"), today - 40);
        addIssue(QStringLiteral("2024002"), QString(), today - 40);
        addIssue(QStringLiteral("2024003"), QString(), today - 10);
        addIssue(QStringLiteral("2024004"), QString(), today - 1);
        addIssue(QStringLiteral("2024005"), QString(), DayNumber::now() - 0.5);
        addIssue(QStringLiteral("2024006"), QString(), today + 2.5);
        // A plain date written by an update script counts as its midnight.
        exec(QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime) VALUES ('2024007', ?)"),
             {DayNumber::toDateText(today + 1)});

        EXPECT_EQ(TLotIssue::GetIssueList(true),
                  QStringLiteral("2024007\r\n2024006\r\n2024005\r\n2024004\r\n2024003\r\n2024002\r\n2024001"));
        // 2024005 closed half a day ago, which is today or yesterday depending on the hour of the
        // run, so this list is not checked for it.
        const QString open = TLotIssue::GetIssueList(false);
        EXPECT_TRUE(open.startsWith(QStringLiteral("2024007\r\n2024006"))) << open.toStdString();
        EXPECT_FALSE(open.contains(QStringLiteral("2024004")));

        // The answer is the first issue closing on or after the given day. For today + 1 that is
        // 2024007 at midnight and not 2024006, which has the lower number but closes a day and a
        // half later.
        EXPECT_EQ(TLotIssue::GetCurrentIssue(today - 1), QStringLiteral("2024004"));
        EXPECT_EQ(TLotIssue::GetCurrentIssue(today + 1), QStringLiteral("2024007"));
        EXPECT_EQ(TLotIssue::GetCurrentIssue(today + 30), QString());

        // Undrawn issues already closed, oldest first. 2024001 has a result, 2024006 and 2024007
        // are still open, and 2024005, closed for half a day, is not listed yet.
        EXPECT_EQ(TLotIssue::GetIssuesAwaitingResult(), QStringLiteral("2024002\r\n2024003\r\n2024004"));
        // 2024002 is undrawn too but closed 40 days ago and is passed over, so the search does not
        // reach back without limit.
        EXPECT_EQ(TLotIssue::GetFirstUndrawnEndTime(), today - 10);
        // Both ends are included, and the issues are parted by a bare carriage return, unlike the
        // lists above.
        EXPECT_EQ(TLotIssue::GetIssuesBetween(today - 10, today + 1),
                  QStringLiteral("2024007\r2024005\r2024004\r2024003"));

        EXPECT_TRUE(TLotIssue::SetIssueResult(QStringLiteral("2024003"), QStringLiteral("33333333333333")));
        EXPECT_EQ(TLotIssue::GetIssueResult(QStringLiteral("2024003"), 0), QStringLiteral("33333333333333"));
        // A result for an unknown issue is reported as a failure and not silently dropped.
        EXPECT_FALSE(TLotIssue::SetIssueResult(QStringLiteral("2024999"), QStringLiteral("1")));
        exec(QStringLiteral("UPDATE FL_Issue SET Result = '1' WHERE Result IS NULL"));
        // With no undrawn issue left, the routine falls back to today.
        EXPECT_EQ(TLotIssue::GetFirstUndrawnEndTime(), today);
    }

    TEST_F(LotIssueTest, StatisticsStepsRunInOrderAndStopWhenOneFails)
    {
        QStringList calls;
        // Makes a hook that logs its name and returns a preset answer. name and result are
        // captured by value because they are parameters of step and are gone when the hook runs.
        const auto step = [&calls](const char* name, bool result) {
            return [&calls, name, result] {
                calls.append(QString::fromLatin1(name));
                return result;
            };
        };
        // The built-in steps over an empty database have nothing to do.
        EXPECT_TRUE(TLotIssue::RebuildStatistics());

        // The first function serves a rebuild, marked with '+', and the second an update. The
        // hooks are set in the order match, media, odds but run as media, odds, match, so the
        // order of registration has no effect.
        TLotIssue::SetStatisticsHook(TStatisticsStep::MatchResults, step("match+", true), step("match", true));
        TLotIssue::SetStatisticsHook(TStatisticsStep::MediaHits, step("media+", true), step("media", true));
        TLotIssue::SetStatisticsHook(TStatisticsStep::OddsStats, step("odds+", true), step("odds", true));
        EXPECT_TRUE(TLotIssue::RebuildStatistics());
        EXPECT_TRUE(TLotIssue::UpdateStatistics());
        EXPECT_EQ(calls.join(u' '), QStringLiteral("media+ odds+ match+ media odds match"));

        calls.clear();
        // The odds step now fails a rebuild and has no function for an update.
        TLotIssue::SetStatisticsHook(TStatisticsStep::OddsStats, step("odds+", false), {});
        EXPECT_FALSE(TLotIssue::RebuildStatistics());
        EXPECT_TRUE(TLotIssue::UpdateStatistics());
        // The rebuild stops after "odds+", so "match+" is missing. The update logs nothing for the
        // odds step, goes on to "match" and still succeeds.
        EXPECT_EQ(calls.join(u' '), QStringLiteral("media+ odds+ media match"));
    }

} // namespace
