/*
 * Checks the two HTML reports on filtering bets with several plans: the page of one batch and the
 * page of a batch of batches. FakePlans answers in place of real plans, so each test sets which
 * bets a plan removes and whether the plan is marked. The fixture fills a TChipStream, has the
 * report written to a file in the test's folder and reads it back from GBK; rowOf then reduces a
 * bet's row to plain text for comparing.
 */
#include "analysis/BatchFltCheckReport.h"

#include <QRegularExpression>
#include <QSet>

#include "CancelAt.h"
#include "TestContext.h"
#include "engine/base/Gbk.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"

#include <gtest/gtest.h>

namespace {

    // Plans that remove the bets the test names, by their compact text.
    class FakePlans : public TBatchPlanVerdicts
    {
    public:
        // Once a range is set, the removals by marked plans are counted against it, while a
        // removal by an unmarked plan decides alone.
        struct Plan
        {
            bool marked = false;
            QSet<QString> removes;
        };

        explicit FakePlans(std::vector<Plan> plans)
            : m_plans(std::move(plans))
        {
        }

        int PlanCount() const override
        {
            return int(m_plans.size());
        }
        bool PlanMarked(int plan) const override
        {
            return m_plans[size_t(plan)].marked;
        }
        // The bet's masks are turned back into compact text, so removes has to hold bets in that
        // form.
        bool PlanRejects(int plan, const TBetView& bet) const override
        {
            ++asked;
            return m_plans[size_t(plan)].removes.contains(TAChipFunc::MasksToCompact(bet.masks));
        }

        // Counts the calls of PlanRejects, and is mutable because that method is const. Tests use
        // it to see that no plan was skipped and that a cancel came early.
        mutable int64_t asked = 0;

    private:
        std::vector<Plan> m_plans;
    };

    const QString A = QStringLiteral("31031031031031");
    const QString B = QStringLiteral("33333333333333");
    const QString C = QStringLiteral("00000000000000");

    // The marks, verdict and count the page gives a bet, as plain text: "√×√ 滤除 1".
    QString rowOf(const QString& page, const QString& bet)
    {
        // The search text includes the tag characters on both sides, so the bet is found as a
        // whole cell. Position at is the character before the bet, and bet.size() + 6 = 1 + 14 + 5
        // = 20 characters lead past the cell.
        const qsizetype at = page.indexOf(u'>' + bet + QStringLiteral("</td>"));
        if (at < 0) {
            return QStringLiteral("(missing)");
        }
        const qsizetype end = page.indexOf(QStringLiteral("</tr>"), at);
        QString cells = page.mid(at + bet.size() + 6, end - at - bet.size() - 6);
        cells.replace(QRegularExpression(QStringLiteral("<font color=\"(red|blue)\">")), QString());
        cells.remove(QStringLiteral("</font>"));
        cells.replace(QRegularExpression(QStringLiteral("<td[^>]*>")), QString());
        const QStringList parts = cells.split(QStringLiteral("</td>"), Qt::SkipEmptyParts);
        QString marks;
        QStringList rest;
        // Marks are joined without spaces and the other cells keep the page's order, so a batch
        // page gives "√×√ 滤除 1" and a batch-of-batches page, with its count first, "√× 1 滤除".
        for (const QString& p : parts) {
            if (p == QStringLiteral("√") || p == QStringLiteral("×")) {
                marks += p;
            } else {
                rest.append(p);
            }
        }
        return (QStringList{marks} + rest).join(u' ');
    }

    class BatchFltCheckReportTest : public ::testing::Test
    {
    protected:
        QString pageFile() const
        {
            return t.path(QStringLiteral("~FltCheck.htm"));
        }
        QString page() const
        {
            return Gbk::decode(readFile(pageFile()));
        }

        static void fill(TChipStream& stream, const QStringList& bets)
        {
            for (const QString& b : bets) {
                stream.AddBet(b);
            }
        }

        // Each call fills a stream of its own, so a second call in a test starts again at the
        // first bet. The reason is collected locally and passed on when the caller wants it.
        TBatchFltCheckReport::Outcome batch(
            const FakePlans& plans, TBatchRange range, const QStringList& bets, bool showAll, QString* error = nullptr)
        {
            TChipStream stream;
            fill(stream, bets);
            QString why;
            const auto outcome =
                TBatchFltCheckReport::WriteBatchReport(plans, range, stream, showAll, pageFile(), &why);
            if (error) {
                *error = why;
            }
            return outcome;
        }

        TBatchFltCheckReport::Outcome
        batBat(const FakePlans& lists, TBatchRange range, const QStringList& bets, QString* error = nullptr)
        {
            TChipStream stream;
            fill(stream, bets);
            QString why;
            const auto outcome = TBatchFltCheckReport::WriteBatBatReport(lists, range, stream, pageFile(), &why);
            if (error) {
                *error = why;
            }
            return outcome;
        }

        // Holds the test's folder, where the page file lies, and the context on which the cancel
        // test sets its progress factory.
        TestContext t;
    };

} // namespace

// With the range off, one removal is enough to remove the bet. With a range, an unmarked plan's
// removal still does so, while the removals by marked plans have to lie inside it: one such
// removal is kept by 1..1 but removed by 2..3, being too few.
TEST_F(BatchFltCheckReportTest, EveryPlanJudgesTheBetAndTheBatchDecides)
{
    struct Case
    {
        const char* name;
        bool secondMarked;
        TBatchRange range;
        const char* row;
    };
    // Three plans, the second of which removes the bet.
    const Case cases[] = {
        {"range off", false, TBatchRange{}, "√×√ 滤除 1"},
        {"range 1..1, second marked", true, TBatchRange{1, 1}, "√×√ 保留 1"},
        {"range 1..1, second unmarked", false, TBatchRange{1, 1}, "√×√ 滤除 1"},
        {"range 0..5, second unmarked", false, TBatchRange{0, 5}, "√×√ 滤除 1"},
        {"range 2..3, second marked: too few", true, TBatchRange{2, 3}, "√×√ 滤除 1"},
    };
    for (const Case& c : cases) {
        // The plans are new for each case, so asked starts at zero and ends at three: three plans,
        // one bet.
        const FakePlans plans({{true, {}}, {c.secondMarked, {A}}, {true, {}}});
        ASSERT_EQ(batch(plans, c.range, {A}, true), TBatchFltCheckReport::Outcome::Written) << c.name;
        EXPECT_EQ(rowOf(page(), A), QString::fromUtf8(c.row)) << c.name;
        // No plan is skipped, whatever the earlier ones said.
        EXPECT_EQ(plans.asked, 3) << c.name;
    }
}

// Plan 1 removes B, and the compound record covers B and 13333333333333, so one bet of three is
// removed. The six lines are the page head, the column heads, three bets and the closing tags.
TEST_F(BatchFltCheckReportTest, TheBatchPageHasItsHeadsWidthsAndOneTablePerBet)
{
    const FakePlans plans({{false, {B}}, {false, {}}, {false, {}}});
    ASSERT_EQ(batch(plans, {}, {A, QStringLiteral("(31)3333333333333")}, true), TBatchFltCheckReport::Outcome::Written);
    const QStringList lines = page().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("<title>澜途批量方案过滤校验结果</title>")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("charset=gb2312")));
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("Title {FONT-SIZE: 16px; COLOR: #666666; FONT-FAMILY: 宋体}.input {color: #000000; "
                       "background-color: #ffffff; border: 1 solid #000000}</STYLE>")));
    // The width is 112 for the bet, 50 for each plan and 50 each for verdict and count: with three
    // plans 112 + 150 + 100 = 362.
    EXPECT_EQ(lines[1], TBatchFltCheckReport::BatchHeads(3));
    // 212 + 50 per plan.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("<table width=\"362\" border=\"1\" cellspacing=\"0\" "
                                                   "cellpadding=\"0\" align=\"center\" style=\"BORDER-COLLAPSE: "
                                                   "collapse\" bordercolor=\"#669999\"><tr align=\"center\" "
                                                   "bgcolor=\"#C0C0C0\" height=\"25\"><td width=\"112\">被校验投注</td>"
                                                   "<td width=\"50\">方案1</td>")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("<td width=\"50\">方案3</td><td width=\"50\">判定</td>"
                                                 "<td width=\"50\">容错</td></tr></table>")));
    // The compound record as its two single bets, in order.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("<td width=\"112\">31031031031031</td>")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("<td width=\"112\">13333333333333</td>")));
    EXPECT_EQ(lines[4],
              QStringLiteral("<table width=\"362\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\" "
                             "style=\"BORDER-COLLAPSE: collapse\" bordercolor=\"#669999\"><tr align=\"center\">"
                             "<td width=\"112\">33333333333333</td><td width=\"50\"><font color=\"red\">×</font></td>"
                             "<td width=\"50\"><font color=\"blue\">√</font></td><td width=\"50\"><font "
                             "color=\"blue\">√</font></td><td width=\"50\"><font color=\"red\">滤除</font></td>"
                             "<td width=\"50\">1</td></tr></table>"));
    EXPECT_EQ(lines[5], QStringLiteral("</body></html>"));
}

// A count outside the range removes a bet at either end: 0 for A is too few and 3 for C too many.
// A is therefore listed as removed although no plan rejects it.
TEST_F(BatchFltCheckReportTest, WithoutShowAllOnlyRemovedBetsAreListed)
{
    // Range 1..2, all marked: no plan removes A (0 < 1), one removes B, all three remove C.
    const FakePlans plans({{true, {B, C}}, {true, {C}}, {true, {C}}});
    ASSERT_EQ(batch(plans, {1, 2}, {A, B, C}, false), TBatchFltCheckReport::Outcome::Written);
    QString html = page();
    EXPECT_EQ(rowOf(html, A), QStringLiteral("√√√ 滤除 0"));
    EXPECT_EQ(rowOf(html, B), QStringLiteral("(missing)"));
    EXPECT_EQ(rowOf(html, C), QStringLiteral("××× 滤除 3"));

    // With showAll the kept bet B appears too, and the rows keep the order of the stream.
    ASSERT_EQ(batch(plans, {1, 2}, {A, B, C}, true), TBatchFltCheckReport::Outcome::Written);
    html = page();
    EXPECT_EQ(rowOf(html, B), QStringLiteral("×√√ 保留 1"));
    EXPECT_LT(html.indexOf(A), html.indexOf(B));
    EXPECT_LT(html.indexOf(B), html.indexOf(C));
}

TEST_F(BatchFltCheckReportTest, TheBatchOfBatchesPageListsEveryBetAndTheCountsPerList)
{
    // Range off: any list that removes a bet removes it; the page shows every bet anyway.
    const FakePlans lists({{true, {B}}, {false, {B, C}}});
    ASSERT_EQ(batBat(lists, {}, {A, B, C}), TBatchFltCheckReport::Outcome::Written);
    const QStringList lines = page().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Nine lines: the page head, the table's opening with its heads, three bets, the heads once
    // more, two count rows and the closing tags.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("<title>澜途批量批量方案过滤校验结果</title>")));
    EXPECT_EQ(lines[1],
              QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" align=\"center\" "
                             "style=\"BORDER-COLLAPSE: collapse\" bordercolor=\"#669999\">") +
                  TBatchFltCheckReport::BatBatHeads(2));
    EXPECT_EQ(TBatchFltCheckReport::BatBatHeads(2),
              QStringLiteral("<tr align=\"center\" bgcolor=\"#C0C0C0\"><td height=\"25\" nowrap>被校验投注</td>"
                             "<td width=\"40\">方案1</td><td width=\"40\">方案2</td><td width=\"40\">容错</td>"
                             "<td width=\"40\">判定</td></tr>"));
    // The count comes before the verdict here.
    EXPECT_EQ(rowOf(lines[2], A), QStringLiteral("√√ 0 保留"));
    EXPECT_EQ(rowOf(lines[3], B), QStringLiteral("×× 2 滤除"));
    EXPECT_EQ(rowOf(lines[4], C), QStringLiteral("√× 1 滤除"));
    EXPECT_EQ(lines[5], TBatchFltCheckReport::BatBatHeads(2));
    // The counts run per list, apart from the joint verdict: list 1 removes B, so 1 filtered and 2
    // kept; list 2 removes B and C, so 2 and 1.
    EXPECT_EQ(lines[6],
              QStringLiteral("<tr align=\"center\"><td nowrap>过滤注数</td><td>1</td><td>2</td>"
                             "<td colspan=\"2\">过滤注数</td></tr>"));
    EXPECT_EQ(lines[7],
              QStringLiteral("<tr align=\"center\"><td nowrap>保留注数</td><td>2</td><td>1</td>"
                             "<td colspan=\"2\">保留注数</td></tr>"));
    EXPECT_EQ(lines[8], QStringLiteral("</table></body></html>"));
}

TEST_F(BatchFltCheckReportTest, BatchesOfManyPlansKeepEachPlansVerdict)
{
    // More plans than one word of bits holds: the verdicts of plans 64 and beyond stay apart.
    std::vector<FakePlans::Plan> many(70);
    // Indexes 1 and 65 are 64 apart: if the second word's bits fell onto the first, the removal of
    // B by plan 65 would show up at index 1.
    many[1].removes = {A};
    many[65].removes = {A, B};
    const FakePlans plans(many);
    ASSERT_EQ(batch(plans, {}, {A, B, C}, true), TBatchFltCheckReport::Outcome::Written);
    const QString html = page();
    const QString keep = QStringLiteral("√");
    // The marks add up to 1 + 1 + 63 + 1 + 4 = 70, with the crosses at indexes 1 and 65.
    EXPECT_EQ(rowOf(html, A),
              keep + QStringLiteral("×") + keep.repeated(63) + QStringLiteral("×") + keep.repeated(4) +
                  QStringLiteral(" 滤除 2"));
    EXPECT_EQ(rowOf(html, B), keep.repeated(65) + QStringLiteral("×") + keep.repeated(4) + QStringLiteral(" 滤除 1"));
    EXPECT_EQ(rowOf(html, C), keep.repeated(70) + QStringLiteral(" 保留 0"));
    // The width follows the sum used for three plans: 212 + 70 × 50 = 3712.
    EXPECT_TRUE(html.contains(QStringLiteral("<table width=\"3712\" ")));
}

TEST_F(BatchFltCheckReportTest, CancelGivesTheMessageAndLeavesTheOldPage)
{
    const FakePlans plans({{false, {A}}, {true, {}}});
    QStringList bets;
    // Three steps of bets with two plans give the batch bar 6 × BatchStep to run, so a cancel at 2
    // × BatchStep falls well before the end.
    for (int i = 0; i < TBatchFltCheckReport::BatchStep * 3; ++i) {
        bets.append(i % 2 ? A : B);
    }
    struct Case
    {
        const char* name;
        bool batchOfBatches;
        int64_t cancelAt;
    };
    // The batch bar runs over plans x bets, the batch-of-batches bar over the bets.
    const Case cases[] = {
        {"batch", false, int64_t(TBatchFltCheckReport::BatchStep) * 2},
        {"batch of batches", true, TBatchFltCheckReport::BatBatStep},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that an unchanged text shows what this very run left
        // behind.
        writeFile(pageFile(), "old page");
        // The factory copies the cancel point, because the context keeps it beyond this pass of
        // the loop.
        t.ctx().setProgressFactory([at = c.cancelAt] {
            return std::make_unique<CancelAt>(at);
        });
        QString error;
        const auto outcome = c.batchOfBatches ? batBat(plans, {}, bets, &error) : batch(plans, {}, bets, true, &error);
        EXPECT_EQ(outcome, TBatchFltCheckReport::Outcome::Cancelled) << c.name;
        EXPECT_EQ(error, QStringLiteral("批量过滤操作被取消！")) << c.name;
        EXPECT_EQ(readFile(pageFile()), QByteArray("old page")) << c.name;
        // It stopped at the step, not after the whole list.
        EXPECT_LT(plans.asked, int64_t(bets.size()) * 2) << c.name;
        // Both cases share the plans, so the counter has to start again at zero.
        plans.asked = 0;
    }
}

TEST_F(BatchFltCheckReportTest, AnEmptyListGivesOnlyTheHeadsAndAnUnwritablePageSaysWhy)
{
    const FakePlans plans({{false, {A}}});
    ASSERT_EQ(batch(plans, {}, {}, true), TBatchFltCheckReport::Outcome::Written);
    EXPECT_EQ(page(),
              TBatchFltCheckReport::PageHead(TBatchFltCheckReport::BatchTitle()) + "\r\n" +
                  TBatchFltCheckReport::BatchHeads(1) + "\r\n</body></html>\r\n");

    // The batch-of-batches page writes its count rows for an empty list as well, with 0 in them.
    ASSERT_EQ(batBat(plans, {}, {}), TBatchFltCheckReport::Outcome::Written);
    EXPECT_TRUE(page().contains(QStringLiteral("<td nowrap>过滤注数</td><td>0</td>")));

    // This folder is not created here, so the page cannot be written below it, and the reason has
    // to name the path.
    const QString folder = t.path(QStringLiteral("gone"));
    TChipStream stream;
    fill(stream, {A});
    QString error;
    EXPECT_EQ(TBatchFltCheckReport::WriteBatchReport(plans, {}, stream, true, folder + "/x.htm", &error),
              TBatchFltCheckReport::Outcome::Failed);
    EXPECT_TRUE(error.contains(folder)) << error.toStdString();
}
