/*
 * Checks how issues are listed, preselected, labelled and saved, using a test database and a
 * scripted prompter in place of dialogs. Answers are queued on the prompter before the call that
 * will ask for them, and the messages and inputs it records are compared afterwards. It is cleared
 * between steps, so each comparison sees only its own step. Saving returns the issue number on
 * success and an empty string on refusal or cancel, and the stored matches are then read back to
 * confirm it.
 */
#include "services/IssueChoice.h"

#include <QJsonObject>

#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "services/ServicesStartup.h"
#include "support/LotteryDbFixture.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // Builds matches numbered from 1, all on one day. The number is padded to three digits, so the
    // seventh gets matchid "2024001007". Different counts let a test tell one stored list from
    // another.
    QJsonArray matches(int count)
    {
        QJsonArray a;
        for (int i = 1; i <= count; ++i) {
            a.append(QJsonObject{{"id", i},
                                 {"matchid", QStringLiteral("2024001%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"b_date", "2024-05-03"},
                                 {"hometeam", QStringLiteral("主%1").arg(i)},
                                 {"awayteam", QStringLiteral("客%1").arg(i)}});
        }
        return a;
    }

    class IssueChoiceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A startup problem ends the test here and prints the joined list, before a failed
            // step can show up as a puzzling result later.
            ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
        }

        void addIssue(const QString& issue, double endTime)
        {
            LotteryDb::addIssue(issue, endTime);
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps};
    };

    TEST_F(IssueChoiceTest, TheComboListsIssuesNewestFirstAndStartsOnYesterdays)
    {
        // End times are day numbers whose fraction is the time of day: minus 0.5 is noon
        // yesterday, plus 3.75 is 18:00 three days ahead.
        const double today = DayNumber::today();
        addIssue("2024001", today - 20);
        addIssue("2024002", today - 0.5);
        addIssue("2024003", today + 3.75);
        EXPECT_EQ(TIssueChoice::IssueItems(), QStringList({"2024003", "2024002", "2024001"}));
        // Yesterday's current issue is the first closing at or after yesterday.
        EXPECT_EQ(TIssueChoice::DefaultIndex(TIssueChoice::IssueItems()), 1);
        // Yesterday's issue, 2024002, is not in this list, so the first entry is taken. An empty
        // list gives -1, which means no selection.
        EXPECT_EQ(TIssueChoice::DefaultIndex({"2024001"}), 0);
        EXPECT_EQ(TIssueChoice::DefaultIndex({}), -1);

        // With the setting off, issues whose end time has passed are left out, and only the one
        // closing in three days remains.
        MainIni().WriteBool("SYSTEM", "chkShowExceed", false);
        EXPECT_EQ(TIssueChoice::IssueItems(), QStringList({"2024003"}));

        EXPECT_EQ(TIssueChoice::EndTimeText("2024003"),
                  DayNumber::toDate(today + 3).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 截止"));
        EXPECT_EQ(TIssueChoice::EndTimeText("2099001"), QString());
    }

    TEST_F(IssueChoiceTest, SavingRefusesWhatCannotBeAnIssue)
    {
        ScriptedPrompter& p = t.prompter();
        // A missing list and an empty one are refused alike, before any number is asked for; no
        // answer is queued here.
        EXPECT_EQ(TIssueChoice::SaveIssue(std::nullopt), QString());
        EXPECT_EQ(TIssueChoice::SaveIssue(QJsonArray()), QString());
        EXPECT_EQ(p.texts(), QStringList(2, QStringLiteral("当前对阵信息为空，请选择场次后保存！")));

        // An issue number has exactly seven digits, so six, eight, a sign or an inner blank all
        // fail. Seven zeros have the right length but are still refused.
        for (const char* bad : {"abc", "0", "-2024001", "202401", "20240011", "2024 01", "0000000"}) {
            p.clear();
            p.answerInput(QString::fromLatin1(bad));
            EXPECT_EQ(TIssueChoice::SaveIssue(matches(3)), QString()) << bad;
            EXPECT_EQ(p.texts(), QStringList({"期号输入有误，请重新保存输入新期号！"})) << bad;
        }
        EXPECT_FALSE(TLotIssueOne::IssueExists("0000000"));

        // Cancel asks nothing more.
        p.clear();
        p.answerInput(std::nullopt);
        EXPECT_EQ(TIssueChoice::SaveIssue(matches(3)), QString());
        EXPECT_TRUE(p.messages.isEmpty());
        ASSERT_EQ(p.inputs.size(), 1);
        EXPECT_EQ(p.inputs[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(p.inputs[0].prompt, QStringLiteral("自定义期号(格式如:2021001)"));
        // The input box opens with the next free number as its suggestion.
        EXPECT_EQ(p.inputs[0].value, QString::number(TLotIssueOne::GetNextIssueNo()));
    }

    TEST_F(IssueChoiceTest, SavingStoresTheMatchesAndAsksBeforeReplacing)
    {
        ScriptedPrompter& p = t.prompter();
        // Blanks around the number are trimmed, unlike the one inside "2024 01", which is refused.
        p.answerInput(QStringLiteral(" 2024001 "));
        EXPECT_EQ(TIssueChoice::SaveIssue(matches(3)), QStringLiteral("2024001"));
        EXPECT_TRUE(p.messages.isEmpty());
        EXPECT_EQ(TLotIssueOne::GetIssueMatchesJson("2024001").size(), 3);

        // No keeps what is stored.
        p.clear();
        p.answerInput(QStringLiteral("2024001"));
        p.answer(Prompter::No);
        EXPECT_EQ(TIssueChoice::SaveIssue(matches(5)), QString());
        EXPECT_EQ(p.texts(), QStringList({"期号 2024001 已经存在是否覆盖?"}));
        EXPECT_EQ(TLotIssueOne::GetIssueMatchesJson("2024001").size(), 3);

        p.clear();
        p.answerInput(QStringLiteral("2024001"));
        p.answer(Prompter::Yes);
        EXPECT_EQ(TIssueChoice::SaveIssue(matches(5)), QStringLiteral("2024001"));
        // Five and not eight: the new list replaces the three stored matches instead of being
        // added to them.
        EXPECT_EQ(TLotIssueOne::GetIssueMatchesJson("2024001").size(), 5);

        // A list the database refuses (no match day) says so.
        p.clear();
        p.answerInput(QStringLiteral("2024002"));
        QJsonArray noDay = matches(2);
        // A QJsonArray hands out copies of its objects, so the changed one has to be written back.
        QJsonObject first = noDay[0].toObject();
        first.remove("b_date");
        noDay[0] = first;
        EXPECT_EQ(TIssueChoice::SaveIssue(noDay), QString());
        EXPECT_EQ(p.texts(), QStringList({"当前对阵信息保存成功失败，请重新选对阵后重试！"}));
        // One bad match refuses the whole list, and no issue is left behind without its matches.
        EXPECT_FALSE(TLotIssueOne::IssueExists("2024002"));
    }

} // namespace
