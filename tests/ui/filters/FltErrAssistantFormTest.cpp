// The tolerance assistant window.

#include "ui/common/FltErrAssistantForm.h"

#include <QBarSet>
#include <QLineSeries>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>

#include "TestEditors.h"
#include "engine/filter/FilterParts.h"
#include "engine/filter/PlainFilterFactory.h"
#include "ui/common/StatChart.h"
#include "ui/shell/BetEntryFixture.h"

using namespace formtest;

namespace {

    // Follows a filter's errors over past draws through the assistant: the issues in the chosen
    // range are evaluated, and the outcome appears as a trend, a distribution, a table and a
    // proposed range. SetUp prepares five issues and one filter whose errors are known in advance.
    // The first test drives a form directly, giving it the filter and the mode before it queries.
    // The second goes through ExecuteTotal, which opens the window modally, takes its filters from
    // FilterParts() and hands the proposed range back as text.
    class FltErrAssistantFormTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            BetEntryTest::SetUp();
            // Wins among the first three matches: 3, 1, 0, 1; 2024005 not drawn.
            addIssue(QStringLiteral("2024001"), QStringLiteral("33310000000000"));
            addIssue(QStringLiteral("2024002"), QStringLiteral("31000000000000"));
            addIssue(QStringLiteral("2024003"), QStringLiteral("01000000000000"));
            addIssue(QStringLiteral("2024004"), QStringLiteral("13000000000000"));
            addIssue(QStringLiteral("2024005"), QString());
            BetEntry().issue = QStringLiteral("2024005");
            // The line wants exactly one win in matches 1 to 3. The four draws have 3, 1, 0 and 1,
            // so the errors are 1, 0, 1 and 0: a broken line counts once, however far the value is
            // off.
            m_filter.Settings = QStringLiteral("YYYnnnnnnnnnnn:1~1\r\n");
            ASSERT_TRUE(m_filter.ParseAndPrepare());
        }

        static void view(TfrmFltErrAssistant& form, const char* button)
        {
            click(&form, QString::fromLatin1(button));
        }

        // The form receives a pointer to this filter. As a fixture member it outlives the form,
        // which is local to the test body.
        TWinCountFilter m_filter;
    };

} // namespace

TEST_F(FltErrAssistantFormTest, CountsShowAsTrendDistributionAndTable)
{
    TfrmFltErrAssistant form;
    form.SetFilter(&m_filter);
    form.SetMode(TFltErrStat::ModeFilter, QStringLiteral("测试过滤"), QStringLiteral("测试过滤 历史容错统计"));
    form.btnQueryClick();
    // isVisible() is true only when the parents are shown too, so the visibility checks below need
    // the form on screen.
    form.show();

    // The drawn issues of the range, newest first, counted in the footer.
    auto* grid = child<QTableWidget>(&form, "grdIssue");
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("2024004"));
    EXPECT_EQ(child<QTableWidget>(&form, "grdIssueFooter")->item(0, 1)->text(), QStringLiteral("4 条记录"));

    ASSERT_EQ(form.IssueValues().size(), 4u);
    // The values run from oldest to newest, opposite to the grid, and the issue loses its leading
    // 20. The trend's categories follow the same order.
    EXPECT_EQ(form.IssueValues()[0].Issue, QStringLiteral("24001"));
    EXPECT_EQ(child<QLineEdit>(&form, "edtFltCon")->text(), QStringLiteral("0~1"));
    EXPECT_EQ(form.RangeMin(), Currency::fromInt(0));
    EXPECT_EQ(form.RangeMax(), Currency::fromInt(1));

    // The trend first: one point per issue.
    TStatChart* chart = form.findChild<TStatChart*>();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->Caption(), QStringLiteral("测试过滤 容错走势\r\n "));
    EXPECT_EQ(chart->Line(0)->count(), 4);
    EXPECT_EQ(chart->Categories(), QStringList({"24001", "24002", "24003", "24004"}));

    // The distribution: 1, 0, 1, 0.
    view(form, "btnChartZFT");
    EXPECT_EQ(chart->Caption(), QStringLiteral("测试过滤 容错分布\r\n "));
    EXPECT_EQ(chart->Categories(), QStringList({"0", "1"}));
    ASSERT_EQ(chart->Bars()->count(), 2);
    // Bar 1 stands for the issues with one error: 2024001 and 2024003.
    EXPECT_EQ(chart->Bars()->at(1), 2);

    // The table in the page.
    view(form, "btnHtmlTable");
    auto* page = child<QTextBrowser>(&form, "webStat");
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(chart->isVisible());
    // Two errors over four issues give the average of 0.5.
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("最小值：0, 最大值：1, 平均值：0.5")));

    // A range without drawn issues proposes nothing.
    choose(child<QComboBox>(&form, "cbxIssueMin"), QStringLiteral("2024005"));
    choose(child<QComboBox>(&form, "cbxIssueMax"), QStringLiteral("2024005"));
    // Choosing both ends does not replace the query: the button is clicked to evaluate the new
    // range, and the old values, proposal and rows must all disappear.
    click(&form, "btnQuery");
    EXPECT_TRUE(form.IssueValues().empty());
    EXPECT_EQ(child<QLineEdit>(&form, "edtFltCon")->text(), QString());
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(FltErrAssistantFormTest, TheTotalCountsTheWholeFilterList)
{
    auto list = std::make_unique<TPlainFilterFactory>();
    // Add takes ownership and returns a plain pointer, through which the settings are filled in
    // and parsed before the whole list moves to FilterParts().
    auto* f = static_cast<TWinCountFilter*>(list->Add(std::make_unique<TWinCountFilter>()));
    f->Settings = QStringLiteral("YYYnnnnnnnnnnn:1~1\r\n");
    ASSERT_TRUE(f->ParseAndPrepare());
    auto* g = static_cast<TWinCountFilter*>(list->Add(std::make_unique<TWinCountFilter>()));
    // This line wants no win at match 14, where all four draws have a 0, so it adds nothing to any
    // issue.
    g->Settings = QStringLiteral("nnnnnnnnnnnnnY:0~0\r\n");
    ASSERT_TRUE(g->ParseAndPrepare());
    FilterParts().setFilterFactory(std::move(list));

    whenModal<TfrmFltErrAssistant>([](TfrmFltErrAssistant* form) {
        EXPECT_EQ(child<QLineEdit>(form, "edtFltSet")->text(), QStringLiteral("总容错 历史总容错统计"));
        EXPECT_EQ(form->HelpContext(), 2001);
        // The second filter never errs: the total is the first one's.
        EXPECT_EQ(child<QLineEdit>(form, "edtFltCon")->text(), QStringLiteral("0~1"));
        click(form, "btnOneFltOk");
    });
    QString answer;
    EXPECT_TRUE(TfrmFltErrAssistant::ExecuteTotal(answer, nullptr));
    EXPECT_EQ(answer, QStringLiteral("0~1"));

    // Escape closes it without an answer; "取消" is its only closing button.
    whenModal<TfrmFltErrAssistant>([](TfrmFltErrAssistant* form) {
        EXPECT_TRUE(child<QPushButton>(form, "btnClose")->isHidden());
        EXPECT_FALSE(child<QPushButton>(form, "btnOneFltCancel")->isHidden());
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_FALSE(TfrmFltErrAssistant::ExecuteTotal(answer, nullptr));
    // answer still held 0~1 from the accepted run, so an empty text shows that cancelling clears
    // it and does not just leave it alone.
    EXPECT_TRUE(answer.isEmpty());
}
