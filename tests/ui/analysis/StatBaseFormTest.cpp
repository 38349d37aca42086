/*
 * Tests the common base of the statistics windows through a small subclass that records the runs
 * it is asked for. Building the subclass fills the issue range from the database, the current
 * issue and the settings. Choosing an item, refreshing, or moving the range by key then leads to
 * RunStat, which reads the range and writes a page. The tests compare the recorded runs with the
 * combo boxes, the page, the chart and the saved files, and finish with the settings and their
 * dialog.
 */
#include "ui/common/StatBaseForm.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "support/LotteryDbFixture.h"
#include "ui/common/StatChart.h"
#include "ui/common/StatConfigForm.h"

#include <gtest/gtest.h>

namespace {

    // The smallest window on the base: it records what it is asked to run and shows a page that
    // names the range.
    class RecordingStatForm : public TfrmStatBase
    {
    public:
        // The range is filled during construction, so a test that wants another current issue or
        // default count has to set it before it makes the form.
        RecordingStatForm()
        {
            FillIssueRange();
        }

        struct Run
        {
            int id;
            QString start;
            QString end;
        };
        QList<Run> runs;

        using TfrmStatBase::AddStatAction;
        using TfrmStatBase::Browser;
        using TfrmStatBase::Chart;
        using TfrmStatBase::CurrentChartView;
        using TfrmStatBase::ShowChart;
        using TfrmStatBase::ShowChartTools;

    protected:
        void RunStat(int statId) override
        {
            // The range is copied at the time of the call, so a test can tell whether the combo
            // boxes had already moved when the run began.
            runs.append({statId, StartIssue(), EndIssue()});
            // The number fills %1 first; the call with two strings then fills %2 and %3 together,
            // giving for example "2005 2024006~2024040".
            WriteAndShowPage(QStringLiteral("<tr><td>%1 %2~%3</td></tr>").arg(statId).arg(StartIssue(), EndIssue()));
        }
    };

    class StatBaseFormTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first, because the issues are added to the database it
            // prepares.
            LotteryDbTest::SetUp();
            // 2024001 .. 2024040, the last five not drawn.
            for (int i = 1; i <= 40; ++i) {
                // The number is padded with zeros to three digits, so 7 becomes 2024007. A null
                // result stands for an issue that is not drawn.
                addIssue(QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0')),
                         i <= 35 ? QStringLiteral("31031031031031") : QString());
            }
        }

        template <typename T> static T* child(QWidget* w, const char* name)
        {
            T* c = w->findChild<T*>(QString::fromLatin1(name));
            EXPECT_NE(c, nullptr) << name;
            return c;
        }

        // Shortcuts and focus need an active window, not merely a visible one. A failed wait ends
        // this helper but not the calling test.
        static void showActive(QWidget& w)
        {
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        }

        static QString range(QWidget& w)
        {
            return child<QComboBox>(&w, "cbxIssueMin")->currentText() + u'~' +
                   child<QComboBox>(&w, "cbxIssueMax")->currentText();
        }

        static QString issue(int i)
        {
            return QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0'));
        }
    };

    TEST_F(StatBaseFormTest, TheDefaultRangeEndsAtTheCurrentIssue)
    {
        BetEntry().issue = QStringLiteral("2024036");
        RecordingStatForm form;
        // The boxes list undrawn issues too, newest first, so index 0 is 2024040.
        EXPECT_EQ(child<QComboBox>(&form, "cbxIssueMax")->count(), 40);
        EXPECT_EQ(child<QComboBox>(&form, "cbxIssueMax")->itemText(0), issue(40));
        // The default is 30 issues counted back from the current one: 36 - 30 + 1 = 7.
        EXPECT_EQ(range(form), issue(7) + u'~' + issue(36));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("历史数据分析"));

        // Fewer issues than the default count: from the oldest.
        MainIni().WriteInteger(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), 100);
        RecordingStatForm wide;
        // From 2024036 back there are 36 issues, fewer than the 100 asked for, so the start stops
        // at the oldest.
        EXPECT_EQ(range(wide), issue(1) + u'~' + issue(36));
    }

    TEST_F(StatBaseFormTest, RefreshWithoutAnItemWarnsAndRunsNothing)
    {
        RecordingStatForm form;
        QTest::mouseClick(child<QPushButton>(&form, "btnQuery"), Qt::LeftButton);
        EXPECT_TRUE(form.runs.isEmpty());
        EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("对不起，请在左边栏目中选择要统计的项目！")});
    }

    TEST_F(StatBaseFormTest, ChoosingAnItemRecordsItAndRunsIt)
    {
        RecordingStatForm form;
        // The action carries the id, caption and parameter; triggering it makes them the current
        // item before RunStat is called.
        QAction* item = form.AddStatAction(
            QStringLiteral("actTest"), 100501, QStringLiteral("胜场数走势图"), QStringLiteral("胜场数"));
        item->trigger();
        ASSERT_EQ(form.runs.size(), 1);
        EXPECT_EQ(form.StatId(), 100501);
        EXPECT_EQ(form.StatCaption(), QStringLiteral("胜场数走势图"));
        EXPECT_EQ(form.StatParam(), QStringLiteral("胜场数"));
        // The page is the template filled: the caption and the rows.
        const QString page = child<QTextBrowser>(&form, "webStat")->toPlainText();
        EXPECT_TRUE(page.contains(QStringLiteral("胜场数走势图")));
        // The id with its trailing space comes from the row that RunStat writes, so the row went
        // through the template.
        EXPECT_TRUE(page.contains(QStringLiteral("100501 ")));
        EXPECT_TRUE(page.contains(QStringLiteral("更新时间：")));

        // The chart-view buttons refresh the item.
        QTest::mouseClick(child<QToolButton>(&form, "btnChartZFT"), Qt::LeftButton);
        EXPECT_EQ(form.runs.size(), 2);
        EXPECT_EQ(form.CurrentChartView(), TfrmStatBase::ChartView::Histogram);
    }

    TEST_F(StatBaseFormTest, RangeKeysMoveTheRangeAndRefreshWithoutReachingTheControls)
    {
        RecordingStatForm form;
        form.resize(1000, 660);
        showActive(form);
        form.AddStatAction(QStringLiteral("actTest"), 2005, QStringLiteral("号码个数统计"))->trigger();
        auto* browser = child<QTextBrowser>(&form, "webStat");
        browser->setFocus();
        // No current issue is set here, and the 30 issues end at the newest one: 40 - 30 + 1 = 11.
        ASSERT_EQ(range(form), issue(11) + u'~' + issue(40));

        // "=" widens the range by five issues at both ends. The start goes from 11 to 6, while the
        // end is already the newest issue and stays at 40.
        QTest::keyClick(browser, Qt::Key_Equal);
        EXPECT_EQ(range(form), issue(6) + u'~' + issue(40));
        EXPECT_EQ(form.runs.size(), 2);
        EXPECT_EQ(form.runs.last().start, issue(6));
        EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("2005 2024006~2024040")));

        // "-" narrows it by five at both ends: 6 to 11 and 40 to 35. It does not undo the step
        // before, in which the end could not move.
        QTest::keyClick(browser, Qt::Key_Minus);
        EXPECT_EQ(range(form), issue(11) + u'~' + issue(35));
        // The comma moves both ends back by one issue and the full stop moves them forward again,
        // so the length of the range is kept.
        QTest::keyClick(browser, Qt::Key_Comma);
        EXPECT_EQ(range(form), issue(10) + u'~' + issue(34));
        QTest::keyClick(browser, Qt::Key_Period);
        EXPECT_EQ(range(form), issue(11) + u'~' + issue(35));
        // One run came from the trigger and one from each of the four keys.
        EXPECT_EQ(form.runs.size(), 5);

        // 前进 at the newest end: nothing moves and nothing runs.
        auto* combo = child<QComboBox>(&form, "cbxIssueMax");
        // Choosing the newest issue in the box does not run the item by itself, so the count of 5
        // below covers this step as well.
        combo->setCurrentIndex(0);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Period);
        EXPECT_EQ(form.runs.size(), 5);
        EXPECT_EQ(combo->currentIndex(), 0);
        // PgDn is taken by the window, not by the list.
        QTest::keyClick(combo, Qt::Key_PageDown);
        EXPECT_EQ(combo->currentIndex(), 0);
    }

    TEST_F(StatBaseFormTest, FullScreenShowsOnlyTheDisplayAndEscBringsTheWindowBack)
    {
        RecordingStatForm form;
        showActive(form);
        form.AddStatAction(QStringLiteral("actTest"), 2001, QStringLiteral("号码分布图"))->trigger();
        auto* browser = child<QTextBrowser>(&form, "webStat");
        // The address is kept to show that moving the browser to another parent and back does not
        // lose the loaded page.
        const QUrl address = browser->source();
        ASSERT_FALSE(address.isEmpty());

        QTest::keyClick(&form, Qt::Key_F12);
        EXPECT_TRUE(form.IsFullScreenShown());
        EXPECT_TRUE(form.windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(browser->parentWidget(), &form);
        EXPECT_FALSE(child<QWidget>(&form, "pnlTop")->isVisible());

        // In full screen Esc is used up by leaving it: the window is still shown afterwards, and
        // the browser is back in its panel.
        QTest::keyClick(browser, Qt::Key_Escape);
        EXPECT_FALSE(form.IsFullScreenShown());
        EXPECT_FALSE(form.windowState() & Qt::WindowFullScreen);
        EXPECT_TRUE(child<QWidget>(&form, "pnlTop")->isVisible());
        EXPECT_EQ(browser->parentWidget(), child<QWidget>(&form, "pnlMap"));
        EXPECT_EQ(browser->source(), address);
        // Esc outside full screen closes the window, as "关闭" does.
        QTest::keyClick(browser, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        // Closing hides the form but does not delete it, so the same object can be shown again to
        // try the button.
        showActive(form);
        EXPECT_EQ(child<QPushButton>(&form, "btnClose")->text(), QStringLiteral("关闭"));
        QTest::mouseClick(child<QPushButton>(&form, "btnClose"), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }

    TEST_F(StatBaseFormTest, TheChartSavesAsABitmap)
    {
        RecordingStatForm form;
        form.show();
        // The save button follows what is displayed: with the chart shown it asks for a bitmap,
        // with a page shown it saves the page.
        form.ShowChart();
        form.Chart()->SetLinePoints(0, {{QStringLiteral("24001"), Currency::fromInt(3)}});
        // The name has no extension; ".bmp" is appended on saving. "BM" are the first two bytes of
        // a bitmap file.
        const QString file = m_test.path(QStringLiteral("chart"));
        m_test.prompter().answerFiles({file});
        QTest::mouseClick(child<QToolButton>(&form, "btnSave"), Qt::LeftButton);
        ASSERT_EQ(m_test.prompter().fileRequests.size(), 1);
        EXPECT_EQ(m_test.prompter().fileRequests[0].filter, QStringLiteral("位图文件(*.bmp)|*.bmp"));
        EXPECT_TRUE(readFile(file + QStringLiteral(".bmp")).startsWith("BM"));
    }

    // "三维显示" tilts the shown chart into depth and back; "清除背景图案" takes the picture away.
    TEST_F(StatBaseFormTest, TheChartToolsTiltTheChartAndClearItsPicture)
    {
        RecordingStatForm form;
        form.resize(1000, 660);
        form.show();
        form.ShowChart();
        form.ShowChartTools(true);
        form.Chart()->SetBars(
            {{QStringLiteral("0"), Currency::fromInt(2)}, {QStringLiteral("1"), Currency::fromInt(5)}});
        form.Chart()->SetCaption(QStringLiteral("直方图"));
        auto* button3D = child<QToolButton>(&form, "btnChart3D");
        EXPECT_EQ(button3D->toolTip(), QStringLiteral("三维显示"));
        EXPECT_FALSE(button3D->isChecked());
        // Bars and caption are set before this picture, so the view is what changes between it and
        // the tilted one.
        const QImage flat = form.Chart()->grab().toImage();

        QTest::mouseClick(button3D, Qt::LeftButton);
        EXPECT_TRUE(form.Chart()->Is3D());
        const QImage tilted = form.Chart()->grab().toImage();
        EXPECT_NE(tilted, flat);
        // The side faces of the bars are a darker shade of the bar colour than any flat pixel.
        const QColor side = form.Chart()->Bars()->color().darker(130);
        // Looks for one pixel of exactly this colour, alpha included, and stops at the first. A
        // blended edge pixel does not count.
        const auto holds = [](const QImage& image, QRgb colour) {
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) == colour) {
                        return true;
                    }
                }
            }
            return false;
        };
        EXPECT_TRUE(holds(tilted, side.rgb()));
        EXPECT_FALSE(holds(flat, side.rgb()));
        // Writes a picture for viewing when the variable names a directory; without it the test
        // checks the same things.
        if (const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR"); !dir.isEmpty()) {
            form.grab().save(dir + QStringLiteral("/statbase-3d.png"));
        }

        // The grid button applies through the same handler; the view stays tilted.
        QTest::mouseClick(child<QToolButton>(&form, "btnChartAxis"), Qt::LeftButton);
        EXPECT_FALSE(form.Chart()->ValueGrid());
        EXPECT_TRUE(form.Chart()->Is3D());
        QTest::mouseClick(button3D, Qt::LeftButton);
        EXPECT_FALSE(form.Chart()->Is3D());

        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        form.Chart()->SetBackgroundImage(picture);
        ASSERT_TRUE(form.Chart()->HasBackgroundImage());
        QTest::mouseClick(child<QToolButton>(&form, "btnClearBgImg"), Qt::LeftButton);
        EXPECT_FALSE(form.Chart()->HasBackgroundImage());
        // Clearing has to put a plain white brush back; a brush that still held the picture would
        // have a texture style.
        EXPECT_EQ(form.Chart()->chart()->plotAreaBackgroundBrush().style(), Qt::SolidPattern);
        EXPECT_EQ(form.Chart()->chart()->plotAreaBackgroundBrush().color(), QColor(Qt::white));
    }

    TEST_F(StatBaseFormTest, EachWindowSavesItsOwnPage)
    {
        RecordingStatForm first;
        RecordingStatForm second;
        first.AddStatAction(QStringLiteral("actA"), 2005, QStringLiteral("号码个数统计"))->trigger();
        // The second window runs last. If the windows kept their page in one common place, the
        // first would now save the second's caption.
        second.AddStatAction(QStringLiteral("actB"), 2006, QStringLiteral("号码和值统计"))->trigger();
        const QString file = m_test.path(QStringLiteral("page.htm"));
        m_test.prompter().answerFiles({file});
        QTest::mouseClick(child<QToolButton>(&first, "btnSave"), Qt::LeftButton);
        const QString saved = Gbk::decode(readFile(file));
        EXPECT_TRUE(saved.contains(QStringLiteral("号码个数统计")));
        EXPECT_TRUE(saved.contains(QStringLiteral("charset=gb2312")));
        EXPECT_FALSE(saved.contains(QStringLiteral("号码和值统计")));
    }

    TEST_F(StatBaseFormTest, SettingsApplyToTheRangeAndTheChart)
    {
        RecordingStatForm form;
        TStatSettings s;
        s.DefaultIssues = 10;
        s.LineWide = 3;
        // The low byte of a stored colour is red and the high byte blue, so 0xFF0000 gives blue.
        s.LineColor1 = 0xFF0000;
        ASSERT_TRUE(s.Save(MainIni(), nullptr));
        // Loading applies the saved values to the open form: the range is refilled with ten
        // issues, 40 - 10 + 1 = 31, and the pens are changed.
        form.LoadSettings();
        EXPECT_EQ(range(form), issue(31) + u'~' + issue(40));
        EXPECT_EQ(form.Chart()->Line(0)->pen().width(), 3);
        EXPECT_EQ(form.Chart()->Line(0)->pen().color(), QColor(Qt::blue));
        EXPECT_EQ(form.Chart()->Line(3)->pen().width(), 3);
    }

    TEST_F(StatBaseFormTest, TheSettingsDialogWritesOnlyOnOk)
    {
        MainIni().WriteInteger(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), 12);
        const QStringList before = MainIni().GetLines();
        {
            TfrmStatConfig dialog;
            // exec() blocks until the dialog closes, so the steps are queued beforehand and run
            // inside its event loop. The dialog is the timer's context, so they cannot run after
            // it is destroyed.
            QTimer::singleShot(0, &dialog, [&] {
                EXPECT_EQ(child<QSpinBox>(&dialog, "edtDefaultIssues")->value(), 12);
                child<QSpinBox>(&dialog, "edtDefaultIssues")->setValue(50);
                QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
            });
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        }
        // All lines are compared, so a cancelled dialog may not add a default value either.
        EXPECT_EQ(MainIni().GetLines(), before);

        TfrmStatConfig dialog;
        QTimer::singleShot(0, &dialog, [&] {
            child<QSpinBox>(&dialog, "edtDefaultIssues")->setValue(50);
            child<QSpinBox>(&dialog, "edtGraphLineWide")->setValue(2);
            QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        const TStatSettings s = TStatSettings::Load(MainIni());
        EXPECT_EQ(s.DefaultIssues, 50);
        EXPECT_EQ(s.LineWide, 2);
        // The colours were not touched in the dialog and load as 255, which is pure red with red
        // in the low byte, and white.
        EXPECT_EQ(s.LineColor1, 255);
        EXPECT_EQ(s.GraphBgColor, 0xFFFFFF);
    }

} // namespace
