/*
 * Tests the filter assistant, a modal window that computes the range of a filter item over the
 * drawn issues and hands it back as text. PickRange blocks while the window is open, so a test
 * first queues its checks with onAssistant and then makes the call; the queued step runs inside
 * the window's own event loop and finally closes it. Expected answers follow from the ten results
 * built in SetUp and, for some items, from the match selection in the global bet entry state. The
 * last test takes the same path through the plug-in interface.
 */
#include "ui/analysis/FltAssistantForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <thread>

#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/DllFilter.h"
#include "support/LotteryDbFixture.h"
#include "ui/analysis/FilterPluginHost.h"
#include "ui/analysis/FltAssistant.h"
#include "ui/common/StatChart.h"

#include <gtest/gtest.h>

namespace {

    // Wins of the ten drawn issues 2024001 to 2024010.
    const int Wins[] = {3, 5, 8, 4, 6, 7, 3, 8, 5, 4};

    class FltAssistantFormTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            int i = 0;
            for (int wins : Wins) {
                // wins "3", then draws and losses.
                QString result = QString(wins, u'3') + QString(14 - wins, u'1');
                // The last match is always the loss. Three wins give "33311111111110": 3 wins, 10
                // draws, 1 loss. The number of losses is therefore 1 in every drawn issue, which a
                // later test relies on.
                result[13] = u'0';
                addIssue(QStringLiteral("2024%1").arg(++i, 3, 10, QLatin1Char('0')), result);
            }
            // An eleventh issue without a result. The tests expect 10 rows in the issue list, so
            // it must not be counted as drawn.
            addIssue(QStringLiteral("2024011"), QString());
        }

        template <typename T> static T* child(QWidget* w, const QString& name)
        {
            T* c = w->findChild<T*>(name);
            EXPECT_NE(c, nullptr) << name.toStdString();
            return c;
        }

        static QString text(QWidget* w, const char* name)
        {
            auto* edit = child<QLineEdit>(w, QString::fromLatin1(name));
            return edit ? edit->text() : QString();
        }

        static void click(QWidget* w, const char* name)
        {
            QTest::mouseClick(child<QWidget>(w, QString::fromLatin1(name)), Qt::LeftButton);
        }

        // Runs the step on the assistant that the next statement opens, then closes it with the
        // button (a null name: the window's close box).
        static void onAssistant(std::function<void(TfrmFltAssistant*)> step, const char* button = "btnOneFltOk")
        {
            // The timer fires only once an event loop runs, which is the one of the modal window
            // that the following call opens. Hence onAssistant must come before that call, and
            // once per call. The step is captured by copy because this function has returned by
            // then.
            QTimer::singleShot(0, [step, button] {
                auto* form = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
                ASSERT_NE(form, nullptr);
                step(form);
                if (button) {
                    click(form, button);
                } else {
                    form->close();
                }
            });
        }

        static QList<double> values(const QLineSeries* line)
        {
            QList<double> list;
            for (const QPointF& p : line->points()) {
                list.append(p.y());
            }
            return list;
        }

        void selectMatches(const QString& mask)
        {
            // Mask and count describe the same selection and have to be set together:
            // "Ynnnnnnnnnnnnn" gives a count of 1.
            BetEntry().selMask = mask;
            BetEntry().selCount = int(mask.count(u'Y'));
        }
    };

} // namespace

TEST_F(FltAssistantFormTest, AnIndicatorOfTheCommonFilterAnswersItsRangeOverTheDrawnIssues)
{
    // The answer is the smallest and the largest value in the range. The ten issues have between 3
    // and 8 wins, so it reads "3~8".
    onAssistant([](TfrmFltAssistant* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("过滤助手"));
        EXPECT_EQ(form->HelpContext(), 412);
        EXPECT_EQ(text(form, "edtFltSet"), QStringLiteral("常用过滤(胜场数)"));
        EXPECT_EQ(text(form, "edtFltCon"), QStringLiteral("3~8"));
        EXPECT_FALSE(child<QLabel>(form, QStringLiteral("lblInfo"))->isVisible());
        EXPECT_TRUE(child<QPushButton>(form, QStringLiteral("btnOneFltOk"))->isDefault());

        // The trend of the range, and the drawn issues newest first.
        auto* chart = child<TStatChart>(form, QStringLiteral("Chart1"));
        EXPECT_TRUE(chart->isVisible());
        EXPECT_EQ(chart->Caption(), QStringLiteral("常用过滤(胜场数)"));
        EXPECT_EQ(values(chart->Line(0)), (QList<double>{3, 5, 8, 4, 6, 7, 3, 8, 5, 4}));
        const QAbstractItemModel* issues = child<QTableView>(form, QStringLiteral("grdIssue"))->model();
        ASSERT_EQ(issues->rowCount(), 10);
        EXPECT_EQ(issues->headerData(1, Qt::Horizontal).toString(), QStringLiteral("开奖结果"));
        EXPECT_EQ(issues->index(0, 0).data().toString(), QStringLiteral("2024010"));
        // Issue 2024010 has 4 wins, so its result is four "3", nine "1" and the closing "0". The
        // list starts with the newest issue, while the chart line above runs from the oldest.
        EXPECT_EQ(issues->index(0, 1).data().toString(), QStringLiteral("33331111111110"));
        EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblIssueCount"))->text(), QStringLiteral("10 条记录"));

        // Another view runs again with the same answer; a shorter range answers its own.
        click(form, "btnHtmlTable");
        EXPECT_TRUE(child<QTextBrowser>(form, QStringLiteral("webStat"))->isVisible());
        EXPECT_EQ(text(form, "edtFltCon"), QStringLiteral("3~8"));
        click(form, "btnChartDec");
        EXPECT_EQ(form->StartIssue(), QStringLiteral("2024006"));
        EXPECT_EQ(form->EndIssue(), QStringLiteral("2024006"));
        // The range has shrunk to issue 2024006 alone, which has 7 wins, so smallest and largest
        // are the same.
        EXPECT_EQ(text(form, "edtFltCon"), QStringLiteral("7~7"));
        EXPECT_EQ(child<QTableView>(form, QStringLiteral("grdIssue"))->model()->rowCount(), 1);
    });
    // PickRange returns what the window shows when OK is pressed, so the answer is the narrowed
    // "7~7" and not the "3~8" it opened with.
    EXPECT_EQ(TFltAssistant::PickRange(QStringLiteral("常用过滤"), QStringLiteral("胜场数"), 412),
              QStringLiteral("7~7"));
    EXPECT_TRUE(m_test.prompter().texts().isEmpty());
}

TEST_F(FltAssistantFormTest, CancelTheCloseBoxAndAnUnknownItemAnswerNothing)
{
    onAssistant(
        [](TfrmFltAssistant* form) {
            EXPECT_EQ(text(form, "edtFltCon"), QStringLiteral("3~8"));
        },
        "btnOneFltCancel");
    // The window had already worked out "3~8"; leaving it by the cancel button still has to give
    // an empty answer.
    EXPECT_EQ(TFltAssistant::PickRange(QStringLiteral("常用过滤"), QStringLiteral("胜场数"), 0), QString());
    onAssistant([](TfrmFltAssistant*) {}, nullptr);
    EXPECT_EQ(TFltAssistant::PickRange(QStringLiteral("常用过滤"), QStringLiteral("胜场数"), 0), QString());

    onAssistant([](TfrmFltAssistant* form) {
        EXPECT_EQ(text(form, "edtFltSet"), QStringLiteral("不存在的过滤(x)"));
        EXPECT_EQ(text(form, "edtFltCon"), QString());
        // The issues of the range are listed all the same.
        EXPECT_EQ(child<QTableView>(form, QStringLiteral("grdIssue"))->model()->rowCount(), 10);
    });
    EXPECT_EQ(TFltAssistant::PickRange(QStringLiteral("不存在的过滤"), QStringLiteral("x"), 0), QString());
    EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("对不起，请在左边栏目中选择要统计的项目！")});
}

TEST_F(FltAssistantFormTest, ARangeWithoutAnyValueAnswersNothing)
{
    // A bet that hits no match of any issue: the average-hit item has no value anywhere.
    selectMatches(QStringLiteral("YYYYYYYYnnnnnn"));
    onAssistant([](TfrmFltAssistant* form) {
        EXPECT_EQ(text(form, "edtFltSet"), QStringLiteral("平均命中过滤(00000000000000)"));
        EXPECT_EQ(child<TStatChart>(form, QStringLiteral("Chart1"))->Caption(),
                  QStringLiteral("平均命中过滤8场(历史开奖-当前媒体)"));
        EXPECT_EQ(text(form, "edtFltCon"), QString());
    });
    // The first 8 matches are selected and the bet is "0" throughout. The only "0" of each result
    // is at match 14, outside the selection, so nothing is ever hit. With match 14 selected there
    // would be a hit in every issue.
    EXPECT_EQ(TFltAssistant::PickRange(QStringLiteral("平均命中过滤"), QStringLiteral("00000000000000"), 0), QString());
}

TEST_F(FltAssistantFormTest, TheDigitFeatureItemAnswersItsSummary)
{
    onAssistant([](TfrmFltAssistant* form) {
        EXPECT_TRUE(child<QTextBrowser>(form, QStringLiteral("webStat"))->isVisible());
        EXPECT_FALSE(child<QWidget>(form, QStringLiteral("pnlChartTool"))->isVisible());
    });
    // This item has no range to offer, so its summary sentence is the answer. The pattern of 14
    // asterisks fits all ten results, hence 10 of 10 and 100%.
    EXPECT_EQ(
        TFltAssistant::PickRange(QStringLiteral("数字特征过滤"), QStringLiteral("数字大小特征:**************"), 0),
        QStringLiteral("共计：10 个开奖结果, 其中有：10 个匹配, 匹配比率为：100%"));
}

TEST_F(FltAssistantFormTest, TheMediaComparisonRecountsHitsWhenNotEveryMatchIsSelected)
{
    // Stored hit counts 9 and 2; over match 1 alone the first media hits and the second does not.
    exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, MatchNum) VALUES "
                        "('2024001', 'A', '33333333333333', 9), ('2024001', 'B', '00000000000000', 2)"));
    // Ten issues are drawn, so a default of 3 would not reach back to 2024001. The start issue
    // checked below therefore cannot come from this setting.
    MainIni().WriteString(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), QStringLiteral("3"));
    // With all matches selected the stored counts are used: 9 - 2 = 7. A recount of 2024001 would
    // give 3 hits for A and 1 for B, a difference of 2, so 7 proves that none took place. With
    // match 1 alone the hits are recounted: its result is "3", so A has 1, B has 0 and the
    // difference is 1.
    for (const auto& [mask, answer] : {std::pair{QStringLiteral("YYYYYYYYYYYYYY"), QStringLiteral("7~7")},
                                       std::pair{QStringLiteral("Ynnnnnnnnnnnnn"), QStringLiteral("1~1")}}) {
        selectMatches(mask);
        onAssistant([](TfrmFltAssistant* form) {
            // The comparison reaches back to the oldest issue.
            EXPECT_EQ(form->StartIssue(), QStringLiteral("2024001"));
            EXPECT_TRUE(child<TStatChart>(form, QStringLiteral("Chart1"))->isVisible());
        });
        EXPECT_EQ(TFltAssistant::PickRange(QStringLiteral("超级媒体对比过滤"), QStringLiteral("A|B"), 0), answer)
            << mask.toStdString();
    }
}

TEST_F(FltAssistantFormTest, PlugInsReachTheAssistantThroughTheHost)
{
    QWidget mainWindow;
    mainWindow.show();
    TFilterPluginHost& host = TFilterPluginHost::install(m_test.ctx(), &mainWindow);
    EXPECT_EQ(host.ParentWindow(), LtFltWindow(mainWindow.winId()));
    EXPECT_NE(host.ParentWindow(), LtFltWindow(0));

    onAssistant([&mainWindow](TfrmFltAssistant* form) {
        EXPECT_EQ(form->parentWidget(), &mainWindow);
        EXPECT_EQ(form->HelpContext(), 7);
    });
    // The plug-in function takes GBK text as plain char pointers. The byte arrays are kept in
    // named variables because constData() is valid only as long as its array lives.
    const QByteArray wins = Gbk::encode(u"胜场数");
    const QByteArray item = Gbk::encode(u"常用过滤");
    // The returned text has to be compared before the next call, which makes this pointer invalid.
    const char* first = DllFltStat(item.constData(), wins.constData(), 7);
    EXPECT_STREQ(first, "3~8");

    // A second call answers its own item; only its text is valid now.
    const QByteArray losses = Gbk::encode(u"负场数");
    onAssistant([](TfrmFltAssistant*) {});
    const char* second = DllFltStat(item.constData(), losses.constData(), 7);
    EXPECT_STREQ(second, "1~1");
    onAssistant([](TfrmFltAssistant*) {}, "btnOneFltCancel");
    // After a cancel the plug-in gets an empty string, not a null pointer.
    EXPECT_STREQ(DllFltStat(item.constData(), losses.constData(), 7), "");

    // Off the GUI thread no window can open: the answer is empty at once.
    QString offThread = QStringLiteral("unset");
    // The variable starts as "unset", so an empty value afterwards proves that the call returned
    // and wrote its answer.
    std::thread worker([&] {
        offThread = host.PickRange(QStringLiteral("常用过滤"), QStringLiteral("胜场数"), 0);
    });
    // The GUI thread is blocked here and runs no events. PickRange must therefore not wait for it
    // from the worker, or neither thread would go on.
    worker.join();
    EXPECT_EQ(offThread, QString());
}
