#include "ui/common/FileBaseForm.h"

#include <QDir>

#include "TestContext.h"

#include <gtest/gtest.h>

namespace {

    class FileBaseFormTest : public ::testing::Test
    {
    protected:
        TestContext t;
        TfrmFileBase form;
    };

} // namespace

TEST_F(FileBaseFormTest, SaveAddsTheDefaultExtensionToANameWithoutOne)
{
    struct Case
    {
        QString chosen;
        QString expected;
    };
    const QString dotted = t.path(QStringLiteral("my.plans"));
    QDir().mkpath(dotted);
    const Case cases[] = {
        {t.path(QStringLiteral("plan")), t.path(QStringLiteral("plan.zcp"))},
        {t.path(QStringLiteral("plan.v2")), t.path(QStringLiteral("plan.v2"))},
        // The dot of a folder does not count as the file's extension.
        {dotted + QStringLiteral("/plan"), dotted + QStringLiteral("/plan.zcp")},
    };
    for (const Case& c : cases) {
        t.prompter().answerFiles({c.chosen});
        EXPECT_EQ(form.SelectSaveFile(QStringLiteral("方案文件|*.zcp"), QString(), QString(), QStringLiteral("zcp")),
                  c.expected);
    }
    ASSERT_EQ(t.prompter().fileRequests.size(), 3);
    const auto& request = t.prompter().fileRequests[0];
    EXPECT_EQ(request.mode, Prompter::FileRequest::Save);
    EXPECT_EQ(request.filter, QStringLiteral("方案文件|*.zcp"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("zcp"));
    EXPECT_TRUE(t.prompter().messages.isEmpty());
}

TEST_F(FileBaseFormTest, ReplacingAnExistingFileIsAskedWithNoAsDefault)
{
    const QString existing = t.path(QStringLiteral("old.zcp"));
    writeFile(existing, "x");

    t.prompter().answerFiles({existing});
    t.prompter().answer(Prompter::No);
    EXPECT_EQ(form.SelectSaveFile(QStringLiteral("方案文件|*.zcp"), QString(), QString(), QStringLiteral("zcp")),
              QString());
    ASSERT_EQ(t.prompter().messages.size(), 1);
    const auto& question = t.prompter().messages[0];
    EXPECT_EQ(question.text, QStringLiteral("该文件已经存在,确实要覆盖吗？\r\n") + existing);
    EXPECT_EQ(question.caption, QStringLiteral("系统提示"));
    EXPECT_EQ(question.defaultButton, Prompter::No);
    EXPECT_EQ(question.buttons, Prompter::Yes | Prompter::No);
    EXPECT_EQ(question.owner, &form);

    t.prompter().answerFiles({existing});
    t.prompter().answer(Prompter::Yes);
    EXPECT_EQ(form.SelectSaveFile(QStringLiteral("方案文件|*.zcp"), QString(), QString(), QStringLiteral("zcp")),
              existing);
}

TEST_F(FileBaseFormTest, SaveReportsTheChosenFilter)
{
    int index = 0;
    t.prompter().answerFiles({t.path(QStringLiteral("out.txt"))}, 2);
    EXPECT_EQ(form.SelectSaveFileIndex(QStringLiteral("投注|*.zsf|文本|*.txt"), index),
              t.path(QStringLiteral("out.txt")));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(form.SelectSaveFile(QStringLiteral("投注|*.zsf"), QString(), QString(), QString()), QString());
}

TEST_F(FileBaseFormTest, OpenReturnsOneOrManyNames)
{
    t.prompter().answerFiles({QStringLiteral("/x/a.txt")});
    EXPECT_EQ(form.SelectOpenFile(QStringLiteral("文本|*.txt"), QStringLiteral("/x"), false),
              QStringLiteral("/x/a.txt"));
    t.prompter().answerFiles({QStringLiteral("/x/a.txt"), QStringLiteral("/x/b.txt")});
    EXPECT_EQ(form.SelectOpenFile(QStringLiteral("文本|*.txt"), QString(), true),
              QStringLiteral("/x/a.txt\r\n/x/b.txt"));
    t.prompter().answerFiles({QStringLiteral("/x/a.txt"), QStringLiteral("/x/b.txt")});
    EXPECT_EQ(form.SelectOpenFiles(QStringLiteral("文本|*.txt"), QString()).size(), 2);
    EXPECT_EQ(form.SelectOpenFile(QStringLiteral("文本|*.txt"), QString(), false), QString());

    ASSERT_EQ(t.prompter().fileRequests.size(), 4);
    EXPECT_EQ(t.prompter().fileRequests[0].mode, Prompter::FileRequest::OpenOne);
    EXPECT_EQ(t.prompter().fileRequests[0].folder, QStringLiteral("/x"));
    EXPECT_EQ(t.prompter().fileRequests[1].mode, Prompter::FileRequest::OpenMany);
    EXPECT_EQ(t.prompter().fileRequests[2].mode, Prompter::FileRequest::OpenMany);
}
