/*
 * Exercises the shared helpers for message boxes, characters, text files, file deletion, web
 * addresses and help pages. Boxes and opened addresses end in the context's prompter, which
 * records them: a test queues an answer where one is needed, makes the call, then reads messages
 * or openedUrls. Files and folders come from t.path, and the configured help site is read from the
 * main ini file.
 */
#include "engine/base/ShareFunc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"

#include <gtest/gtest.h>

TEST(ShareFunc, BoxesGoThroughThePrompterWithTheSystemCaption)
{
    TestContext t;
    TShareFunc::InfoBox(QStringLiteral("信息"));
    // Queued before the question, which then returns it in place of its default button, Cancel.
    t.prompter().answer(Prompter::No);
    const auto answer = TShareFunc::QuestionBox(
        QStringLiteral("继续吗？"), Prompter::Yes | Prompter::No | Prompter::Cancel, Prompter::Cancel);
    TShareFunc::WarningBox(QStringLiteral("警告"));

    EXPECT_EQ(answer, Prompter::No);
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(t.prompter().messages.size(), 3);
    for (const auto& m : t.prompter().messages) {
        EXPECT_EQ(m.caption, QStringLiteral("系统提示"));
    }
    const auto& info = t.prompter().messages[0];
    EXPECT_EQ(info.icon, Prompter::Icon::Information);
    EXPECT_EQ(info.text, QStringLiteral("信息"));
    const auto& question = t.prompter().messages[1];
    EXPECT_EQ(question.icon, Prompter::Icon::Question);
    EXPECT_EQ(question.buttons, Prompter::Yes | Prompter::No | Prompter::Cancel);
    EXPECT_EQ(question.defaultButton, Prompter::Cancel);
    EXPECT_EQ(t.prompter().messages[2].icon, Prompter::Icon::Warning);
}

TEST(ShareFunc, CharacterHelpers)
{
    const QString text = QStringLiteral("a.b.c");
    // Positions count from 1 and 0 means not found: the dots of "a.b.c" stand at 2 and 4.
    EXPECT_EQ(TShareFunc::CharCount(u'.', text), 2);
    EXPECT_EQ(TShareFunc::LastCharPos(u'.', text), 4);
    EXPECT_EQ(TShareFunc::LastCharPos(u'x', text), 0);
    EXPECT_EQ(TShareFunc::CharPosFrom(u'.', text, 1), 2);
    // The search includes its start position and goes right: from 3 it meets the dot at 4, from 5
    // only the "c" is left, and a start past the end (9) also gives 0.
    EXPECT_EQ(TShareFunc::CharPosFrom(u'.', text, 3), 4);
    EXPECT_EQ(TShareFunc::CharPosFrom(u'.', text, 5), 0);
    EXPECT_EQ(TShareFunc::CharPosFrom(u'.', text, 9), 0);
    EXPECT_EQ(TShareFunc::ReplaceChars(text, u'.', u'|'), QStringLiteral("a|b|c"));
    EXPECT_EQ(TShareFunc::CountBits(0xF0F0u), 8);
    QString a = QStringLiteral("x");
    QString b = QStringLiteral("y");
    TShareFunc::SwapStr(a, b);
    EXPECT_EQ(a, QStringLiteral("y"));
    int64_t i = 1;
    int64_t j = 2;
    TShareFunc::SwapInt64(i, j);
    EXPECT_EQ(i, 2);
}

// A refused key comes back as a null QChar through the reference. Digits, a first point and
// backspace pass; a second point, a letter and a minus sign after digits do not.
TEST(ShareFunc, NumberKeyPress)
{
    struct Case
    {
        QString text;
        QChar key;
        bool passes;
    };
    const Case cases[] = {
        {QString(), u'1', true},
        {QString(), u'2', true},
        {QString(), u'.', true},
        {QString(), QChar(u'\b'), true},
        {QStringLiteral("1.5"), u'.', false},
        {QStringLiteral("15"), u'a', false},
        {QStringLiteral("15"), u'-', false},
        {QStringLiteral("1.5"), u'7', true},
    };
    for (const Case& c : cases) {
        // The call may overwrite the key, so it gets a copy and the case keeps the original for
        // the failure message.
        QChar key = c.key;
        TShareFunc::NumberKeyPress(c.text, key);
        EXPECT_EQ(!key.isNull(), c.passes) << c.text.toStdString() << " + " << QString(c.key).toStdString();
    }
}

TEST(ShareFunc, TextFilesAreGbkAndSavedWhole)
{
    TestContext t;
    const QString file = t.path(QStringLiteral("out/report.txt"));
    // The folder has to be there first: as the last part of this test shows, saving into a missing
    // folder fails.
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(TShareFunc::SaveTextFile(file, QStringLiteral("投注结果\r\n3 1 0")));
    // Compares raw bytes, so a save in another encoding or with changed line ends would show even
    // if loading undid it.
    EXPECT_EQ(readFile(file), Gbk::encode(u"投注结果\r\n3 1 0"));
    EXPECT_EQ(TShareFunc::LoadFileText(file), QStringLiteral("投注结果\r\n3 1 0"));
    // A missing file reads as an empty string, so the result alone does not tell it from an empty
    // file.
    EXPECT_EQ(TShareFunc::LoadFileText(t.path(QStringLiteral("none.txt"))), QString());

    QString error;
    EXPECT_FALSE(TShareFunc::SaveTextFile(t.path(QStringLiteral("no/such/folder/x.txt")), QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ShareFunc, DeleteFilesInTakesMatchingFilesOnly)
{
    TestContext t;
    const QString folder = t.path(QStringLiteral("work"));
    // Two of the five match "~*.*": "~CurTZ.tmp" and "~plain", as the pattern also takes names
    // without a point. ".~hidden" and "keep.tmp" do not start with "~", and "~sub" is a folder,
    // which is neither entered nor removed.
    for (const char* name : {"~CurTZ.tmp", "~plain", ".~hidden", "keep.tmp", "~sub/inner.tmp"}) {
        writeFile(folder + u'/' + QLatin1StringView(name), "x");
    }
    // A read-only file must be deleted like the others and is part of the count of 2.
    QFile::setPermissions(folder + QStringLiteral("/~CurTZ.tmp"), QFile::ReadOwner);
    const QString cwd = QDir::currentPath();

    EXPECT_EQ(TShareFunc::DeleteFilesIn(folder, QStringLiteral("~*.*")), 2);
    // The working folder is shared by the whole process, so the deletion must leave it as it was.
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/~CurTZ.tmp")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/~plain")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.~hidden")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/keep.tmp")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/~sub/inner.tmp")));
}

TEST(ShareFunc, OpenInBrowserTakesOnlyWebAddresses)
{
    TestContext t;
    // The spaces around the address are cut off before it is opened, as the recorded address below
    // shows.
    EXPECT_TRUE(TShareFunc::OpenInBrowser(QStringLiteral("  https://example.org/help/  ")));
    EXPECT_TRUE(TShareFunc::OpenInBrowser(QStringLiteral("http://127.0.0.1:8080/x")));
    for (const char* refused :
         {"", "   ", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://h/x"}) {
        EXPECT_FALSE(TShareFunc::OpenInBrowser(QString::fromLatin1(refused))) << refused;
    }
    // Only the two accepted addresses reached the prompter; a refused one is not passed on at all.
    ASSERT_EQ(t.prompter().openedUrls.size(), 2);
    EXPECT_EQ(t.prompter().openedUrls[0].toString(), QStringLiteral("https://example.org/help/"));
}

TEST(ShareFunc, HelpOpensTheLocalPageOfTheContext)
{
    TestContext t;
    const QString help = t.path(QStringLiteral("help"));
    // Just pages 318 and 101 exist. No index.htm is written, yet 999 is expected to open it, so
    // the index is the last resort whether or not it is there.
    writeFile(help + QStringLiteral("/318.htm"), "<html></html>");
    writeFile(help + QStringLiteral("/101.htm"), "<html></html>");

    TShareFunc::ShowHelp(help, 318);
    TShareFunc::ShowHelp(help, 12);  // numbers under 100 open page 101
    TShareFunc::ShowHelp(help, 999); // no page of its own: the index
    ASSERT_EQ(t.prompter().openedUrls.size(), 3);
    EXPECT_EQ(t.prompter().openedUrls[0], QUrl::fromLocalFile(help + QStringLiteral("/318.htm")));
    EXPECT_EQ(t.prompter().openedUrls[1], QUrl::fromLocalFile(help + QStringLiteral("/101.htm")));
    EXPECT_EQ(t.prompter().openedUrls[2], QUrl::fromLocalFile(help + QStringLiteral("/index.htm")));
}

TEST(ShareFunc, HelpWithoutLocalFilesUsesTheConfiguredSite)
{
    TestContext t;
    const QString missing = t.path(QStringLiteral("nohelp"));
    TShareFunc::ShowHelp(missing, 318);
    EXPECT_TRUE(t.prompter().openedUrls.isEmpty());
    ASSERT_EQ(t.prompter().messages.size(), 1); // not configured: the user is told so

    // The first call opened nothing, so the single address found after this setting comes from the
    // second call.
    ASSERT_TRUE(MainIni().WriteString(
        QStringLiteral("Server"), QStringLiteral("WebHost"), QStringLiteral("http://127.0.0.1:1")));
    TShareFunc::ShowHelp(missing, 318);
    ASSERT_EQ(t.prompter().openedUrls.size(), 1);
    // The site gets the help number in the query, as "id_318", not as the name of a page.
    EXPECT_EQ(t.prompter().openedUrls[0].toString(), QStringLiteral("http://127.0.0.1:1/help/?id_318"));
}

// The dialog text is a flat list of label and pattern pairs parted by "|". A pattern list already
// in the label is replaced by the real one, and ";" becomes a space: "文本文件 (*.txt;*.zc)" with
// "*.txt;*.zc" gives "文本文件 (*.txt *.zc)".
TEST(Prompter, NameFiltersFromDialogFilterText)
{
    EXPECT_EQ(
        Prompter::nameFilters(QStringLiteral("投注文件(*.zsf)|*.zsf|文本文件 (*.txt;*.zc)|*.txt;*.zc|所有文件|*.*")),
        QStringList({QStringLiteral("投注文件 (*.zsf)"),
                     QStringLiteral("文本文件 (*.txt *.zc)"),
                     QStringLiteral("所有文件 (*.*)")}));
    EXPECT_TRUE(Prompter::nameFilters(QString()).isEmpty());
}
