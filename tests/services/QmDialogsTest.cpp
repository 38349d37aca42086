#include "services/QmDialogs.h"

#include <QDir>
#include <QUrl>

#include "services/AppPath.h"
#include "services/DBIniFile.h"
#include "services/QmUtils.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    class DialogsTest : public ::testing::Test
    {
    protected:
        ScriptedPrompter& prompter()
        {
            return t.prompter();
        }

        TestContext t;
    };

    TEST_F(DialogsTest, QuestionsAreTaskDialogsWithYesAndNo)
    {
        struct Case
        {
            const char* label;
            std::optional<int> answer;
            bool yes;
        };
        const std::vector<Case> cases = {
            {"是", Prompter::TaskFirstButton, true},
            {"否", Prompter::TaskFirstButton + 1, false},
            {"closed", Prompter::TaskCancel, false},
        };
        for (const Case& c : cases) {
            prompter().clear();
            prompter().answerTask(*c.answer);
            EXPECT_EQ(
                ShowQuestion(QStringLiteral("检测到数据已有更新，是否现在更新？"), QStringLiteral("数据更新提醒")),
                c.yes)
                << c.label;
            ASSERT_EQ(prompter().tasks.size(), 1);
            const Prompter::TaskDialog& d = prompter().tasks[0];
            EXPECT_EQ(d.title, QStringLiteral("数据更新提醒"));
            EXPECT_EQ(d.text, QStringLiteral("检测到数据已有更新，是否现在更新？"));
            EXPECT_EQ(d.buttons, QStringList({QStringLiteral("是"), QStringLiteral("否")}));
            EXPECT_EQ(d.icon, Prompter::Icon::Question);
            EXPECT_TRUE(d.caption.isEmpty());
            EXPECT_TRUE(d.checkBoxText.isEmpty());
            EXPECT_FALSE(d.okButton);
        }
    }

    TEST_F(DialogsTest, BoxesHaveOneCloseButtonAndADefaultTitle)
    {
        ShowBox(QStringLiteral("号码保存完毕!"));
        ASSERT_EQ(prompter().tasks.size(), 1);
        EXPECT_EQ(prompter().tasks[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(prompter().tasks[0].buttons, QStringList({QStringLiteral("关闭")}));
        EXPECT_EQ(prompter().tasks[0].icon, Prompter::Icon::Question);
    }

    TEST_F(DialogsTest, SavedFileOffersItsFolder)
    {
        const QString file = t.folder() + QStringLiteral("/out/结果.txt");
        writeFile(file, "3130");
        prompter().answerTask(Prompter::TaskFirstButton + 1);
        ShowFileSaveOk(file);
        ASSERT_EQ(prompter().tasks.size(), 1);
        EXPECT_EQ(prompter().tasks[0].title, QStringLiteral("提示"));
        EXPECT_EQ(prompter().tasks[0].text, QStringLiteral("文件保存完毕！是否打开保存目录？"));
        EXPECT_TRUE(prompter().openedUrls.isEmpty());

        prompter().answerTask(Prompter::TaskFirstButton);
        ShowFileSaveOk(file);
        ASSERT_EQ(prompter().openedUrls.size(), 1);
        EXPECT_EQ(prompter().openedUrls[0], QUrl::fromLocalFile(t.folder() + QStringLiteral("/out")));
        // A folder opens itself.
        ShowFile(t.folder() + QStringLiteral("/out"));
        EXPECT_EQ(prompter().openedUrls.last(), QUrl::fromLocalFile(t.folder() + QStringLiteral("/out")));
    }

    TEST_F(DialogsTest, ATipIsSilentOnceTickedAndShownAgainWhenItsTextChanges)
    {
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        const QString tip = QStringLiteral("当前仅更新开奖号码，SP数据在保存场次时已存，可在SP过滤条件中导入使用!");

        // Not ticked: shown again next time.
        prompter().answerTask(Prompter::TaskOk, false);
        ShowTip(tip);
        ASSERT_EQ(prompter().tasks.size(), 1);
        const Prompter::TaskDialog& d = prompter().tasks[0];
        EXPECT_EQ(d.title, QStringLiteral("友情提示"));
        EXPECT_EQ(d.text, tip);
        EXPECT_TRUE(d.okButton);
        EXPECT_TRUE(d.buttons.isEmpty());
        EXPECT_EQ(d.checkBoxText, QStringLiteral("不再提醒"));
        EXPECT_FALSE(d.checkBoxChecked);
        EXPECT_EQ(d.icon, Prompter::Icon::Information);
        EXPECT_EQ(UserIni()->ReadString("tip", MD5(tip), QString()), QStringLiteral("0"));

        prompter().answerTask(Prompter::TaskOk, true);
        ShowTip(tip);
        EXPECT_EQ(prompter().tasks.size(), 2);
        EXPECT_EQ(UserIni()->ReadString("tip", MD5(tip), QString()), QStringLiteral("1"));

        ShowTip(tip);
        EXPECT_EQ(prompter().tasks.size(), 2);
        ShowTip(tip + u'!');
        EXPECT_EQ(prompter().tasks.size(), 3);
    }

    TEST_F(DialogsTest, InputQueryReturnsTheTextOnOk)
    {
        prompter().answerInput(QStringLiteral("13800000000"));
        EXPECT_EQ(InputQuery(QStringLiteral("手机号"), QStringLiteral("请输入手机号:"), QStringLiteral("138")),
                  std::optional<QString>(QStringLiteral("13800000000")));
        ASSERT_EQ(prompter().inputs.size(), 1);
        EXPECT_EQ(prompter().inputs[0].caption, QStringLiteral("手机号"));
        EXPECT_EQ(prompter().inputs[0].prompt, QStringLiteral("请输入手机号:"));
        EXPECT_EQ(prompter().inputs[0].value, QStringLiteral("138"));
        EXPECT_EQ(prompter().inputs[0].maxLength, 255);

        prompter().answerInput(std::nullopt);
        EXPECT_EQ(InputQuery(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("v")), std::nullopt);
        prompter().answerInput(QString(300, u'x'));
        EXPECT_EQ(InputQuery(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("v"))->size(), 255);
    }

    TEST_F(DialogsTest, IntegerKeysPassOthersAreRefused)
    {
        struct Case
        {
            QChar key;
            bool passes;
        };
        const std::vector<Case> cases = {
            {u'0', true},
            {u'9', true},
            {QChar(8), true},
            {QChar(3), true},
            {QChar(22), true},
            {u'a', false},
            {u'.', false},
            {u'-', false},
            {u'５', false},
        };
        for (const Case& c : cases) {
            prompter().clear();
            QChar key = c.key;
            EXPECT_EQ(DoIntegerKeyPress(key), c.passes) << int(c.key.unicode());
            EXPECT_EQ(key, c.passes ? c.key : QChar()) << int(c.key.unicode());
            ASSERT_EQ(prompter().tasks.size(), c.passes ? 0 : 1);
            if (!c.passes) {
                EXPECT_EQ(prompter().tasks[0].text, QStringLiteral("请输入有效数字（0~9）!"));
            }
        }
    }

} // namespace
