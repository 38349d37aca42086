/*
 * Checks two HTML pages: one that explains, bet by bet, what the filters of a plan say, and one
 * that sets the filters' error counts against past draws. Scripted filters put into the shared
 * plan supply known explanations and counts; the report writes a GBK file into the test's folder,
 * and the tests read it back, decode it and compare the markup. Filters have to be in the plan
 * before a page is written, and a later write replaces the page of an earlier one. The last test
 * needs no plan: it reads the draws for the history page from a database.
 */
#include "analysis/FltCheckReport.h"

#include <QFile>

#include <functional>

#include "CancelAt.h"
#include "TestContext.h"
#include "engine/base/Gbk.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    // A filter whose explanation and error count the test gives, as functions of the bet.
    class ScriptFilter : public TFilter
    {
    public:
        using DebugFn = std::function<void(const TBetView&, bool, TDebugResult&)>;
        using ErrorsFn = std::function<int(const TBetView&)>;

        ScriptFilter(const QString& name, DebugFn debug, ErrorsFn errors = {})
            : m_debug(std::move(debug))
            , m_errors(std::move(errors))
        {
            Name = name;
        }

        // The history page gets its figures from here: its <多胜> filter has no explanation function
        // at all and still shows counts. Without an error function the count is 0, so such a
        // filter passes any bet.
        TFilterErrors Test(const TBetView& bet) const override
        {
            return {m_errors ? m_errors(bet) : 0, 0};
        }
        // Starts from the base class's result and lets the script add to it, so a script need not
        // build a complete result. A filter without a script returns the base result unchanged.
        TDebugResult Debug(const TBetView& bet, bool showAll) const override
        {
            TDebugResult r = TFilter::Debug(bet, showAll);
            if (m_debug) {
                m_debug(bet, showAll, r);
            }
            return r;
        }
        // Stays true even when prepares is false. A filter missing from a page is therefore
        // missing because its ParseAndPrepare failed, not because it said it was not ready.
        bool IsReady() const override
        {
            return true;
        }
        bool Prepare() override
        {
            return prepares;
        }

        // Has to be changed before ParseAndPrepare is called, since Prepare only hands the value
        // on at that moment.
        bool prepares = true;

    private:
        DebugFn m_debug;
        ErrorsFn m_errors;
    };

    // Counts the digits equal to 3. 31031031031031 has them at positions 1, 4, 7, 10 and 13, so it
    // gives 5; 33333333333333 gives 14.
    int wins(const TBetView& bet)
    {
        int n = 0;
        for (uint8_t d : bet.digits) {
            n += d == 3 ? 1 : 0;
        }
        return n;
    }

    // Lists the number of wins with its verdict against a range; with showAll also a second item.
    ScriptFilter* addWinsFilter(TFilterFactoryBase& plan, const QString& name, int min, int max)
    {
        // The explanation and the error count are two separate lambdas that must apply the same
        // rule, or the two pages would disagree about a bet. Both capture min and max by value
        // because they outlive this call.
        auto f = std::make_unique<ScriptFilter>(
            name,
            [min, max](const TBetView& bet, bool showAll, TDebugResult& r) {
                const int n = wins(bet);
                // Both bounds are allowed values: for 0-5 a bet with 5 wins gets verdict 0 and one
                // with 6 gets 1.
                const int verdict = (n >= min && n <= max) ? 0 : 1;
                r.Items.append({QStringLiteral("胜场数：%1-%2").arg(min).arg(max), QString::number(n), verdict});
                if (showAll) {
                    r.Items.append({QStringLiteral("全部"), QStringLiteral("-"), 0});
                }
                r.Errors = verdict;
            },
            [min, max](const TBetView& bet) {
                const int n = wins(bet);
                return (n >= min && n <= max) ? 0 : 1;
            });
        // The plan owns the filter. The returned pointer is borrowed for changing settings
        // afterwards and must not be used once the plan has been emptied with FreeAll.
        return static_cast<ScriptFilter*>(plan.Add(std::move(f)));
    }

    QString pageText(const QString& file)
    {
        return Gbk::decode(readFile(file));
    }

    class FltCheckReportTest : public ::testing::Test
    {
    protected:
        QString page() const
        {
            return t.path(QStringLiteral("~FltCheck.htm"));
        }

        // Builds a fresh stream for each call, while the plan keeps its filters between calls. A
        // string may be a compound bet, so the page can hold more bets than the list has entries.
        TFltCheckReport::Outcome writeBets(const QStringList& bets, bool showAll = true, QString* error = nullptr)
        {
            TChipStream stream;
            for (const QString& b : bets) {
                stream.AddBet(b);
            }
            QString why;
            const auto outcome = TFltCheckReport::WriteBetReport(plan, stream, showAll, page(), &why);
            if (error) {
                *error = why;
            }
            return outcome;
        }

        // The bet lines of the per-bet page: every line after the two heads, before the end.
        QStringList betLines() const
        {
            QStringList lines = pageText(page()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            EXPECT_GE(lines.size(), 3);
            EXPECT_EQ(lines.last(), QStringLiteral("</body></html>"));
            // Two head lines and the closing line are taken off, so a page of 6 lines gives 3 bet
            // lines. This relies on a bet's whole table standing on one line; a line break inside
            // a table would shift the counts in the tests.
            return lines.mid(2, lines.size() - 3);
        }

        // Declared before plan, so it is constructed first and destroyed last, and the context is
        // still there while the filters are being freed.
        TestContext t;
        TPlainFilterFactory plan;
    };

} // namespace

TEST_F(FltCheckReportTest, APageWithoutFiltersHoldsOnlyTheHeads)
{
    // Two bets go in and neither appears on the page: with no filter to say anything about them,
    // they get no table. The outcome is still Written, not a failure.
    ASSERT_EQ(writeBets({"31031031031031", "33333333333333"}), TFltCheckReport::Outcome::Written);
    const QByteArray bytes = readFile(page());
    EXPECT_TRUE(bytes.contains("charset=gb2312"));
    // Compares the whole page, including the CRLF after each of its three lines. betLines counts
    // on just this frame.
    EXPECT_EQ(Gbk::decode(bytes),
              TFltCheckReport::PageHead(QStringLiteral("澜途过滤校验结果")) + "\r\n" + TFltCheckReport::BetHeads() +
                  "\r\n</body></html>\r\n");
    EXPECT_TRUE(
        TFltCheckReport::PageHead(TFltCheckReport::BetTitle())
            .startsWith(QStringLiteral(
                "<head><title>澜途过滤校验结果</title><meta http-equiv=\"Content-Type\" content=\"text/html; "
                "charset=gb2312\"><STYLE type=text/css>BODY {FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: 宋体}")));
    EXPECT_EQ(
        TFltCheckReport::BetHeads(),
        QStringLiteral("<table width=\"590\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\" "
                       "style=\"BORDER-COLLAPSE: collapse\" bordercolor=\"#669999\">"
                       "<tr align=\"center\" bgcolor=\"#C0C0C0\" height=\"25\"><td width=\"100\">被校验投注</td>"
                       "<td width=\"80\">过滤名称</td><td width=\"210\">过滤条件</td><td width=\"60\">校验结果</td>"
                       "<td width=\"40\">判定</td><td width=\"30\">本容</td><td width=\"30\">超容</td>"
                       "<td width=\"40\">总容错</td></tr></table>"));
}

TEST_F(FltCheckReportTest, ABetsTableSpansItsFiltersRowsWithTheTolerances)
{
    // The verdicts 0, 1 and 2 come out as 对, 错 and 超错. The three tolerance figures belong to the
    // filter and not to an item, so they appear once, in the filter's first row, and span its 4
    // rows.
    TDebugResult items;
    items.FilterName = QStringLiteral("胜场过滤");
    items.Items = {{QStringLiteral("胜场数：3-5"), QStringLiteral("7"), 1},
                   {QStringLiteral("本级容错：1-2"), QStringLiteral("0"), 1},
                   {QStringLiteral("平场数"), QStringLiteral("2"), 0},
                   {QStringLiteral("超容错"), QStringLiteral("9"), 2}};
    items.Errors = 1;
    items.SupErrors = 2;
    items.Total = 3;
    TDebugResult text;
    text.FilterName = QStringLiteral("插件");
    // A free text takes one row whatever its number of lines, as its line break turns into <br>.
    // Its cell spans 6 columns: the 8 of the heads less the bet and the filter name.
    text.Text = QStringLiteral("第一行\r\n第二行");
    TDebugResult silent;
    silent.FilterName = QStringLiteral("无话");

    // The silent result stands between the two others to show that it leaves no gap. The bet cell
    // spans 5 rows: 4 items, 0 for the silent filter and 1 for the text.
    const QString table = TFltCheckReport::BetTable(QStringLiteral("3(31)031031031031"), {items, silent, text});
    const QString open =
        QStringLiteral("<table width=\"590\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" "
                       "align=\"center\" style=\"BORDER-COLLAPSE: collapse\" bordercolor=\"#669999\">");
    EXPECT_EQ(table,
              open +
                  QStringLiteral(
                      "<tr align=\"center\"><td width=\"100\" rowspan=\"5\">3(31)031031031031</td>"
                      "<td width=\"80\" rowspan=\"4\">胜场过滤</td><td width=\"210\" height=\"20\">胜场数：3-5</td>"
                      "<td width=\"60\">7</td><td width=\"40\"><font color=\"red\">错</font></td>"
                      "<td width=\"30\" rowspan=\"4\">1</td><td width=\"30\" rowspan=\"4\">2</td>"
                      "<td width=\"40\" rowspan=\"4\">3</td></tr>"
                      "<tr align=\"center\"><td width=\"210\" height=\"20\">本级容错：1-2</td><td width=\"60\">0</td>"
                      "<td width=\"40\"><font color=\"red\">错</font></td></tr>"
                      "<tr align=\"center\"><td width=\"210\" height=\"20\">平场数</td><td width=\"60\">2</td>"
                      "<td width=\"40\"><font color=\"blue\">对</font></td></tr>"
                      "<tr align=\"center\"><td width=\"210\" height=\"20\">超容错</td><td width=\"60\">9</td>"
                      "<td width=\"40\"><font color=\"red\">超错</font></td></tr>"
                      "<tr align=\"center\"><td width=\"80\">插件</td>"
                      "<td colspan=\"6\" align=\"left\">第一行<br>第二行</td></tr></table>"));
    // Nothing to say about the bet: no table.
    EXPECT_EQ(TFltCheckReport::BetTable(QStringLiteral("31031031031031"), {silent}), QString());
    EXPECT_EQ(TFltCheckReport::BetTable(QStringLiteral("31031031031031"), {}), QString());
}

TEST_F(FltCheckReportTest, EveryBetIsJudgedByEveryFilterAndSilentBetsAreLeftOut)
{
    addWinsFilter(plan, QStringLiteral("胜场A"), 0, 9);
    // Speaks only of bets with many wins.
    plan.Add(std::make_unique<ScriptFilter>(QStringLiteral("胜场B"), [](const TBetView& bet, bool, TDebugResult& r) {
        if (wins(bet) > 10) {
            r.Items.append({QStringLiteral("多胜"), QString::number(wins(bet)), 1});
            r.Errors = 1;
        }
    }));
    // A filter whose preparation failed takes no part, as in a run.
    auto* failed = addWinsFilter(plan, QStringLiteral("坏过滤"), 0, 0);
    // Order matters here: the flag is cleared first, then the call below makes the preparation
    // fail. The range 0-0 would otherwise give this filter an item for each bet, and its name
    // would show on the page.
    failed->prepares = false;
    EXPECT_FALSE(failed->ParseAndPrepare());
    // Says nothing at all: bets that only it judges are left out.
    plan.Add(std::make_unique<ScriptFilter>(QStringLiteral("静默"), ScriptFilter::DebugFn()));

    // showAll is false, so 胜场A lists one item per bet instead of two. The bet with 14 wins gets a
    // row from 胜场A and one from 胜场B, hence rowspan 2; the two bets from the compound record have 0
    // and 1 wins, so 胜场B stays silent and the rowspan is 1.
    ASSERT_EQ(writeBets({"33333333333333", "(31)0000000000000"}, false), TFltCheckReport::Outcome::Written);
    const QStringList lines = betLines();
    // The compound record comes out as its two single bets, in order.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("rowspan=\"2\">33333333333333</td>")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral(">多胜<")));
    // The single bet with 1 comes before the one with 3, although the record is written (31). The
    // order follows the expansion, not the text.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("rowspan=\"1\">10000000000000</td>")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("rowspan=\"1\">30000000000000</td>")));
    EXPECT_FALSE(pageText(page()).contains(QStringLiteral("坏过滤")));
    EXPECT_FALSE(pageText(page()).contains(QStringLiteral("静默")));

    // The tolerance model comes through: a band the bet misses adds its own item.
    plan.FreeAll();
    // The range 0-14 takes in any number of wins, so this filter's own error count is 0. That lies
    // below the band 1-2 set next, and missing the band is what adds the extra item.
    ScriptFilter* banded = addWinsFilter(plan, QStringLiteral("带容错"), 0, 14);
    banded->Settings = QStringLiteral("E|1-2");
    banded->TolEnabled = true;
    // The band is set in the fields as well as in the settings text, because this test does not
    // call ParseAndPrepare to carry it from one to the other.
    banded->TolMin = 1;
    banded->TolMax = 2;
    ASSERT_EQ(writeBets({"31031031031031"}, true), TFltCheckReport::Outcome::Written);
    const QStringList banded1 = betLines();
    ASSERT_EQ(banded1.size(), 1);
    // The 3 rows are the wins item, the 全部 item that showAll brings, and the band's own item with
    // the value 0.
    EXPECT_TRUE(banded1[0].contains(QStringLiteral("<td width=\"80\" rowspan=\"3\">带容错</td>")));
    EXPECT_TRUE(banded1[0].contains(QStringLiteral(">全部<")));
    EXPECT_TRUE(banded1[0].contains(QStringLiteral("本级容错：1-2</td><td width=\"60\">0</td>")));
}

TEST_F(FltCheckReportTest, TextsFromFiltersArePutIntoThePageAsText)
{
    plan.Add(std::make_unique<ScriptFilter>(QStringLiteral("<b>名&称</b>"), [](const TBetView&, bool, TDebugResult& r) {
        r.Items.append({QStringLiteral("<script>x</script>"), QStringLiteral("\"1\""), 0});
    }));
    plan.Add(std::make_unique<ScriptFilter>(QStringLiteral("插件"), [](const TBetView&, bool, TDebugResult& r) {
        // A character GBK has no place for, and a character reference written out by a plug-in.
        r.Text = QStringLiteral("<img src=x>\r\n😀 &#60;");
    }));
    ASSERT_EQ(writeBets({"31031031031031"}), TFltCheckReport::Outcome::Written);
    const QString text = pageText(page());
    // The ampersand of the name becomes &amp; while those of &lt; and &gt; stay single. Escaping
    // the brackets first and the ampersand afterwards would give &amp;lt; and show the reader the
    // escape itself.
    EXPECT_TRUE(text.contains(QStringLiteral(">&lt;b&gt;名&amp;称&lt;/b&gt;</td>")));
    EXPECT_TRUE(
        text.contains(QStringLiteral(">&lt;script&gt;x&lt;/script&gt;</td><td width=\"60\">&quot;1&quot;</td>")));
    // Two kinds of reference meet here. The emoji, U+1F600, has no GBK code and is written as its
    // decimal number 128512. The plug-in's own &#60; has its ampersand escaped, so it shows as
    // typed and not as a bracket. The text must thus be escaped before references are made for the
    // characters GBK lacks, and the <br> has to come after the escaping too.
    EXPECT_TRUE(text.contains(QStringLiteral(">&lt;img src=x&gt;<br>&#128512; &amp;#60;</td>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(text.contains(u'?'));
}

TEST_F(FltCheckReportTest, CancelLeavesTheOldPage)
{
    addWinsFilter(plan, QStringLiteral("胜场"), 0, 14);
    writeFile(page(), "old page");
    // The cancel point is two progress steps and the stream below holds three steps of bets, so
    // the run is broken off with some bets done and others still waiting.
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(TFltCheckReport::ProgressStep * 2);
    });
    QStringList bets;
    for (int i = 0; i < TFltCheckReport::ProgressStep * 3; ++i) {
        bets.append(QStringLiteral("31031031031031"));
    }
    QString error;
    EXPECT_EQ(writeBets(bets, true, &error), TFltCheckReport::Outcome::Cancelled);
    EXPECT_EQ(error, QStringLiteral("过滤校验操作被取消！"));
    // The old bytes have to survive a run that had already judged bets, so the target file may not
    // be opened for writing or cleared before the run is complete.
    EXPECT_EQ(readFile(page()), QByteArray("old page"));
}

TEST_F(FltCheckReportTest, APageThatCannotBeWrittenSaysWhy)
{
    addWinsFilter(plan, QStringLiteral("胜场"), 0, 14);
    TChipStream stream;
    stream.AddBet(QStringLiteral("31031031031031"));
    QString error;
    // This folder is never created, so opening the page for writing fails although plan and bet
    // are in order.
    const QString folder = t.path(QStringLiteral("gone"));
    EXPECT_EQ(TFltCheckReport::WriteBetReport(plan, stream, true, folder + "/~FltCheck.htm", &error),
              TFltCheckReport::Outcome::Failed);
    EXPECT_TRUE(error.contains(folder)) << error.toStdString();
    // Emptied so that the check on the history page cannot pass on the message left by the bet
    // page.
    error.clear();
    EXPECT_FALSE(
        TFltCheckReport::WriteHistoryReport(plan, {}, QStringLiteral("YYYYYYYYYYYYYY"), folder + "/h.htm", &error));
    EXPECT_FALSE(error.isEmpty());
}

// ---------------------------------------------------------------- history

namespace {

    class FltHistoryReportTest : public FltCheckReportTest
    {
    protected:
        // The mask has one character per match, Y for a selected one; by default all 14 count. A
        // failed write is reported with its error text, and the test then goes on with whatever
        // the page file holds.
        QString history(const TCheckDraws& draws, const QString& mask = QStringLiteral("YYYYYYYYYYYYYY"))
        {
            QString error;
            EXPECT_TRUE(TFltCheckReport::WriteHistoryReport(plan, draws, mask, page(), &error)) << error.toStdString();
            return pageText(page());
        }

        static QString row(const QString& issue, const QString& result, const QStringList& cells, int total)
        {
            QString r = QStringLiteral("<tr align=\"center\"><td nowrap>") + issue +
                        QStringLiteral("</td><td nowrap>") + result + QStringLiteral("</td>");
            for (const QString& c : cells) {
                r += QStringLiteral("<td>") + c + QStringLiteral("</td>");
            }
            // arg applies to this last piece alone, since the call binds tighter than the plus. A
            // percent sign in an issue, result or cell is therefore left as it is.
            return r + QStringLiteral("<td><font color=\"#880000\">%1</font></td></tr>\r\n").arg(total);
        }
    };

    const QString Right = QStringLiteral("<font color=\"blue\">√</font>");
    // Stands for a count of 1 and also for the "no value" count 999999, which must not appear as a
    // number or swell the totals.
    const QString Wrong = QStringLiteral("<font color=\"red\">×</font>");

    // Used for a cell with a count of 2 or more and for a filter's column in the totals row, where
    // even a sum of 1 is shown as a number.
    QString red(int n)
    {
        return QStringLiteral("<font color=\"red\">%1</font>").arg(n);
    }

} // namespace

TEST_F(FltHistoryReportTest, EachIssueShowsEveryFiltersVerdictAndTheTotals)
{
    addWinsFilter(plan, QStringLiteral("少胜"), 0, 5);
    // Counts the wins as errors, uncapped; 14 wins is the "no value" count 999999.
    auto many =
        std::make_unique<ScriptFilter>(QStringLiteral("<多胜>"), ScriptFilter::DebugFn(), [](const TBetView& b) {
            return wins(b) == 14 ? 999999 : wins(b);
        });
    // With the cap on, a count of 2 would be cut to 1 and show as a cross, and the last check of
    // this test could not tell the two apart.
    many->CapAtOne = false;
    plan.Add(std::move(many));

    // In the order given: newest first here.
    const QString text = history({{QStringLiteral(" 2024003 "), QStringLiteral("33333333333333")},
                                  {QStringLiteral("2024002"), QStringLiteral("31000000000000")},
                                  {QStringLiteral("2024001"), QStringLiteral("00000000000000")}});
    EXPECT_TRUE(
        text.startsWith(TFltCheckReport::PageHead(QStringLiteral("澜途历史校验结果")) +
                        QStringLiteral("\r\n<table width=\"96%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                       "align=\"center\" bordercolor=\"#ffffff\" bordercolorlight=\"#6699ff\">")));
    const QString heads =
        QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\"><td rowspan=\"2\" nowrap><b>期号</b></td>"
                       "<td rowspan=\"2\" nowrap><b>开奖号码</b></td><td colspan=\"2\" nowrap><b>过滤项目</b></td>"
                       "<td rowspan=\"2\" nowrap><b>总容错</b></td></tr>\r\n<tr align=\"center\" bgcolor=\"#F3F3F3\">"
                       "<td nowrap>少胜</td><td nowrap>&lt;多胜&gt;</td></tr>\r\n");
    // The 14 wins of 2024003 break 0-5 and give 999999 in the second column, which counts as 1:
    // total 2. One win gives right and 1, no win gives right and right. The columns add up to 1
    // and 2, and the grand total is 3. The issue was passed with blanks around it and is expected
    // without them.
    const QString expected =
        heads + row("2024003", "33333333333333", {Wrong, Wrong}, 2) +
        row("2024002", "31000000000000", {Right, Wrong}, 1) + row("2024001", "00000000000000", {Right, Right}, 0) +
        heads +
        QStringLiteral("<tr align=\"center\"><td nowrap><b>合计</b></td><td nowrap>3 期</td><td>%1</td><td>%2</td>"
                       "<td><font color=\"#880000\">3</font></td></tr>\r\n</table></body></html>\r\n")
            .arg(red(1), red(2));
    EXPECT_TRUE(text.endsWith(expected)) << text.toStdString();

    // Counts of 2 or more show as the number; the result is cut to the selected matches.
    const QString cut =
        history({{QStringLiteral("2024004"), QStringLiteral("33310000000000")}}, QStringLiteral("YYnYYYYYYYYYYY"));
    // The third match is not selected and turns into #. Of the three wins 2 remain, and the filter
    // counts 2, so the result is cut before the filters judge it and not merely for display.
    EXPECT_TRUE(cut.contains(row("2024004", "33#10000000000", {Right, red(2)}, 2))) << cut.toStdString();
}

TEST_F(FltHistoryReportTest, WithoutFiltersTheRowsHoldOnlyTheIssueAndANilTotal)
{
    const QString text = history({{QStringLiteral("2024001"), QStringLiteral("31031031031031")}});
    // With no filter columns the second head row goes as well, so the head cells no longer span
    // two rows.
    EXPECT_FALSE(text.contains(QStringLiteral("过滤项目")));
    const QString heads =
        QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\"><td nowrap height=\"24\"><b>期号</b></td>"
                       "<td nowrap><b>开奖号码</b></td><td nowrap><b>总容错</b></td></tr>\r\n");
    EXPECT_TRUE(text.contains(heads + row("2024001", "31031031031031", {}, 0) + heads +
                              QStringLiteral("<tr align=\"center\"><td nowrap><b>合计</b></td><td nowrap>1 期</td>"
                                             "<td><font color=\"#880000\">0</font></td></tr>\r\n")))
        << text.toStdString();

    // No draws at all still make a complete page with a totals row, not an error.
    const QString none = history({});
    EXPECT_TRUE(none.contains(QStringLiteral("<td nowrap>0 期</td>")));
}

namespace {

    class FltCheckDrawsTest : public LotteryDbTest
    {
    };

} // namespace

TEST_F(FltCheckDrawsTest, DrawsComeInTheOrderOfTheRangeWithoutUndrawnIssues)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
    // The blanks around this result must be gone in what ReadDraws returns, or the stored text
    // would be longer than one digit per match.
    addIssue(QStringLiteral("2024002"), QStringLiteral(" 33333333333333 "));
    addIssue(QStringLiteral("2024003"), QString());
    addIssue(QStringLiteral("2024004"), QStringLiteral("00000000000000"));
    addIssue(QStringLiteral("2024005"), QStringLiteral("11111111111111"));
    // Joins issue and result into one string, so that a single comparison covers content, order
    // and number, and a failure prints readable pairs.
    const auto issues = [](const TCheckDraws& draws) {
        QStringList list;
        for (const TCheckDraw& d : draws) {
            list.append(d.Issue + u'=' + d.Result);
        }
        return list;
    };
    TCheckDraws draws;
    QString error;
    ASSERT_TRUE(TFltCheckReport::ReadDraws(QStringLiteral("2024001"), QStringLiteral("2024004"), draws, &error));
    EXPECT_EQ(issues(draws),
              QStringList({"2024001=31031031031031", "2024002=33333333333333", "2024004=00000000000000"}));
    // The first issue after the last: newest first.
    ASSERT_TRUE(TFltCheckReport::ReadDraws(QStringLiteral("2024004"), QStringLiteral("2024002"), draws, &error));
    // draws held three entries before; now it holds just the two of this range. Both ends are
    // included, and 2024003, which has no result, is skipped in this direction too.
    EXPECT_EQ(issues(draws), QStringList({"2024004=00000000000000", "2024002=33333333333333"}));
}
