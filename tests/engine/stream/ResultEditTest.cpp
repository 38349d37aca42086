/*
 * Checks what the result window does with its list: paging, editing one record, copying rows,
 * finding a start record and running a plug-in library over the bets. The editing calls are static
 * functions that take the list or plain values, so no window is needed. The plug-in tests work in
 * the folder of their TestContext, where the main ini holds the registry and sample libraries are
 * copied into place. A refused edit or a failed plug-in run must leave the list as it was and fill
 * in the error text.
 */
#include "engine/stream/ResultEdit.h"

#include <QDir>
#include <QFile>

#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"
#include "engine/stream/ResultPlugin.h"

#include <gtest/gtest.h>

namespace {

    // Single bets that differ in their first and last matches, so each can be told apart.
    void fillSingles(TChipStream& list, int count)
    {
        // The first match changes with every bet and the last one after every third, so up to 9
        // bets are distinct; from the tenth on they repeat. Bet 7, counted from 0, begins with "1"
        // and ends with "0".
        list.ClearBets();
        const QString outcomes = QStringLiteral("310");
        for (int i = 0; i < count; ++i) {
            QString bet(14, u'3');
            bet[0] = outcomes[i % 3];
            bet[13] = outcomes[(i / 3) % 3];
            list.AddBet(bet);
        }
    }

    using chiptest::texts;

} // namespace

TEST(ResultEdit, PagingCommandsStayInsideTheList)
{
    const struct
    {
        const char* typed;
        int tag;
        int64_t pages;
        std::optional<int> expected;
    } cases[] = {
        {"1", 0, 1, 1},
        {"5", 0, 2, 2}, // beyond the last page: the last one
        {"0", 0, 3, 1}, // 0 or less: page 1
        {"-4", 0, 3, 1},
        {"2", 1, 2, 2}, // next on the last page stays there
        {"1", 1, 2, 2},
        {"1", -1, 2, 1}, // prior on the first page stays there
        {"3", 0, 0, 1},  // an empty list has page 1
        {" 2 ", 0, 3, 2},
        {"abc", 0, 3, std::nullopt},
        {"", 1, 3, std::nullopt},
    };
    // The tag is the step added to the typed page: 0 goes to it, 1 to the next, -1 to the prior.
    // The result is held between 1 and the page count, and text that is no number gives no page at
    // all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TResultEdit::TargetPage(QString::fromLatin1(c.typed), c.tag, c.pages), c.expected);
    }
    // Records count from 0 and pages from 1, with 1000 records on a page, so record 999 is the
    // last one of page 1.
    EXPECT_EQ(TResultEdit::PageOfRecord(0), 1);
    EXPECT_EQ(TResultEdit::PageOfRecord(999), 1);
    EXPECT_EQ(TResultEdit::PageOfRecord(1000), 2);
}

TEST(ResultEdit, ReplacingARecordKeepsTheCountsRight)
{
    TestContext t;
    TChipStream list;
    fillSingles(list, 5);
    // Record 2 is kept as text so that the last edit can put the same single bet back.
    const QString single = texts(list)[2];

    QString error;
    const QString compound = QStringLiteral("(13)(13)333333333333");
    ASSERT_TRUE(TResultEdit::ReplaceRecord(list, 2, compound, &error)) << error.toStdString();
    // The old record's bets leave the total before the new ones join it: 5 - 1 + 4 = 8.
    EXPECT_EQ(list.TotalBets(), 8);
    EXPECT_EQ(list.CompoundCount(), 1);
    EXPECT_EQ(texts(list)[2], compound);
    // A compound edited into another keeps one compound; back to the single restores both counts.
    ASSERT_TRUE(TResultEdit::ReplaceRecord(list, 2, QStringLiteral("(310)3333333333333"), &error));
    // 8 - 4 + 3 = 7 bets. The compound count stays at 1 because a compound replaces a compound.
    EXPECT_EQ(list.TotalBets(), 7);
    EXPECT_EQ(list.CompoundCount(), 1);
    ASSERT_TRUE(TResultEdit::ReplaceRecord(list, 2, single, &error));
    EXPECT_EQ(list.TotalBets(), 5);
    EXPECT_EQ(list.CompoundCount(), 0);

    // Outside the list or without any outcome: refused, nothing changed.
    for (const auto& [index, text] : {std::pair{5, QStringLiteral("33333333333333")},
                                      std::pair{-1, QStringLiteral("33333333333333")},
                                      std::pair{0, QString(14, u'#')}}) {
        // Cleared for each case, so the check below sees the text of this call and not of the one
        // before. Index 5 is one past the end of the five records.
        error.clear();
        EXPECT_FALSE(TResultEdit::ReplaceRecord(list, index, text, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(list.TotalBets(), 5);
    EXPECT_EQ(texts(list)[2], single);
}

TEST(ResultEdit, CopiedRowsRunFromTheBottomUp)
{
    // Every row ends with a line break, the last one too, and no rows give an empty text rather
    // than a lone break.
    EXPECT_EQ(TResultEdit::CopyText({QStringLiteral("r3"), QStringLiteral("r4"), QStringLiteral("r5")}),
              QStringLiteral("r5\r\nr4\r\nr3\r\n"));
    EXPECT_EQ(TResultEdit::CopyText({}), QString());
}

TEST(ResultEdit, AShrinkStartsAtTheFirstRecordOfThePrimaryBet)
{
    TestContext t;
    TChipStream list;
    // Nine is the largest count for which fillSingles gives distinct bets, so the text of record 7
    // has a single match.
    fillSingles(list, 9);
    const QStringList lines = texts(list);
    EXPECT_EQ(TResultEdit::FindRecord(list, lines[7]), 7);
    // No listed bet has "1" in its middle matches, so this one is not found. A missing or empty
    // bet gives 0, the same answer as a match in the first record.
    EXPECT_EQ(TResultEdit::FindRecord(list, QStringLiteral("11111111111111")), 0);
    EXPECT_EQ(TResultEdit::FindRecord(list, QString()), 0);
}

namespace {

    class ResultPluginTest : public ::testing::Test
    {
    protected:
        ResultPluginTest()
        {
            // t is constructed before this body runs, so its folder can already be used here.
            QDir().mkpath(t.path(QStringLiteral("Com/Func")));
        }

        // A sample library copied to a place below the program folder.
        QString install(const char* library, const QString& relative)
        {
            // QFile::copy does not overwrite, so a target may be installed once per test folder.
            // The check is EXPECT because ASSERT cannot be used in a function that returns a
            // value.
            const QString target = t.path(relative);
            QDir().mkpath(QFileInfo(target).absolutePath());
            EXPECT_TRUE(
                QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/") + QLatin1StringView(library) + ".so", target));
            return target;
        }

        TestContext t;
    };

} // namespace

TEST_F(ResultPluginTest, TheRegistryListsEntriesInFileOrderUpToTheFirstBadOne)
{
    const QString section = TResultPlugin::SectionName();
    // A value has three fields parted by "&_&", and the last is the library. Its blanks are
    // trimmed, backslashes become slashes, and a relative path is taken from the program folder.
    MainIni().WriteString(section, QStringLiteral("赛事"), QStringLiteral("1.0&_&禾沐&_& Com\\Func\\a.so "));
    MainIni().WriteString(section, QStringLiteral("绝对"), QStringLiteral("1.0&_&禾沐&_&/opt/b.so"));
    // With two fields instead of three this entry ends the reading, so the valid entry written
    // after it is not listed either.
    MainIni().WriteString(section, QStringLiteral("坏"), QStringLiteral("1.0&_&c.so"));
    MainIni().WriteString(section, QStringLiteral("之后"), QStringLiteral("1.0&_&禾沐&_&Com/Func/d.so"));
    const QList<TResultPluginItem> items = TResultPlugin::Registered();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Name, QStringLiteral("赛事"));
    EXPECT_EQ(items[0].Library, t.path(QStringLiteral("Com/Func/a.so")));
    EXPECT_EQ(items[1].Library, QStringLiteral("/opt/b.so"));
}

TEST_F(ResultPluginTest, APluginRunsOverTheListThroughItsFile)
{
    TChipStream list;
    fillSingles(list, 6);
    list.AddBet(QStringLiteral("(31)3333333333333"));
    const QString file = t.path(QStringLiteral("run/~CurTZ.tmp"));
    // The folder of the exchange file is made before the run.
    QDir().mkpath(t.path(QStringLiteral("run")));
    QString error;
    ASSERT_TRUE(
        TResultPlugin::Run(install("sampleresult", QStringLiteral("Com/Func/sampleresult.so")), list, file, 0, &error))
        << error.toStdString();
    // The compound was split before the plug-in saw the list; it kept the bets that begin with "3".
    const QStringList lines = texts(list);
    // The list holds 8 single bets after the split. Two of the six begin with "3", and the
    // compound adds one more. That one equals the first bet, so the 3 shows that duplicates are
    // kept.
    EXPECT_EQ(list.TotalBets(), 3);
    EXPECT_EQ(list.RecordCount(), 3);
    EXPECT_EQ(list.CompoundCount(), 0);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(u'3')) << line.toStdString();
    }
}

TEST_F(ResultPluginTest, ARefusedOrBrokenLibraryLeavesTheListAlone)
{
    const struct
    {
        const char* name;
        const char* library;
        const char* relative;
        const char* message;
    } cases[] = {
        {"outside the plug-in folder", "sampleresult", "Com/Flt/sampleresult.so", "只能从程序文件夹的 Com/Func 中装入"},
        {"missing", nullptr, "Com/Func/none.so", "过滤模块没有成功装入"},
        {"no RunApp", "samplefilter", "Com/Func/samplefilter.so", "过滤模块没有成功装入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChipStream list;
        fillSingles(list, 2);
        // The compound would reveal a split made before the failure: the counts would turn from 3
        // records with 1 compound into 4 records with none.
        list.AddBet(QStringLiteral("(31)3333333333333"));
        const QString library =
            c.library ? install(c.library, QString::fromLatin1(c.relative)) : t.path(QString::fromLatin1(c.relative));
        QString error;
        EXPECT_FALSE(TResultPlugin::Run(library, list, t.path(QStringLiteral("out.tmp")), 0, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_TRUE(error.contains(library));
        EXPECT_EQ(list.RecordCount(), 3);
        EXPECT_EQ(list.CompoundCount(), 1);
    }
}
