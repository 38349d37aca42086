/*
 * Runs the query, statement and schema helpers of dmLottery() against a test database and checks
 * what comes back for a good row, a missing row, a NULL and a failing statement. The fixture adds
 * one issue with a result and one without, and the tests add teams where they need them.
 * LastError() is state shared by the calls, so a test that checks it clears it first. The optional
 * ok flag tells a failed lookup from an honest negative answer.
 */
#include <QStringList>

#include "LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    class AdoBaseTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up has to come first, because the addIssue calls below write to its
            // database.
            LotteryDbTest::SetUp();
            addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
            addIssue(QStringLiteral("2024002"), QString());
        }
    };

    TEST_F(AdoBaseTest, QueryHelpersFallBackToTheirDefaults)
    {
        TdmLottery& dm = dmLottery();
        struct Case
        {
            const char* name;
            QString sql;
            bool setsError;
        };
        // The checks after the loop pick these cases by position, so a new case belongs at the
        // end.
        const std::vector<Case> cases = {
            {"no row", QStringLiteral("SELECT Sale FROM FL_Issue WHERE LotIssue = 'none'"), false},
            {"null value", QStringLiteral("SELECT Sale FROM FL_Issue WHERE LotIssue = '2024002'"), false},
            {"misspelt table", QStringLiteral("SELECT Sale FROM FL_Isue"), true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // An error text left by an earlier call would otherwise be taken for one of this case.
            dm.SetLastError(QString());
            EXPECT_EQ(dm.QueryInteger(c.sql, -5), -5);
            EXPECT_EQ(dm.QueryString(c.sql, QStringLiteral("def")), QStringLiteral("def"));
            EXPECT_EQ(dm.QueryFloat(c.sql, 2.5), 2.5);
            EXPECT_EQ(dm.LastError().isEmpty(), !c.setsError);
        }
        EXPECT_TRUE(dm.QueryIsEmpty(cases[0].sql));
        // A row whose value is NULL still counts as a row, although the helpers above return their
        // defaults for it.
        EXPECT_FALSE(dm.QueryIsEmpty(cases[1].sql));
        EXPECT_TRUE(dm.QueryIsEmpty(cases[2].sql));
        // No row and a failed statement both give 0 here, while a NULL cell gives a null QVariant.
        // A caller can tell the first two apart by LastError().
        EXPECT_EQ(dm.QueryValue(cases[0].sql), QVariant(0));
        EXPECT_TRUE(dm.QueryValue(cases[1].sql).isNull());
        EXPECT_EQ(dm.QueryValue(cases[2].sql), QVariant(0));

        // Values convert as the data always did: text numbers parse, halves go to the even number.
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT ' 42 '"), 0), 42);
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT 2.5"), 0), 2);
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT 'x1'"), 9), 9);
        // 5000000000 is above the largest 32-bit value, 2147483647, so the default 9 comes back
        // and not a cut-off number.
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT 5000000000"), 9), 9);
        EXPECT_EQ(dm.QueryString(QStringLiteral("SELECT 1.0"), QString()), QStringLiteral("1"));
        EXPECT_EQ(dm.QueryFloat(QStringLiteral("SELECT '1.25'"), 0), 1.25);
    }

    TEST_F(AdoBaseTest, OutsideValuesAreBoundNotPasted)
    {
        TdmLottery& dm = dmLottery();
        // Pasted into the SQL, this text would end the quoted value and make the condition true
        // for each row. Bound, it is compared as a whole and matches no issue.
        const QString hostile = QStringLiteral("2024001' OR '1'='1");
        EXPECT_TRUE(dm.QueryIsEmpty(QStringLiteral("SELECT 1 FROM FL_Issue WHERE LotIssue = ?"), {hostile}));
        EXPECT_TRUE(dm.ExecSQL(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (?, ?)"),
                               {3, QStringLiteral("O'Neil\"; DROP TABLE FT_Teams; --")}));
        EXPECT_EQ(dm.QueryString(QStringLiteral("SELECT TeamName FROM FT_Teams WHERE TeamID = ?"), QString(), {3}),
                  QStringLiteral("O'Neil\"; DROP TABLE FT_Teams; --"));
        // A wrong number of values is an error, not a half-bound statement.
        EXPECT_FALSE(dm.ExecSQL(QStringLiteral("UPDATE FL_Issue SET Sale = ? WHERE LotIssue = ?"), {1}));
        // SQLite compiles blank text to no statement without reporting an error, so the failure
        // has to come from the helpers around it.
        EXPECT_FALSE(dm.ExecSQL(QStringLiteral("   ")));
    }

    TEST_F(AdoBaseTest, ColumnTextDropsLeadingEmptyValuesOnly)
    {
        TdmLottery& dm = dmLottery();
        exec(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, NULL), (2, ' a '), (3, ''), (4, 'b')"));
        const QString sql = QStringLiteral("SELECT TeamName FROM FT_Teams ORDER BY TeamID");
        // The NULL of team 1 is dropped because nothing stands before it; the empty name of team 3
        // follows " a " and keeps its separator.
        EXPECT_EQ(dm.QueryColumnText(sql, QStringLiteral(",")), QStringLiteral(" a ,,b"));
        EXPECT_EQ(dm.QueryColumnText(sql, QStringLiteral(","), true), QStringLiteral("a,,b"));
        // Starting from true shows that the call itself writes false.
        bool ok = true;
        dm.QueryColumnText(QStringLiteral("SELECT x FROM Nowhere"), QStringLiteral(","), false, {}, &ok);
        EXPECT_FALSE(ok);
    }

    TEST_F(AdoBaseTest, FieldExistsComparesTheColumnNameExactly)
    {
        TdmLottery& dm = dmLottery();
        bool ok = false;
        EXPECT_TRUE(dm.FieldExists(QStringLiteral("FL_LOSSRATIO"), QStringLiteral("BetMult"), &ok));
        EXPECT_TRUE(ok);
        // The table name above was accepted in another case, but the column is compared letter by
        // letter. ok stays true, since the table could be read and the answer is a plain no.
        EXPECT_FALSE(dm.FieldExists(QStringLiteral("FL_LossRatio"), QStringLiteral("betmult"), &ok));
        EXPECT_TRUE(ok);
        dm.SetLastError(QString());
        EXPECT_FALSE(dm.FieldExists(QStringLiteral("FL_Nothing"), QStringLiteral("x"), &ok));
        EXPECT_FALSE(ok);
        EXPECT_FALSE(dm.LastError().isEmpty());
        EXPECT_FALSE(dm.FieldExists(QStringLiteral("FL_Issue\" ; DROP TABLE FL_Issue; --"), QStringLiteral("x"), &ok));
        // Also shows that the table outlived the name passed before it, and that ok may be left
        // out.
        EXPECT_TRUE(dm.FieldExists(QStringLiteral("FL_Issue"), QStringLiteral("LotIssue")));
    }

} // namespace
