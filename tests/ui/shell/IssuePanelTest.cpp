/*
 * Checks how the issue panel keeps its combo box, the shared BetEntry().issue and the IssueChanged
 * signal in step. SetUp stores three issues around today, and FillIssues then loads them and picks
 * the starting one. Later selections and a save through the scripted prompter must move the combo
 * and the shared issue together. Answers for the prompter are queued before the click that asks
 * for them.
 */
#include "ui/shell/IssuePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "BetEntryFixture.h"
#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"

namespace {

    // Holds a shown but still unfilled panel; a test calls FillIssues itself, so it decides
    // whether its signal spy sees the first selection.
    class IssuePanelTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            BetEntryTest::SetUp();
            // Times are relative to today, so the starting issue is the same on whatever day the
            // test runs. The issues are added oldest first, while the combo lists the newest
            // first.
            const double today = DayNumber::today();
            addIssue("2024001", QString(), today - 20);
            addIssue("2024002", QString(), today - 0.5);
            addIssue("2024003", QString(), today + 3.75);
            panel.resize(300, 60);
            panel.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        }

        QComboBox* combo()
        {
            return child<QComboBox>(&panel, QStringLiteral("cbxIssue"));
        }

        TIssuePanel panel;
    };

    TEST_F(IssuePanelTest, TheComboStartsOnYesterdaysIssueAndNamesTheCurrentIssue)
    {
        // Created before FillIssues so that the signal of the starting selection is counted.
        QSignalSpy changed(&panel, &TIssuePanel::IssueChanged);
        panel.FillIssues();
        EXPECT_EQ(combo()->count(), 3);
        EXPECT_EQ(combo()->itemText(0), QStringLiteral("2024003"));
        EXPECT_EQ(panel.CurrentIssue(), QStringLiteral("2024002"));
        EXPECT_EQ(BetEntry().issue, QStringLiteral("2024002"));
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed[0][0].toString(), QStringLiteral("2024002"));
        QLabel* time = child<QLabel>(&panel, QStringLiteral("lblIssueTime"));
        EXPECT_FALSE(time->isVisible());
        // The text is filled in even though the label is not visible, so it is checked separately.
        EXPECT_TRUE(time->text().endsWith(QStringLiteral(" 截止")));

        combo()->setCurrentIndex(0);
        EXPECT_EQ(BetEntry().issue, QStringLiteral("2024003"));
        EXPECT_EQ(changed.count(), 2);

        // An issue the list does not hold leaves none selected and no current issue.
        panel.SelectIssue(QStringLiteral("2099001"));
        // Index -1 means no selection in a combo box. The shared issue is emptied, yet
        // IssueChanged is not emitted and its count stays at 2.
        EXPECT_EQ(combo()->currentIndex(), -1);
        EXPECT_TRUE(BetEntry().issue.isEmpty());
        EXPECT_EQ(changed.count(), 2);
        panel.SelectIssue(QStringLiteral("2024001"));
        EXPECT_EQ(BetEntry().issue, QStringLiteral("2024001"));
    }

    TEST_F(IssuePanelTest, SavedMatchesBecomeTheFirstIssueOfTheCombo)
    {
        panel.FillIssues();
        // Created after FillIssues, so it counts only what the save emits.
        QSignalSpy changed(&panel, &TIssuePanel::IssueChanged);
        QJsonArray list = matches(3);
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject m = list[i].toObject();
            m.insert(QStringLiteral("b_date"), QStringLiteral("2024-05-03"));
            // toObject returns a copy, so the changed match has to be written back into the array.
            list[i] = m;
        }
        BetEntry().matchList = list;
        ScriptedPrompter& p = m_test.prompter();
        // The number is queued first because the prompt is answered while the click is still being
        // handled.
        p.answerInput(QStringLiteral("2024009"));
        QTest::mouseClick(child<QPushButton>(&panel, QStringLiteral("btnSaveIssue")), Qt::LeftButton);
        EXPECT_EQ(p.texts(), QStringList({"当前对阵信息保存成功！"}));
        EXPECT_EQ(combo()->itemText(0), QStringLiteral("2024009"));
        EXPECT_EQ(combo()->count(), 4);
        EXPECT_EQ(panel.CurrentIssue(), QStringLiteral("2024009"));
        EXPECT_EQ(BetEntry().issue, QStringLiteral("2024009"));
        // Adding the issue and selecting it together emit a single signal.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(TLotIssueOne::GetIssueMatchesJson("2024009").size(), 3);

        // Saved again under the same number: listed once, still on top.
        p.clear();
        p.answerInput(QStringLiteral("2024009"));
        // This save is given a Yes as well as the number. The combo must still hold four entries,
        // with 2024009 at index 0.
        p.answer(Prompter::Yes);
        QTest::mouseClick(child<QPushButton>(&panel, QStringLiteral("btnSaveIssue")), Qt::LeftButton);
        EXPECT_EQ(combo()->count(), 4);
        EXPECT_EQ(combo()->findText(QStringLiteral("2024009")), 0);

        // A number that is refused leaves the combo as it was.
        p.clear();
        // This number has five digits where the others have seven. The refusal is reported and
        // nothing is added.
        p.answerInput(QStringLiteral("24009"));
        QTest::mouseClick(child<QPushButton>(&panel, QStringLiteral("btnSaveIssue")), Qt::LeftButton);
        EXPECT_EQ(p.texts(), QStringList({"期号输入有误，请重新保存输入新期号！"}));
        EXPECT_EQ(combo()->count(), 4);
    }

    TEST_F(IssuePanelTest, PickingMatchesWithoutTheServiceSaysItIsNotConfigured)
    {
        MainIni().WriteString("Server", "ApiHost", "");
        QSignalSpy chosen(&panel, &TIssuePanel::MatchesChosen);
        QTest::mouseClick(child<QPushButton>(&panel, QStringLiteral("RzBitBtn2")), Qt::LeftButton);
        EXPECT_EQ(chosen.count(), 0);
        // The notice is recorded among the prompter's tasks, and its text names the setting
        // concerned. No matches are handed on.
        ASSERT_EQ(m_test.prompter().tasks.size(), 1);
        EXPECT_TRUE(m_test.prompter().tasks[0].text.contains(QStringLiteral("ApiHost")));
    }

} // namespace
