/*
 * Exercises the history statistics window against a small database whose results can be counted by
 * hand. An item is started by its button, its action or its id; the window then fills either the
 * text browser with a page or the chart with a trend, and the tests read the values back from
 * those widgets. One fixture stores six drawn issues and one without a result, and a derived one
 * stores a hundred for the axis labels. Matches and issues must be set up before the item runs,
 * because its result is computed from them at that point. The last tests run the whole item list
 * at once and check the files written, including the case where a page cannot be written.
 */
#include "ui/analysis/HisStatForm.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolBox>
#include <QToolButton>

#include "PdfText.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "support/LotteryDbFixture.h"
#include "ui/common/StatChart.h"

#include <gtest/gtest.h>

namespace {

    // The using declaration makes AddStatAction callable from a test, which can then add an item
    // with a parameter of its own.
    class TestHisStat : public TfrmHisStat
    {
    public:
        using TfrmHisStat::AddStatAction;
    };

    // A picture to look at, when LANTU_GRAB_DIR names a folder.
    void grab(QWidget& form, const QString& name)
    {
        // Without the variable nothing is written, so the pictures have no part in the outcome of
        // a test.
        const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
        if (!dir.isEmpty()) {
            form.grab().save(dir + u'/' + name + QStringLiteral(".png"));
        }
    }

    // Supplies the known results and short accessors for the widgets that hold an item's output.
    class HisStatFormTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            // The database has to exist before issues can be added, so the base's set-up runs
            // first.
            LotteryDbTest::SetUp();
            // The wins, counted as "3", are 5, 14, 0, 3, 5 and 7; the expected values in the tests
            // below follow from these strings.
            const char* results[] = {"31031031031031",
                                     "33333333333333",
                                     "00000000000000",
                                     "33311100000000",
                                     "31031031031031",
                                     "13131313131313"};
            int i = 0;
            for (const char* r : results) {
                // The number is padded to three digits, so the first issue is 2024001. The counter
                // is raised before use and therefore starts at 1.
                addIssue(QStringLiteral("2024%1").arg(++i, 3, 10, QLatin1Char('0')), QString::fromLatin1(r));
            }
            // An issue without a result, which the statistics have to leave out.
            addIssue(QStringLiteral("2024007"), QString());
        }

        // Looks through the whole tree below w and reports a missing name with the test; the null
        // pointer is returned as it is.
        template <typename T> static T* child(QWidget* w, const QString& name)
        {
            T* c = w->findChild<T*>(name);
            EXPECT_NE(c, nullptr) << name.toStdString();
            return c;
        }

        static TStatChart* chart(QWidget* w)
        {
            return child<TStatChart>(w, QStringLiteral("Chart1"));
        }

        static QTextBrowser* browser(QWidget* w)
        {
            return child<QTextBrowser>(w, QStringLiteral("webStat"));
        }

        // Looks the target up as a plain QWidget, so the same helper serves tool buttons and push
        // buttons.
        static void click(QWidget* w, const QString& name)
        {
            QTest::mouseClick(child<QWidget>(w, name), Qt::LeftButton);
        }

        // Takes just the y values in drawing order; the x values are positions on the issue axis
        // and are not compared.
        static QList<double> values(const QLineSeries* line)
        {
            QList<double> list;
            for (const QPointF& p : line->points()) {
                list.append(p.y());
            }
            return list;
        }
    };

    TEST_F(HisStatFormTest, TheGroupBarHoldsTheItemsOfEachGroup)
    {
        TfrmHisStat form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("历史数据统计"));
        auto* bar = child<QToolBox>(&form, QStringLiteral("grpbLeft"));
        ASSERT_EQ(bar->count(), 3);
        EXPECT_EQ(bar->itemText(0), QStringLiteral("常规数据分析"));
        EXPECT_EQ(bar->currentIndex(), 0);
        // Reads the buttons of one page in the order in which findChildren returns them, so the
        // order of the items is checked along with their captions.
        const auto captions = [&](int page) {
            QStringList list;
            for (const QToolButton* b : bar->widget(page)->findChildren<QToolButton*>()) {
                list.append(b->text());
            }
            return list;
        };
        EXPECT_EQ(captions(0),
                  (QStringList{QStringLiteral("号码分布图"),
                               QStringLiteral("号码个数统计"),
                               QStringLiteral("连号个数统计"),
                               QStringLiteral("号码和值统计"),
                               QStringLiteral("其他常规项目统计")}));
        EXPECT_EQ(captions(1).size(), 4);
        // Together the groups hold 5 + 4 + 16 = 25 items, the number of pages that the web page
        // test expects.
        EXPECT_EQ(captions(2).size(), 16);
        EXPECT_EQ(captions(2).last(), QStringLiteral("大小断点数走势图"));
    }

    // The window of the main menu opens on its first item, and Escape closes it.
    TEST_F(HisStatFormTest, TheWindowOpensOnItsFirstItemAndEscapeClosesIt)
    {
        // The window deletes itself after closing. QPointer turns null at that moment, which lets
        // the test observe the deletion without touching freed memory.
        QPointer<TfrmHisStat> form = TfrmHisStat::ShowWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_EQ(form->StatId(), 2001);
        EXPECT_TRUE(child<QToolButton>(form, QStringLiteral("btnCodeMap"))->isChecked());
        EXPECT_TRUE(browser(form)->toPlainText().contains(QStringLiteral("号码分布图")));
        EXPECT_TRUE(browser(form)->toPlainText().contains(QStringLiteral("2024006")));
        form->activateWindow();
        // Keyboard shortcuts and focus depend on the active window, and activation is granted
        // asynchronously, so the keys have to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));

        // In full screen Escape brings the window back; then it closes it.
        QTest::keyClick(form, Qt::Key_F12);
        ASSERT_TRUE(form->IsFullScreenShown());
        // The key goes to the browser, a child that handles keys itself, so this also proves that
        // Escape is not swallowed there.
        QTest::keyClick(browser(form), Qt::Key_Escape);
        EXPECT_FALSE(form->IsFullScreenShown());
        ASSERT_TRUE(form->isVisible());
        QTest::keyClick(browser(form), Qt::Key_Escape);
        // Deletion happens later in the event loop, not within the key press, so the test has to
        // keep the loop running until the pointer is null.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return form.isNull();
        }));
    }

    // Escape closes the window of the main menu wherever the focus is, as "关闭" does.
    TEST_F(HisStatFormTest, EscapeClosesTheWindowFromEveryControl)
    {
        QWidget owner;
        // The list mixes kinds of controls, since a combo box, a tool box, a button and a text
        // browser treat keys differently.
        for (const char* focus : {"cbxIssueMin", "btnCodeSum", "grpbLeft", "btnQuery", "webStat", "btnClose"}) {
            // Adds the control's name to any failure in the loop, which would otherwise not tell
            // the round.
            SCOPED_TRACE(focus);
            QPointer<TfrmHisStat> form = TfrmHisStat::ShowWindow(&owner);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            auto* target = child<QWidget>(form, QLatin1StringView(focus));
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return form.isNull();
            }));
            // After a successful Escape the pointer is null and this does nothing. If the window
            // stayed open it is removed here, so the next round starts with a new one.
            delete form.data();
        }
        // "关闭" does the same.
        QPointer<TfrmHisStat> form = TfrmHisStat::ShowWindow(&owner);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        click(form, QStringLiteral("btnClose"));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return form.isNull();
        }));
    }

    TEST_F(HisStatFormTest, ATableItemShowsItsPage)
    {
        TfrmHisStat form;
        form.show();
        click(&form, QStringLiteral("btnCodeCount"));
        auto* browser = child<QTextBrowser>(&form, QStringLiteral("webStat"));
        EXPECT_TRUE(browser->isVisible());
        EXPECT_FALSE(chart(&form)->isVisible());
        // A plain table item has no chart to switch to, so the chart tools stay hidden; the table
        // view of a trend item keeps them.
        EXPECT_FALSE(child<QWidget>(&form, QStringLiteral("pnlChartTool"))->isVisible());
        const QString page = browser->toPlainText();
        EXPECT_TRUE(page.contains(QStringLiteral("号码个数统计")));
        EXPECT_TRUE(page.contains(QStringLiteral("2024006")));
        // The last issue has no result and must not get a row, nor count in the average.
        EXPECT_FALSE(page.contains(QStringLiteral("2024007")));
        // 胜场数 5, 14, 0, 3, 5, 7.
        EXPECT_TRUE(page.contains(QStringLiteral("合计")));
        // The sum is 5 + 14 + 0 + 3 + 5 + 7 = 34, and over six drawn issues the average is 34 / 6
        // = 5.6667. Counting the undrawn issue would give 4.8571.
        EXPECT_TRUE(page.contains(QStringLiteral("34")));
        EXPECT_TRUE(page.contains(QStringLiteral("5.6667")));

        // Printed as the print button does, the page's 12px text keeps its screen size of 9 points.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_test.path(QStringLiteral("stat.pdf"));
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(form.PrintDisplay(printer));
        QString error;
        const QList<PdfWord> words = PdfWords(pdf, &error);
        ASSERT_FALSE(words.isEmpty()) << error.toStdString();
        const double height = MedianChineseWordHeight(words);
        // 12px are 12 * 72 / 96 = 9 points. The bounds allow for the box height of different fonts
        // but not for pixels taken as printer dots.
        EXPECT_GT(height, 7.0);
        EXPECT_LT(height, 15.0);
    }

    TEST_F(HisStatFormTest, ATrendItemDrawsTheTrendTheHistogramAndTheTable)
    {
        TfrmHisStat form;
        form.show();
        child<QToolBox>(&form, QStringLiteral("grpbLeft"))->setCurrentIndex(2);
        click(&form, QStringLiteral("btnTrend01"));
        // The local variable hides the helper of the same name, so the helper has to be called
        // with its class name.
        TStatChart* chart = HisStatFormTest::chart(&form);
        ASSERT_TRUE(chart->isVisible());
        EXPECT_FALSE(browser(&form)->isVisible());
        EXPECT_EQ(chart->chart()->series().size(), 8);
        EXPECT_EQ(chart->Caption(), QStringLiteral("胜场数走势图"));
        EXPECT_EQ(values(chart->Line(0)), (QList<double>{5, 14, 0, 3, 5, 7}));
        // The axis label drops the century: issue 2024001 becomes 24001.
        EXPECT_EQ(chart->Categories().first(), QStringLiteral("24001"));
        EXPECT_EQ(chart->Bars()->count(), 0);
        // The range comes from the drawn values, whose smallest is 0 and largest 14.
        EXPECT_EQ(form.RangeMin(), Currency::fromInt(0));
        EXPECT_EQ(form.RangeMax(), Currency::fromInt(14));

        click(&form, QStringLiteral("btnChartZFT"));
        // The histogram shares the chart with the trend, so the line must be emptied when the bars
        // come in.
        EXPECT_EQ(chart->Line(0)->count(), 0);
        // The categories are now the distinct values in numeric order, so 14 comes after 7 and not
        // after 0 as in text order. The value 5 occurs in two issues, which gives the bar at index
        // 2 the height 2; five bars cover the six issues.
        EXPECT_EQ(chart->Categories(),
                  (QStringList{QStringLiteral("0"),
                               QStringLiteral("3"),
                               QStringLiteral("5"),
                               QStringLiteral("7"),
                               QStringLiteral("14")}));
        ASSERT_EQ(chart->Bars()->count(), 5);
        EXPECT_EQ(chart->Bars()->at(2), 2.0);

        click(&form, QStringLiteral("btnHtmlTable"));
        EXPECT_TRUE(browser(&form)->isVisible());
        EXPECT_FALSE(chart->isVisible());
        EXPECT_TRUE(child<QWidget>(&form, QStringLiteral("pnlChartTool"))->isVisible());
        EXPECT_TRUE(browser(&form)->toPlainText().contains(QStringLiteral("最小值：0, 最大值：14, 平均值：5.6667")));
    }

    // The statistics base's two trends: the odd outcomes (3, 1) and the big ones (3) of each result.
    TEST_F(HisStatFormTest, TheBasesOddAndBigCountTrendsDrawTheirValues)
    {
        TfrmHisStat form;
        form.show();
        // For 33311100000000 the odd count is 3 + 3 = 6 and the big count 3; for 13131313131313
        // they are 14 and 7.
        const struct
        {
            const char* action;
            QString caption;
            QString param;
            QList<double> values;
        } cases[] = {
            {"actOddCountTrend", QStringLiteral("奇号个数走势图"), QStringLiteral("奇号个数"), {10, 14, 0, 6, 10, 14}},
            {"actBigCountTrend", QStringLiteral("大号个数走势图"), QStringLiteral("大号个数"), {5, 14, 0, 3, 5, 7}},
        };
        for (const auto& c : cases) {
            auto* action = form.findChild<QAction*>(QLatin1StringView(c.action));
            ASSERT_NE(action, nullptr) << c.action;
            EXPECT_EQ(action->text(), c.caption);
            // Both actions carry the same id and differ just in their parameter, so the id alone
            // does not identify what is shown.
            EXPECT_EQ(action->data().toInt(), 100501);
            action->trigger();
            EXPECT_EQ(form.StatId(), 100501);
            EXPECT_EQ(form.StatParam(), c.param);
            ASSERT_TRUE(chart(&form)->isVisible());
            EXPECT_EQ(chart(&form)->Caption(), c.caption);
            EXPECT_EQ(values(chart(&form)->Line(0)), c.values) << c.action;
            // Holds for both cases, because the second issue consists of 14 threes and reaches the
            // maximum in either count.
            EXPECT_EQ(form.RangeMax(), Currency::fromInt(14));
        }
        // The table view of the same item.
        click(&form, QStringLiteral("btnHtmlTable"));
        EXPECT_TRUE(browser(&form)->toPlainText().contains(QStringLiteral("最小值：0, 最大值：14, 平均值：5.6667")));
    }

    TEST_F(HisStatFormTest, TheTrendCountsOnlyTheSelectedMatches)
    {
        // Just the first seven matches count. 31031031031031 is cut to 3103103 with 3 wins, and
        // 13131313131313 to 1313131, also 3. The mask is set before the item runs, as the trend is
        // computed with it.
        BetEntry().selMask = QStringLiteral("YYYYYYYnnnnnnn");
        TfrmHisStat form;
        form.show();
        child<QToolBox>(&form, QStringLiteral("grpbLeft"))->setCurrentIndex(2);
        click(&form, QStringLiteral("btnTrend01"));
        EXPECT_EQ(values(chart(&form)->Line(0)), (QList<double>{3, 7, 0, 3, 3, 3}));
    }

    TEST_F(HisStatFormTest, OpenedOnAnItemByItsIdTheCaptionIsTheItems)
    {
        TfrmHisStat form;
        // No button is pressed, so the caption cannot come from a click; it has to be looked up
        // from the id when the query runs.
        form.SetStatId(2605);
        form.btnQueryClick();
        EXPECT_EQ(form.StatCaption(), QStringLiteral("概率排名区间统计"));
        EXPECT_TRUE(browser(&form)->toPlainText().contains(QStringLiteral("概率排名区间统计")));
        EXPECT_TRUE(browser(&form)->toPlainText().contains(QStringLiteral("排名区间")));
    }

    TEST_F(HisStatFormTest, AParameterThatIsNotANumberWarnsAndDrawsNothing)
    {
        TestHisStat form;
        form.AddStatAction(QStringLiteral("actInherit"), 100622, QStringLiteral("号码遗传"), QStringLiteral("YCx"))
            ->trigger();
        // Exactly one message, and it quotes the parameter. The line stays empty rather than
        // showing values from a half-read parameter.
        ASSERT_EQ(m_test.prompter().messages.size(), 1);
        EXPECT_TRUE(m_test.prompter().texts().first().contains(QStringLiteral("YCx")));
        EXPECT_EQ(chart(&form)->Line(0)->count(), 0);
    }

    // The strip under the display names what an empty item lacks; a full one greets.
    TEST_F(HisStatFormTest, AnEmptyItemNamesWhereItsDataComeFrom)
    {
        TfrmHisStat form;
        form.resize(1366, 768);
        form.show();
        auto* info = child<QLabel>(&form, QStringLiteral("lblInfo"));
        click(&form, QStringLiteral("btnCodeCount"));
        // With results present the item is complete, so this is the normal text against which the
        // hints below stand out.
        EXPECT_EQ(info->text(), TfrmStatBase::Greeting());
        // No issue has odds typed in the data window.
        child<QToolBox>(&form, QStringLiteral("grpbLeft"))->setCurrentIndex(1);
        click(&form, QStringLiteral("btnEuroBet30Stat"));
        EXPECT_TRUE(info->text().contains(QStringLiteral("赔率数据维护")));
        // Lets pending layout and paint events run before the picture is taken.
        QTest::qWait(50);
        grab(form, QStringLiteral("hisstat-no-odds"));
        // The issues are removed while the window is open, so the next item has to read the
        // database again and find it empty.
        exec(QStringLiteral("DELETE FROM FL_Issue"));
        child<QToolBox>(&form, QStringLiteral("grpbLeft"))->setCurrentIndex(2);
        click(&form, QStringLiteral("btnTrend02"));
        EXPECT_EQ(chart(&form)->Line(0)->count(), 0);
        EXPECT_TRUE(info->text().contains(QStringLiteral("开奖记录维护")));
        EXPECT_TRUE(info->text().contains(QStringLiteral("数据更新")));
        // Switching to the table of the same empty item must keep the hint and not fall back to
        // the greeting.
        click(&form, QStringLiteral("btnHtmlTable"));
        EXPECT_TRUE(info->text().contains(QStringLiteral("开奖记录维护")));
    }

    // A hundred drawn issues instead of the six of the other cases.
    class HisStatLongHistoryTest : public HisStatFormTest
    {
    protected:
        void SetUp() override
        {
            // Calls the set-up of the database test directly and passes over that of the parent,
            // whose seven issues would otherwise be in the range too.
            LotteryDbTest::SetUp();
            for (int i = 0; i < 100; ++i) {
                QString result;
                for (int k = 0; k < 14; ++k) {
                    // A fixed formula gives varied but repeatable results. For i = 1 the index is
                    // (7 + 2k) % 3, that is 1, 0, 2, so the result starts with 130. Where i % 5 is
                    // 2 the step is 3, and all 14 outcomes are equal: for i = 2 the index stays 14
                    // % 3 = 2, all zeros.
                    result += QLatin1Char("310"[(i * 7 + k * (i % 5 + 1)) % 3]);
                }
                addIssue(QStringLiteral("2023%1").arg(i + 1, 3, 10, QLatin1Char('0')), result);
            }
        }
    };

    // The issue axis of a trend stays readable over a long range: labels that would run into each
    // other are left out at even steps, the first and the last of the range kept.
    TEST_F(HisStatLongHistoryTest, TheTrendsIssueAxisStaysReadable)
    {
        TfrmHisStat form;
        form.resize(1366, 768);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* start = form.findChild<QComboBox*>(QStringLiteral("cbxIssueMin"));
        for (const int issues : {25, 100}) {
            // The list starts with the newest issue, so index 24 is issue 2023076 and the range up
            // to 2023100 has 25 issues.
            start->setCurrentIndex(issues - 1);
            child<QToolBox>(&form, QStringLiteral("grpbLeft"))->setCurrentIndex(2);
            QTest::mouseClick(child<QWidget>(&form, QStringLiteral("btnTrend01")), Qt::LeftButton);
            QTest::qWait(50);
            ASSERT_EQ(chart(&form)->Line(0)->count(), issues);
            // There is one entry per issue, and a label left out is an empty string. The size
            // therefore equals the number of issues, and subtracting the empty entries gives the
            // labels really drawn.
            const QStringList shown = chart(&form)->ShownLabels();
            ASSERT_EQ(shown.size(), issues);
            // 101 - issues is the first number of the range: 76 for 25 issues and 1 for 100, so
            // the labels are 23076 and 23001.
            EXPECT_EQ(shown.first(), QStringLiteral("23%1").arg(101 - issues, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(shown.last(), QStringLiteral("23100"));
            const qsizetype kept = shown.size() - shown.count(QString());
            // Every label has at least its line height of the axis to itself.
            const double room = chart(&form)->chart()->plotArea().width() / double(kept + 1);
            EXPECT_GE(room, QFontMetricsF(chart(&form)->font()).height()) << issues;
            // All 25 labels fit at this width. For 100 issues at least every other label has to
            // go, but the lower bound keeps the axis from being thinned out too far.
            if (issues == 25) {
                EXPECT_EQ(kept, 25);
            } else {
                EXPECT_LT(kept, 50);
                EXPECT_GE(kept, 20);
            }
            grab(form, QStringLiteral("hisstat-trend-%1").arg(issues));
        }
    }

    // The window whose page cannot be written for its second page item, as a full disk does it.
    class PageFailingHisStat : public TfrmHisStat
    {
    protected:
        void RunStat(int statId) override
        {
            // The order of the condition matters: chart items fail the first part and are not
            // counted, so the counter moves for page items alone and the failure hits the second
            // of them.
            const bool fail = statId < ChartItemBase && ++m_pageRuns == 2;
            if (fail) {
                // A folder in the place of the page file makes opening that file for writing fail.
                // The old file has to be removed first, as a folder cannot be created under a name
                // in use.
                QFile::remove(PageFile());
                QDir().mkpath(PageFile());
            }
            TfrmHisStat::RunStat(statId);
            if (fail) {
                // Removes the folder after the run, which leaves no page file at all, neither a
                // new one nor that of the item before.
                QDir().rmdir(PageFile());
            }
        }

    private:
        int m_pageRuns = 0;
    };

    // An item whose page was not written is no page made: "生成网页" stops with it instead of
    // counting a copy of the page before.
    TEST_F(HisStatFormTest, AnItemWithoutItsPageStopsTheWebPages)
    {
        PageFailingHisStat form;
        form.show();
        QString folder;
        QString error;
        // A failed run reports no pages. The reason comes back in error, while the failed save
        // itself has already been told through the prompter.
        EXPECT_EQ(form.CreateWebPages(folder, &error), 0);
        EXPECT_TRUE(error.endsWith(QStringLiteral("的统计页面没有生成。"))) << error.toStdString();
        EXPECT_TRUE(m_test.prompter().texts().value(0).startsWith(QStringLiteral("对不起，统计页面保存失败！")))
            << m_test.prompter().texts().join(u'\n').toStdString();
    }

    // The hidden "生成网页" writes one page per item, the trend items as pictures.
    TEST_F(HisStatFormTest, WebPagesOfEveryItem)
    {
        TfrmHisStat form;
        form.show();
        EXPECT_FALSE(child<QPushButton>(&form, QStringLiteral("btnCreateAll"))->isVisible());
        // Chosen before the run, so the end of the test can tell whether the window returned to
        // this item after showing all the others.
        click(&form, QStringLiteral("btnCodeSum"));
        QString folder;
        QString error;
        // The folder is filled in by the call and ends with a separator, since the file names
        // below are appended to it directly.
        EXPECT_EQ(form.CreateWebPages(folder, &error), 25) << error.toStdString();
        EXPECT_TRUE(
            TShareFunc::LoadFileText(folder + QStringLiteral("DYJ1.htm")).contains(QStringLiteral("号码分布图")));
        // Item 25 is the last trend, so its page holds a reference to a picture, relative to the
        // folder of the pages.
        EXPECT_TRUE(TShareFunc::LoadFileText(folder + QStringLiteral("DYJ25.htm"))
                        .contains(QStringLiteral("<img src=\"pic/DYJ25.png\">")));
        // An image that is missing or cannot be read has width 0, so this checks the picture's
        // content and not just that a file exists.
        EXPECT_TRUE(QImage(folder + QStringLiteral("pic/DYJ25.png")).width() > 0);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("DYJ26.htm")));
        // The chosen item is shown again.
        EXPECT_EQ(form.StatId(), 2006);
        EXPECT_TRUE(browser(&form)->toPlainText().contains(QStringLiteral("号码和值统计")));
    }

} // namespace
