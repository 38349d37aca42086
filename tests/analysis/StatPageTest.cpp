/*
 * Checks that a page is made from a template by filling in caption, content and time, and that it
 * is written to disk in GBK. FillTemplate works on text alone and takes the time as an argument,
 * so its result can be compared exactly; WritePage goes through files in the test context.
 */
#include "analysis/StatPage.h"

#include <QFile>

#include "engine/base/Gbk.h"
#include "engine/base/ShareFunc.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    const QDateTime Time(QDate(2024, 3, 9), QTime(7, 5, 2));

    TEST(StatPageTest, OnlyTheFirstPlaceholderOfEachKindIsFilled)
    {
        // Later copies of a placeholder stay in the page, and the content goes in as raw markup.
        const QString page = TStatPage::FillTemplate(
            QStringLiteral("<h1>#caption#</h1>#content#<p>#content#</p><i>#updatetime#</i>#caption#"),
            QStringLiteral("胜场数"),
            QStringLiteral("<tr></tr>"),
            Time);
        EXPECT_EQ(page, QStringLiteral("<h1>胜场数</h1><tr></tr><p>#content#</p><i>2024-03-09 07:05:02</i>#caption#"));
    }

    TEST(StatPageTest, TheCaptionIsTextAndItsPlaceholdersStayAsTheyAre)
    {
        // The caption is HTML-escaped. The #content# inside it is not filled: the rows go to the
        // template's own placeholder.
        const QString page = TStatPage::FillTemplate(QStringLiteral("#caption#|#content#|#updatetime#"),
                                                     QStringLiteral("a<b>&#content#"),
                                                     QStringLiteral("rows"),
                                                     Time);
        EXPECT_EQ(page, QStringLiteral("a&lt;b&gt;&amp;#content#|rows|2024-03-09 07:05:02"));
        // Placeholders are case-sensitive; a template without them is written as it is.
        EXPECT_EQ(TStatPage::FillTemplate(QStringLiteral("#CONTENT#"), QString(), QStringLiteral("x"), Time),
                  QStringLiteral("#CONTENT#"));
    }

    TEST(StatPageTest, WritesThePageInGbkAndAnEmptyPageWithoutTemplate)
    {
        TestContext t;
        const QString templ = t.path(QStringLiteral("mod.htm"));
        writeFile(templ, Gbk::encode(QStringLiteral("<title>#caption#</title>#content#")));
        const QString page = t.path(QStringLiteral("page.htm"));
        QString error;
        ASSERT_TRUE(TStatPage::WritePage(templ, page, QStringLiteral("号码分布图"), QStringLiteral("行"), &error))
            << error.toStdString();
        EXPECT_EQ(Gbk::decode(readFile(page)), QStringLiteral("<title>号码分布图</title>行"));

        // A missing template is no failure: the page written a moment before is replaced by an
        // empty file.
        ASSERT_TRUE(TStatPage::WritePage(t.path(QStringLiteral("missing.htm")), page, QString(), QString(), &error));
        EXPECT_TRUE(readFile(page).isEmpty());
    }

    TEST(StatPageTest, TheShippedTemplateHoldsTheThreePlaceholders)
    {
        TestContext t;
        const QString text = TShareFunc::LoadFileText(t.path(TStatPage::TemplateName()));
        EXPECT_TRUE(text.contains(QStringLiteral("#caption#")));
        EXPECT_TRUE(text.contains(QStringLiteral("#content#")));
        EXPECT_TRUE(text.contains(QStringLiteral("#updatetime#")));
        // The template names gb2312 while WritePage encodes in GBK, which extends GB2312 and keeps
        // its codes.
        EXPECT_TRUE(text.contains(QStringLiteral("gb2312")));
    }

} // namespace
