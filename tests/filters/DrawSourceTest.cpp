/*
 * Reads lottery issues back through the shared draw source and checks which rows come out, in what
 * order and with what text. The fixture opens a test database, registers the source through the
 * start-up steps and stores five issues out of order. Reading draws leaves out issues without a
 * usable result, while reading issues returns them too. The last tests replace the source and let
 * a read fail.
 */
#include "filters/shared/DrawSource.h"

#include "ListDrawSource.h"
#include "filters/shared/FiltersStartup.h"
#include "filters/shared/LotteryDrawSource.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    class LotteryDrawSourceTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up has to come first: the steps and issues below work on the context it
            // prepares.
            LotteryDbTest::SetUp();
            // The program's source of drawn history is the filters' start-up step's.
            AddFiltersStartupSteps(m_test.startup());
            ASSERT_TRUE(m_test.startup().run(m_test.ctx()));
            // The rows are out of order, and one result has spaces around it, so the sorting and
            // trimming are really exercised.
            addIssue(QStringLiteral("2024003"), QStringLiteral(" 31031031031031 "));
            addIssue(QStringLiteral("2024001"), QStringLiteral("3333333333333"));
            addIssue(QStringLiteral("2024002"), QStringLiteral("310"));
            addIssue(QStringLiteral("2024004"), QString());
            addIssue(QStringLiteral("2024005"), QStringLiteral("00000000000000"));
        }

        QStringList issues(const TIssueRange& range)
        {
            TArrDrawnIssue draws;
            QString error;
            // A fatal assertion cannot be used in a function that returns a value, so a failed
            // read is recorded and the list built from whatever was read.
            EXPECT_TRUE(DrawSource().ReadDraws(range, draws, &error)) << qPrintable(error);
            QStringList r;
            for (const TDrawnIssue& d : draws) {
                r.append(d.Issue + u'=' + d.Result);
            }
            return r;
        }
    };

} // namespace

// The 13-character result counts as drawn; the three-character one and the empty one do not.
TEST_F(LotteryDrawSourceTest, ReadsTheDrawnIssuesOfARangeOldestFirstWithTrimmedResults)
{
    EXPECT_EQ(issues(TIssueRange::All()),
              QStringList({QStringLiteral("2024001=3333333333333"),
                           QStringLiteral("2024003=31031031031031"),
                           QStringLiteral("2024005=00000000000000")}));
    // Before leaves out the issue it names.
    EXPECT_EQ(issues(TIssueRange::Before(QStringLiteral("2024005"))),
              QStringList({QStringLiteral("2024001=3333333333333"), QStringLiteral("2024003=31031031031031")}));
    // Between includes both ends and accepts them in either order.
    EXPECT_EQ(issues(TIssueRange::Between(QStringLiteral("2024005"), QStringLiteral("2024003"))),
              QStringList({QStringLiteral("2024003=31031031031031"), QStringLiteral("2024005=00000000000000")}));
    // A range without draws is a successful read with an empty list, not an error, since the
    // helper also expects success.
    EXPECT_TRUE(issues(TIssueRange::Before(QStringLiteral("2024001"))).isEmpty());
}

TEST_F(LotteryDrawSourceTest, ReadsEveryIssueOfARangeDrawnOrNot)
{
    TArrDrawnIssue issues;
    QString error;
    ASSERT_TRUE(DrawSource().ReadIssues(TIssueRange::Before(QStringLiteral("2024005")), issues, &error))
        << qPrintable(error);
    QStringList r;
    for (const TDrawnIssue& d : issues) {
        r.append(d.Issue + u'=' + d.Result);
    }
    EXPECT_EQ(r,
              QStringList({QStringLiteral("2024001=3333333333333"),
                           QStringLiteral("2024002=310"),
                           QStringLiteral("2024003=31031031031031"),
                           QStringLiteral("2024004=")}));
}

// The five database rows are still stored, yet only the installed draw comes back, so the two
// sources are not merged.
TEST_F(LotteryDrawSourceTest, AnInstalledSourceTakesThePlaceOfTheDatabase)
{
    ListDrawSource::install({{QStringLiteral("2023001"), QStringLiteral("11111111111111")}});
    EXPECT_EQ(issues(TIssueRange::All()), QStringList(QStringLiteral("2023001=11111111111111")));
}

TEST(DrawSourceTest, AFailedReadSaysWhy)
{
    // The list starts with a row in it to show that a failed read empties it and leaves no old
    // draws for the caller.
    TestContext t{AddFiltersStartupSteps};
    // The database is not open.
    TArrDrawnIssue draws{{QStringLiteral("x"), QStringLiteral("y")}};
    QString error;
    EXPECT_FALSE(DrawSource().ReadDraws(TIssueRange::All(), draws, &error));
    EXPECT_TRUE(draws.empty());
    EXPECT_FALSE(error.isEmpty());
}
