/*
 * Checks the reading and writing of named media templates, kept as GBK text with one section for
 * each template and one line for each medium holding two ranges. Single values and names are
 * checked on their own. One file is then taken through saving, replacing, renaming and removing,
 * where each step builds on the state the last one left.
 */
#include "filters/shared/MediaTemplateFile.h"

#include "engine/base/Gbk.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    TEST(MediaTemplateFile, ValuesOfBothKinds)
    {
        struct Case
        {
            TTemplateKind kind;
            const char* value;
            bool ok;
            TTemplateEntry parsed;
        };
        // The kind decides the separator inside a range: "-" for SuperMedia, "~" for MediaCompare,
        // where a "-" can be the sign of a bound. The name stays empty because only the text
        // behind the "=" is parsed.
        const Case cases[] = {
            {TTemplateKind::SuperMedia, "6-10@_@4-12", true, {{}, 6, 10, 4, 12}},
            {TTemplateKind::MediaCompare, "-2~2@_@-4~4", true, {{}, -2, 2, -4, 4}},
            {TTemplateKind::MediaCompare, "0~14@_@0~14", true, {{}, 0, 14, 0, 14}},
            // The other kind's separator, no "@_@", or words are not a value.
            {TTemplateKind::SuperMedia, "6~10@_@4~12", false, {}},
            {TTemplateKind::SuperMedia, "6-10", false, {}},
            {TTemplateKind::MediaCompare, "a~b@_@1~2", false, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            TTemplateEntry e;
            EXPECT_EQ(TMediaTemplateFile::ParseValue(c.kind, QString::fromLatin1(c.value), e), c.ok);
            if (c.ok) {
                EXPECT_EQ(e, c.parsed);
                EXPECT_EQ(TMediaTemplateFile::FormatValue(c.kind, e), QString::fromLatin1(c.value));
            }
        }
    }

    TEST(MediaTemplateFile, NamesThatTheFileCannotHoldAreRefused)
    {
        // In the file a bracket marks a section, "=" ends a key and a line break ends the entry,
        // so names holding them would not read back as written.
        for (const char16_t* bad : {u"", u"  ", u"a]b", u"a=b", u"a;b", u"[a", u"a\nb", u"a\rb"}) {
            QString error;
            EXPECT_FALSE(TMediaTemplateFile::CheckName(QString::fromUtf16(bad), &error));
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_TRUE(TMediaTemplateFile::CheckName(QStringLiteral("体彩|竞彩网"), nullptr));
    }

    TEST(MediaTemplateFile, TemplatesRoundTripInGbkAndKeepOtherTemplates)
    {
        TestContext t;
        const QString path = t.path("data/ZCMTSet.mtm");
        writeFile(path, Gbk::encode(QStringLiteral("[旧模板]\r\n体彩=5-9@_@0-1\r\n坏值=abc\r\n\r\n")));
        TMediaTemplateFile file(path, TTemplateKind::SuperMedia);
        EXPECT_EQ(file.Templates(), QStringList({"旧模板"}));
        // A value of another form is left out.
        ASSERT_EQ(file.Entries("旧模板").size(), 1);

        QString error;
        const QList<TTemplateEntry> entries = {{"新浪", 6, 10, 4, 12}, {"网易", 0, 14, 0, 0}};
        // The steps below need this template, so a failure here has to end the test.
        ASSERT_TRUE(file.SaveTemplate("稳胆", entries, &error)) << error.toStdString();
        EXPECT_EQ(file.Templates(), QStringList({"旧模板", "稳胆"}));
        EXPECT_EQ(file.Entries("稳胆"), entries);
        EXPECT_TRUE(Gbk::decode(readFile(path)).contains(QStringLiteral("新浪=6-10@_@4-12\r\n")));

        // Saving again replaces the entries; renaming keeps them; removing drops only that template.
        ASSERT_TRUE(file.SaveTemplate("稳胆", {entries[1]}, &error));
        EXPECT_EQ(file.Entries("稳胆"), QList<TTemplateEntry>({entries[1]}));
        ASSERT_TRUE(file.RenameTemplate("稳胆", "防冷", &error));
        EXPECT_EQ(file.Entries("防冷"), QList<TTemplateEntry>({entries[1]}));
        // Renaming onto an existing template is refused; it neither merges with it nor replaces
        // it.
        EXPECT_FALSE(file.RenameTemplate("防冷", "旧模板", &error));
        ASSERT_TRUE(file.RemoveTemplate("防冷", &error));
        EXPECT_EQ(file.Templates(), QStringList({"旧模板"}));

        // A key that the file cannot hold refuses the whole save.
        EXPECT_FALSE(file.SaveTemplate("x", {{"a=b", 1, 2, 0, 0}}, &error));
        // The refused template must not appear at all, not even as an empty section.
        EXPECT_EQ(file.Templates(), QStringList({"旧模板"}));
    }

} // namespace
