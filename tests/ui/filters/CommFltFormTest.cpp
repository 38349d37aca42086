/*
 * Drives the frame of common filters through its widgets and compares what it shows with the text
 * it gives out. A row has a check box, a minimum and a maximum combo and a tolerance box.
 * Condition text ticks rows and sets their ranges, and ticked rows come back as text in row order;
 * tolerance items travel in a text of their own. The shared lottery state records whether the user
 * changed anything, so tests clear that flag before the step they watch. The last test passes both
 * texts to a filter from the registry.
 */
#include "ui/filters/CommFltForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "TestContext.h"
#include "TestEditors.h"
#include "engine/base/LotteryState.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/model/AChipFunc.h"
#include "filters/kinds/CommFilter.h"
#include "filters/shared/FilterFactory.h"

#include <gtest/gtest.h>

namespace {

    using formtest::FakeAssistant;

    // The frame with batch settings that pick four draws.
    class FrameWithDraws : public TfrmCommFlt
    {
    protected:
        // Supplies ready masks and reports success without opening a window. The draws hold "3" 3,
        // 5, 7 and 5 times and "1" 3, 3, 1 and 2 times, which is where the ranges 3~7 and 1~3 of
        // the batch test come from.
        bool ExecuteBatchSettings(TBatFltSet& set) override
        {
            for (const char* draw : {"33311100000000", "33333111000000", "33333331000000", "33333110000000"}) {
                TBinChipF m{};
                TAChipFunc::CompactToMasks(QString::fromLatin1(draw), m);
                set.BetMasks.push_back(m);
            }
            set.OverlayRate = 10000;
            return true;
        }
    };

    class CommFltFormTest : public ::testing::Test
    {
    protected:
        // Controls are bound before the frame is shown, and the changed flag is cleared last, so
        // nothing the set-up did counts as a change by the user. The frame is really shown, as the
        // tests check visibility and send mouse clicks.
        CommFltFormTest()
        {
            frame.BindControls();
            frame.show();
            LotteryState().ProjectChanged = false;
        }

        template <typename T> T* child(const QString& name)
        {
            T* c = frame.findChild<T*>(name);
            EXPECT_NE(c, nullptr) << qPrintable(name);
            return c;
        }
        QCheckBox* check(int row)
        {
            return child<QCheckBox>(QStringLiteral("chkComm%1").arg(row));
        }
        QCheckBox* tolerance(int row)
        {
            return child<QCheckBox>(QStringLiteral("chkCanErr%1").arg(row));
        }
        QComboBox* minCombo(int row)
        {
            return child<QComboBox>(QStringLiteral("cbxMin%1").arg(row));
        }
        QComboBox* maxCombo(int row)
        {
            return child<QComboBox>(QStringLiteral("cbxMax%1").arg(row));
        }
        QStringList checkedRows()
        {
            QStringList rows;
            for (int i = 1; i <= TfrmCommFltBase::RowCount; ++i) {
                if (check(i)->isChecked()) {
                    rows.append(check(i)->toolTip());
                }
            }
            return rows;
        }
        void click(const QString& name)
        {
            QWidget* w = child<QWidget>(name);
            // Presses near the left edge at half height, so the hit does not depend on how far the
            // layout stretches the widget.
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        }

        // Declared before the frame, so the context exists when the frame is built and outlives
        // it.
        TestContext t;
        FrameWithDraws frame;
    };

} // namespace

TEST_F(CommFltFormTest, TheRowsOfThisLottery)
{
    struct Row
    {
        int row;
        const char* item;
        QString label;
        int count;
        QString min;
        QString max;
    };
    // The counts include 0 and reach the highest value that fourteen matches allow. Points give 14
    // x 3 = 42, so 43 entries; neighbour products give 13 x 9 = 117, so 118; outcomes weighted by
    // places 1 to 14 give 3 x 105 = 315, so 316.
    const std::vector<Row> rows = {
        {1, "胜场数", "≤胜场数≤", 15, "3", "9"},
        {5, "断点数", "≤断点数≤", 14, "6", "11"},
        {6, "积分和", "≤积分和≤", 43, "9", "32"},
        {11, "邻号间距和", "≤邻号间距和≤", 40, "12", "26"},
        {12, "邻号乘积和", "≤邻号乘积和≤", 118, "20", "60"},
        {14, "平负连号", "≤平负连号≤", 15, "0", "6"},
        {15, "号码位积和", "≤号码位积和≤", 316, "80", "240"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(frame.RowItem(r.row), QString::fromUtf8(r.item));
        EXPECT_EQ(child<QLabel>(QStringLiteral("lblCommFlt%1").arg(r.row))->text(), r.label);
        EXPECT_EQ(minCombo(r.row)->count(), r.count) << r.item;
        EXPECT_EQ(minCombo(r.row)->itemText(0), QStringLiteral("0")) << r.item;
        EXPECT_EQ(minCombo(r.row)->currentText(), r.min) << r.item;
        EXPECT_EQ(maxCombo(r.row)->currentText(), r.max) << r.item;
        // Every row starts unchecked, its combos and tolerance box disabled.
        EXPECT_FALSE(check(r.row)->isChecked());
        EXPECT_FALSE(minCombo(r.row)->isEnabled());
        EXPECT_FALSE(tolerance(r.row)->isChecked());
        EXPECT_FALSE(tolerance(r.row)->isEnabled());
    }
    EXPECT_TRUE(child<QToolButton>("btnBatFltAide")->isVisible());
    EXPECT_EQ(TfrmCommFltBase::KindName(), QStringLiteral("常用过滤"));
}

// Each case starts with all rows ticked, so loading must also clear the rows that the text does
// not name. The order and the separators of the input, semicolon or line end, are not kept: the
// output follows the row numbers and uses semicolons.
TEST_F(CommFltFormTest, ConditionTextRoundTrips)
{
    struct Case
    {
        QString text;
        QString back;
        QStringList checked;
    };
    const std::vector<Case> cases = {
        {"平场数:2~6;", "平场数:2~6;", {"平场数"}},
        {"号码位积和:0~315;胜场数:4~8;邻号乘积和:25~117;",
         "胜场数:4~8;邻号乘积和:25~117;号码位积和:0~315;",
         {"胜场数", "邻号乘积和", "号码位积和"}},
        {"胜场数:4~8\r\n断点数:5~9\r\n", "胜场数:4~8;断点数:5~9;", {"胜场数", "断点数"}},
        // A prefix up to "|" is read past.
        {"X|平场数:1~5;", "平场数:1~5;", {"平场数"}},
        // A bound that is not among the combo's values leaves it without selection.
        {"胜场数:3~15;", "胜场数:3~;", {"胜场数"}},
        // "胜平连号" is not "平场数"; a line names its row only at its start.
        {"胜平连号:2~10;", "胜平连号:2~10;", {"胜平连号"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        // The button toggles. It selects all rows here because they are unticked at the start and
        // again after the ClearAll that ends each pass.
        click("btnSelectFltA");
        ASSERT_EQ(checkedRows().size(), TfrmCommFltBase::RowCount);
        frame.SetConditionText(c.text);
        EXPECT_EQ(checkedRows(), c.checked) << qPrintable(c.text);
        EXPECT_EQ(frame.GetConditionText(), c.back) << qPrintable(c.text);
        frame.ClearAll();
        EXPECT_TRUE(checkedRows().isEmpty());
    }
    // A row that a plan does not check keeps its combos but disables them.
    LotteryState().ProjectChanged = false;
    frame.SetConditionText("平场数:2~6;");
    EXPECT_TRUE(minCombo(2)->isEnabled());
    EXPECT_FALSE(minCombo(1)->isEnabled());
    // Loading is no change by the user.
    EXPECT_FALSE(LotteryState().ProjectChanged);
}

// A tolerance box can be ticked without having an effect. Loading the items sets boxes whatever
// the state of their rows, but a box counts only when the total tolerance is on and its row is
// ticked.
TEST_F(CommFltFormTest, ToleranceItemsRoundTripWhileTheTotalToleranceIsOn)
{
    frame.SetConditionText("胜场数:3~9;平场数:2~6;断点数:6~11;");
    frame.SetToleranceItems("平场数|断点数|号码位积和|");
    QStringList boxes;
    for (int i = 1; i <= TfrmCommFltBase::RowCount; ++i) {
        if (tolerance(i)->isChecked()) {
            boxes.append(frame.RowItem(i));
        }
    }
    EXPECT_EQ(boxes, QStringList({"平场数", "断点数", "号码位积和"}));
    // The total tolerance is off: no row may err.
    EXPECT_FALSE(tolerance(2)->isEnabled());
    EXPECT_EQ(frame.GetToleranceItems(), QString());

    frame.SetToleranceEnabled(true);
    EXPECT_TRUE(tolerance(2)->isEnabled());
    EXPECT_FALSE(tolerance(15)->isEnabled());
    // Row 15 is not checked, so its box does not count.
    EXPECT_EQ(frame.GetToleranceItems(), QStringLiteral("平场数|断点数|"));

    // Whole item names: "胜平场数|" holds no "平场数|" token.
    frame.SetToleranceItems("胜平场数|");
    EXPECT_EQ(frame.GetToleranceItems(), QString());
    // Each load replaces the boxes of the one before, so "断点数" from the first load does not come
    // back.
    frame.SetToleranceItems("平场数|");
    EXPECT_EQ(frame.GetToleranceItems(), QStringLiteral("平场数|"));
}

TEST_F(CommFltFormTest, WhatTheUserChangesMarksTheProject)
{
    QTest::mouseClick(check(3), Qt::LeftButton);
    EXPECT_TRUE(check(3)->isChecked());
    EXPECT_TRUE(minCombo(3)->isEnabled());
    EXPECT_TRUE(maxCombo(3)->isEnabled());
    EXPECT_FALSE(tolerance(3)->isEnabled());
    EXPECT_TRUE(LotteryState().ProjectChanged);

    frame.SetToleranceEnabled(true);
    EXPECT_TRUE(tolerance(3)->isEnabled());

    // Every row's range, not only some of them.
    for (int row : {3, 10, 12, 15}) {
        // The row is ticked first because a disabled combo takes no keys. The flag is cleared
        // after that, so that the key press alone can set it; Up moves to the previous entry.
        check(row)->setChecked(true);
        LotteryState().ProjectChanged = false;
        QTest::keyClick(maxCombo(row), Qt::Key_Up);
        EXPECT_TRUE(LotteryState().ProjectChanged) << row;
    }
    LotteryState().ProjectChanged = false;
    QTest::mouseClick(tolerance(3), Qt::LeftButton);
    EXPECT_TRUE(tolerance(3)->isChecked());
    EXPECT_TRUE(LotteryState().ProjectChanged);

    // "选择" and "容错" follow row 1.
    frame.ClearAll();
    click("btnSelectFltA");
    EXPECT_EQ(checkedRows().size(), TfrmCommFltBase::RowCount);
    click("btnSelectFltA");
    EXPECT_TRUE(checkedRows().isEmpty());
    // The rows are unticked now, so their tolerance boxes are disabled; the button sets them all
    // the same.
    click("btnCanErrA");
    for (int i = 1; i <= TfrmCommFltBase::RowCount; ++i) {
        EXPECT_TRUE(tolerance(i)->isChecked()) << i;
    }
    click("btnCanErrA");
    EXPECT_FALSE(tolerance(3)->isChecked());
}

TEST_F(CommFltFormTest, ARowLabelAsksTheFilterAssistantForItsRange)
{
    // No assistant: nothing changes.
    click("lblCommFlt5");
    EXPECT_EQ(minCombo(5)->currentText(), QStringLiteral("6"));

    auto& assistant = t.ctx().addPart(std::make_unique<FakeAssistant>());
    assistant.answer = QStringLiteral("4~8");
    // The answer "4~8" is split into both combos, although the test never ticked row 5, and it
    // counts as a change by the user.
    click("lblCommFlt5");
    EXPECT_EQ(assistant.asked, QStringList({"常用过滤|断点数|412"}));
    EXPECT_EQ(minCombo(5)->currentText(), QStringLiteral("4"));
    EXPECT_EQ(maxCombo(5)->currentText(), QStringLiteral("8"));
    EXPECT_TRUE(LotteryState().ProjectChanged);

    // Cancelled in the assistant.
    assistant.answer.clear();
    click("lblCommFlt5");
    EXPECT_EQ(minCombo(5)->currentText(), QStringLiteral("4"));
}

// With no row ticked the run ends in a warning. Otherwise the bounds of the ticked rows are
// rewritten, while their ticks and tolerance marks stay.
TEST_F(CommFltFormTest, TheBatchAssistantRewritesTheCheckedRanges)
{
    click("btnBatFltAide");
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("对不起，请选择要处理的常用过滤项目！"));
    EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);

    t.prompter().clear();
    frame.SetConditionText("胜场数:0~14;平场数:0~14;");
    frame.SetToleranceEnabled(true);
    frame.SetToleranceItems("平场数|");
    click("btnBatFltAide");
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("批量过滤助手完成，本次成功更新 2 条过滤条件的参数值！"));
    EXPECT_EQ(frame.GetConditionText(), QStringLiteral("胜场数:3~7;平场数:1~3;"));
    EXPECT_EQ(frame.GetToleranceItems(), QStringLiteral("平场数|"));
    EXPECT_TRUE(LotteryState().ProjectChanged);
}

// Follows the way from widgets to filter: the kind name finds the filter, the condition text
// becomes its settings, and the tolerance items mark single conditions.
TEST_F(CommFltFormTest, TheFrameFillsTheFilterThatTheRegistryGives)
{
    click("btnSelectFltA");
    frame.SetToleranceEnabled(true);
    // These clicks need both steps above, since a box is enabled only with its row ticked and the
    // total tolerance on.
    QTest::mouseClick(tolerance(5), Qt::LeftButton);
    QTest::mouseClick(tolerance(6), Qt::LeftButton);

    TFilterFactory list;
    TFilter* f = list.FindOrCreate(TfrmCommFltBase::KindName());
    auto* common = dynamic_cast<TCommFilter*>(f);
    ASSERT_NE(common, nullptr);
    f->Settings = frame.GetConditionText();
    f->SetToleranceItems(frame.GetToleranceItems());
    ASSERT_TRUE(f->ParseAndPrepare());
    ASSERT_EQ(common->Conditions.size(), size_t(TfrmCommFltBase::RowCount));
    for (const TCommFilterBase::TCondition& c : common->Conditions) {
        EXPECT_GE(c.ItemCode, 1);
    }
    // Conditions follow the rows but count from 0: index 4 is row 5, and index 14 is row 15 with
    // its starting range 80~240.
    EXPECT_TRUE(common->Conditions[4].Tolerant);
    EXPECT_TRUE(common->Conditions[5].Tolerant);
    EXPECT_FALSE(common->Conditions[0].Tolerant);
    EXPECT_EQ(common->Conditions[14].Min, 80);
    EXPECT_EQ(common->Conditions[14].Max, 240);
}
