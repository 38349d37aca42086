// Bad input in the main window and its result tools: ranges whose minimum lies above their maximum
// where a run would take them, and a substring replace that must say what it changed.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

#include "ProgramWindowFixture.h"
#include "engine/base/ExtIniFile.h"
#include "engine/builder/Chip.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"
#include "ui/shell/ResultAdjustForm.h"

namespace {

    // Fixture on the shown main window. fill() sets the result list a test starts from, press()
    // and choose() act on controls as a user would, and lastMessage() reads what the program said
    // last.
    class BadInputShellTest : public ProgramWindowTest
    {
    protected:
        void SetUp() override
        {
            ASSERT_NO_FATAL_FAILURE(showWindow(QSize(1366, 740)));
        }
        void press(QWidget* window, const char* name)
        {
            QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        }
        static void choose(QComboBox* combo, const QString& text)
        {
            // A text that is no item gives index -1, which clears the choice, so callers must pass
            // an existing item.
            combo->setCurrentIndex(combo->findText(text));
        }
        QString lastMessage()
        {
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }
        void fill(const QStringList& bets)
        {
            TChipStream& list = *CurrentResultStream();
            list.ClearBets();
            for (const QString& b : bets) {
                list.AddBet(b);
            }
            // The stream was changed directly, so the page is shown again to bring the window in
            // line with it.
            form.ShowResultPage(CurrentResultFileName(), 1, true);
        }
    };

} // namespace

TEST_F(BadInputShellTest, AFilterRunRefusesAReversedRangeOfThePaneAndChangesNothing)
{
    fill({QStringLiteral("(31)(31)333333333311"), QStringLiteral("00000000000000")});
    const QString plan = t.path(QStringLiteral("one.zcp"));
    TExtIniFile ini(plan);
    ASSERT_TRUE(ini.SetText(QStringLiteral("[过滤]\r\n定位过滤=D|3333**********\r\n[容错]\r\n总容错=N|0-4\r\n")));
    // Committed before the load, since the action gets the plan by its path; the file answer
    // queued below takes the place of the user's pick.
    ASSERT_TRUE(ini.Commit());
    t.prompter().answerFiles({plan});
    child<QAction>("actFileLoadFltSet")->trigger();
    const QByteArray before = CurrentResultStream()->Bytes();

    const auto check = [](QCheckBox* box, bool on) {
        // Clicks when the state differs, as a click toggles. The point near the left edge hits the
        // indicator; the middle of a wide box may lie outside its clickable part.
        if (box->isChecked() != on) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
    };
    const struct
    {
        const char* name;
        std::function<void()> enter;
        QString message;
    } cases[] = {
        {"total tolerance",
         [&] {
             check(child<QCheckBox>("chkTotalErr"), true);
             choose(child<QComboBox>("cbxTotalErr1"), QStringLiteral("5"));
             choose(child<QComboBox>("cbxTotalErr2"), QStringLiteral("2"));
         },
         QStringLiteral("总容错的最小值（5）大于最大值（2），请重新设置！")},
        {"a common-filter row",
         [&] {
             // The total tolerance still holds 5 to 2 from the case before; switched off, it
             // leaves this row as the one reversed range.
             check(child<QCheckBox>("chkTotalErr"), false);
             child<QTabWidget>("pgcFilter")->setCurrentIndex(0);
             check(child<QCheckBox>("chkComm1"), true);
             // 10 and 9 also tell numbers from text: compared as strings, "10" sorts before "9"
             // and the range would pass as ordered.
             choose(child<QComboBox>("cbxMin1"), QStringLiteral("10"));
             choose(child<QComboBox>("cbxMax1"), QStringLiteral("9"));
         },
         QStringLiteral("常用过滤“胜场数”的最小值（10）大于最大值（9），请重新设置！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        press(&form, "btnFilter");
        EXPECT_EQ(lastMessage(), c.message);
        // Compared byte for byte with the list as it was before both runs, so a refused run must
        // neither drop a bet nor file one as removed.
        EXPECT_EQ(CurrentResultStream()->Bytes(), before);
        EXPECT_EQ(RemovedBetsStream()->RecordCount(), 0);
    }
}

TEST_F(BadInputShellTest, ABetModeRangeWithItsMinimumAboveItsMaximumMakesNoBets)
{
    fill({QStringLiteral("00000000000000")});
    const QByteArray before = CurrentResultStream()->Bytes();
    TChip chip;
    chip.Issue = QStringLiteral("2024010");
    chip.Compound = QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0");
    chip.BetMode = QStringLiteral("普通胆拖");
    // The reversed range arrives through a saved project, not through the lists: minimum 9,
    // maximum 3, for a bet of 14 comma-separated matches.
    chip.BetSettings = QStringLiteral("9-3");
    const QString project = t.path(QStringLiteral("p.zcp"));
    ASSERT_TRUE(chip.SaveToIni(project));
    ASSERT_TRUE(form.LoadProject(project));
    press(&form, "btnChip");
    EXPECT_EQ(lastMessage(), QStringLiteral("首选任中的最小值（9）大于最大值（3），请重新设置！"));
    EXPECT_EQ(CurrentResultStream()->Bytes(), before);
}

TEST_F(BadInputShellTest, ASubstringReplaceSaysWhatItChanged)
{
    // Just the first bet holds "33", and none holds "0000"; the three cases below rest on this.
    fill({QStringLiteral("33333333333333"), QStringLiteral("31031031031031"), QStringLiteral("11111111111111")});
    const QByteArray before = CurrentResultStream()->Bytes();
    const bool undo = child<QAction>("actUnDo")->isEnabled();
    TfrmResultAdjust dialog(form, &form);
    dialog.show();
    dialog.findChild<QTabWidget*>(QStringLiteral("pageControl"))->setCurrentIndex(1);
    auto* from = dialog.findChild<QLineEdit*>(QStringLiteral("edtBeReplace"));
    auto* to = dialog.findChild<QLineEdit*>(QStringLiteral("edtReplaceWith"));

    // Nothing holds the text: said, and the list and the undo ring are left alone.
    QTest::keyClicks(from, QStringLiteral("0000"));
    QTest::keyClicks(to, QStringLiteral("1111"));
    press(&dialog, "btnReplaceB");
    EXPECT_EQ(lastMessage(), QStringLiteral("没有投注结果包含“0000”，投注结果未改变。"));
    EXPECT_EQ(CurrentResultStream()->Bytes(), before);
    EXPECT_EQ(child<QAction>("actUnDo")->isEnabled(), undo);

    // The same text on both sides changes nothing either.
    from->clear();
    to->clear();
    QTest::keyClicks(from, QStringLiteral("33"));
    QTest::keyClicks(to, QStringLiteral("33"));
    press(&dialog, "btnReplaceB");
    // The first bet does hold "33", so this answer comes from the equal texts and not from a
    // search without a hit.
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，替换结果串与被替换串相同，无需替换！"));
    EXPECT_EQ(CurrentResultStream()->Bytes(), before);

    to->clear();
    QTest::keyClicks(to, QStringLiteral("31"));
    press(&dialog, "btnReplaceB");
    EXPECT_EQ(lastMessage(), QStringLiteral("子串替换完成，共有 1 注投注结果中的“33”被替换为“31”。"));
    QStringList texts;
    CurrentResultStream()->ToStrings(texts, false);
    // Fourteen 3s are seven pairs of "33" side by side, each turned into "31"; the message counts
    // the changed bet once, not its seven places.
    EXPECT_EQ(texts, QStringList({"31313131313131", "31031031031031", "11111111111111"}));
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("3"));
    EXPECT_TRUE(child<QAction>("actUnDo")->isEnabled());

    const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
    // Saves a picture when the variable names a folder; otherwise the block is skipped. The wait
    // lets the resize settle before the grab.
    if (!dir.isEmpty()) {
        dialog.resize(dialog.size().boundedTo(QSize(1366, 768)));
        QTest::qWait(50);
        dialog.grab().save(dir + QStringLiteral("/result-adjust-substring.png"));
    }
}
