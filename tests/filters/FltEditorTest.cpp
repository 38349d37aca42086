// The rules of the filter editors below the windows: the settings text, the ".flt" file, range
// lists, the import question, the simulation verdict and the condition list.

#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "filters/WinCountFilter.h"
#include "filters/shared/ConditionList.h"
#include "filters/shared/FltEditorFunc.h"
#include "filters/shared/FltSettingsText.h"

#include <gtest/gtest.h>

namespace {

    QString crlf(const QStringList& lines)
    {
        QString s;
        for (const QString& l : lines) {
            s += l + QStringLiteral("\r\n");
        }
        return s;
    }

} // namespace

TEST(FltSettingsText, SplitTakesTheToleranceLinesOffTheFront)
{
    struct Case
    {
        QString text;
        TFltTolerance own;
        TFltTolerance super;
        QString conditions;
    };
    const QString bel(QChar(7));
    const std::vector<Case> cases = {
        // Both lines, CR LF and the ".flt" form give the same.
        {crlf({"E|1-3", "S|0-2", "A:1~2", "B:0~1"}), {true, 1, 3}, {true, 0, 2}, crlf({"A:1~2", "B:0~1"})},
        {"E|1-3;S|0-2;A:1~2;B:0~1;", {true, 1, 3}, {true, 0, 2}, "A:1~2;B:0~1;"},
        // The plan files' one-line form: ";" and the character 7.
        {"E|1-3;" + bel + "A:1~2", {true, 1, 3}, {}, "A:1~2"},
        // An "S|" first line: no own tolerance, the super range read and the line gone.
        {crlf({"S|0-2", "A:1~2"}), {}, {true, 0, 2}, crlf({"A:1~2"})},
        // Lower-case letters are the same lines.
        {"e|2-4\r\nA:1~2", {true, 2, 4}, {}, "A:1~2"},
        // A minus sign before the first "-": no tolerance line, kept as a condition.
        {"E|-1-2\r\nA:1~2", {}, {}, "E|-1-2\r\nA:1~2"},
        {"E|x-2;A", {}, {}, "E|x-2;A"},
        // Only the header.
        {"E|1-3", {true, 1, 3}, {}, ""},
        {crlf({"A:1~2"}), {}, {}, crlf({"A:1~2"})},
    };
    for (const Case& c : cases) {
        const TFltSettingsParts parts = TFltSettingsText::Split(c.text);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parts.Own.Enabled, c.own.Enabled);
        EXPECT_EQ(parts.Own.Min, c.own.Min);
        EXPECT_EQ(parts.Own.Max, c.own.Max);
        EXPECT_EQ(parts.Super.Enabled, c.super.Enabled);
        EXPECT_EQ(parts.Super.Min, c.super.Min);
        EXPECT_EQ(parts.Super.Max, c.super.Max);
        EXPECT_EQ(parts.Conditions, c.conditions);
    }
}

// Which tolerances are on is the editor's to say: Build writes each one that is, a super tolerance
// alone too (the filter honours it).
TEST(FltSettingsText, BuildWritesEachToleranceThatIsOn)
{
    const QString conditions = crlf({"A:1~2"});
    EXPECT_EQ(TFltSettingsText::Build({{true, 1, 3}, {true, 0, 2}, conditions}), crlf({"E|1-3", "S|0-2", "A:1~2"}));
    EXPECT_EQ(TFltSettingsText::Build({{true, 1, 3}, {false, 0, 2}, conditions}), crlf({"E|1-3", "A:1~2"}));
    EXPECT_EQ(TFltSettingsText::Build({{false, 1, 3}, {true, 0, 2}, conditions}), crlf({"S|0-2", "A:1~2"}));
    EXPECT_EQ(TFltSettingsText::Build({{false, 1, 3}, {false, 0, 2}, conditions}), conditions);
    // What Build writes, Split reads back.
    const TFltSettingsParts back =
        TFltSettingsText::Split(TFltSettingsText::Build({{true, 0, 10000}, {true, 5, 7}, conditions}));
    EXPECT_EQ(back.Own.Max, 10000);
    EXPECT_EQ(back.Super.Min, 5);
    EXPECT_EQ(back.Conditions, conditions);
}

TEST(FltSettingsText, TheFltFileKeepsOneValuePerKindOnOneLine)
{
    TestContext t;
    const QString file = t.path(QStringLiteral("user/mine.flt"));
    const QString value = TFltSettingsText::ToFileValue(crlf({"E|1-3", "A:1~2", "B:0~1"}));
    EXPECT_EQ(value, QStringLiteral("E|1-3;A:1~2;B:0~1;"));

    QString error;
    writeFile(file, Gbk::encode(QStringLiteral("[过滤]\r\n号码和值过滤=S:1~9;\r\n")));
    ASSERT_TRUE(TFltSettingsText::WriteFile(file, QStringLiteral("测试过滤"), value, &error)) << error.toStdString();
    QString read;
    ASSERT_TRUE(TFltSettingsText::ReadFile(file, QStringLiteral("测试过滤"), read, &error));
    EXPECT_EQ(read, value);
    ASSERT_TRUE(TFltSettingsText::ReadFile(file, QStringLiteral("号码和值过滤"), read, &error));
    EXPECT_EQ(read, QStringLiteral("S:1~9;"));
    // A missing key or file reads empty.
    ASSERT_TRUE(TFltSettingsText::ReadFile(file, QStringLiteral("别的过滤"), read, &error));
    EXPECT_TRUE(read.isEmpty());
    ASSERT_TRUE(TFltSettingsText::ReadFile(t.path("user/none.flt"), QStringLiteral("测试过滤"), read, &error));
    EXPECT_TRUE(read.isEmpty());

    // A value with a line break cannot stand on one line of the file; the file stays as it was.
    const QByteArray before = readFile(file);
    EXPECT_FALSE(TFltSettingsText::WriteFile(file, QStringLiteral("测试过滤"), QStringLiteral("A\r\nB"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(file), before);
}

TEST(FltSettingsText, ALineThatTheOneLineFormCannotCarryIsRefused)
{
    EXPECT_TRUE(TFltSettingsText::FitsOneLine(u"D|YYYnnnnnnnnnnn:1~2"));
    for (const char16_t* line : {u"A;B", u"A\rB", u"A\nB", u";"}) {
        EXPECT_FALSE(TFltSettingsText::FitsOneLine(line));
    }
}

TEST(FltEditorFunc, RangeItemsCountUpOrDown)
{
    EXPECT_EQ(TFltEditorFunc::RangeItems(5, 2), QStringList({"5", "4", "3", "2"}));
    EXPECT_EQ(TFltEditorFunc::RangeItems(0, 3), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(TFltEditorFunc::RangeItems(-1, -1), QStringList({"-1"}));
}

TEST(FltEditorFunc, ClearBeforeImportAsksOnlyWithoutASetting)
{
    TestContext t;
    struct Case
    {
        const char* setting;
        Prompter::Button answer;
        bool clear;
        bool asked;
    };
    const Case cases[] = {
        {"1", Prompter::No, true, false},
        {"2", Prompter::Yes, false, false},
        {"0", Prompter::Yes, true, true},
        {"0", Prompter::No, false, true},
        {nullptr, Prompter::Yes, true, true},
    };
    for (const Case& c : cases) {
        t.prompter().clear();
        MainIni().EraseSection(QStringLiteral("SYSTEM"));
        if (c.setting) {
            MainIni().WriteString(
                QStringLiteral("SYSTEM"), QStringLiteral("ClearFlt4Load"), QLatin1StringView(c.setting));
        }
        t.prompter().answer(c.answer);
        EXPECT_EQ(TFltEditorFunc::AskClearBeforeImport(), c.clear) << (c.setting ? c.setting : "none");
        EXPECT_EQ(t.prompter().texts(),
                  c.asked ? QStringList{QStringLiteral("导入文件前需要先清空原有数据吗？")} : QStringList());
    }
}

TEST(FltEditorFunc, SimulationVerdictWithAndWithoutTolerance)
{
    struct Case
    {
        int errors;
        int lo;
        int hi;
        bool removed;
    };
    const Case cases[] = {
        // Tolerance 1-2: a bet without errors goes, one or two errors stay.
        {0, 1, 2, true},
        {1, 1, 2, false},
        {2, 1, 2, false},
        {3, 1, 2, true},
        // No tolerance: any error removes.
        {0, 0, 0, false},
        {1, 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TFltEditorFunc::IsRemoved(c.errors, c.lo, c.hi), c.removed) << c.errors << " " << c.lo << "-" << c.hi;
    }
}

TEST(FltEditorFunc, SimulateExplainsTheBetLineByLine)
{
    TWinCountFilter f;
    TDebugResult r;
    const QString conditions = crlf({"YYYnnnnnnnnnnn:1~2", "D|nnnnnnnnnnnYYY:0~0"});
    // Three wins in the first group (fails), one in the last (kept).
    ASSERT_TRUE(TFltEditorFunc::Simulate(f, conditions, QStringLiteral(" 33310000000313 "), QString(), r));
    ASSERT_EQ(r.Items.size(), 2);
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("YYYnnnnnnnnnnn:1~2"));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("3"));
    EXPECT_EQ(r.Items[1].Value, QStringLiteral("2"));
    EXPECT_EQ(r.Errors, 1);

    // Cut to the selected matches: the first match is outside and no longer a win.
    ASSERT_TRUE(
        TFltEditorFunc::Simulate(f, conditions, QStringLiteral("33310000000313"), QStringLiteral("nYYYYYYYYYYYYY"), r));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("2"));
    EXPECT_EQ(r.Errors, 0);

    // Conditions that cannot be prepared.
    EXPECT_FALSE(TFltEditorFunc::Simulate(f, QString(), QStringLiteral("33310000000313"), QString(), r));
    EXPECT_FALSE(
        TFltEditorFunc::Simulate(f, QStringLiteral("E|1-2\r\n"), QStringLiteral("33310000000313"), QString(), r));

    EXPECT_TRUE(TFltEditorFunc::IsTestBet(QStringLiteral(" 31031031031031 ")));
    EXPECT_FALSE(TFltEditorFunc::IsTestBet(QStringLiteral("3103103103103")));
}

TEST(ConditionList, TextInBothFormsAndOut)
{
    TConditionList list;
    list.SetText(QStringLiteral("A:1~2;B:0~1;C:3~4"));
    EXPECT_EQ(list.Lines(), QStringList({"A:1~2", "B:0~1", "C:3~4"}));
    list.SetText(crlf({"A", "B"}));
    EXPECT_EQ(list.Lines(), QStringList({"A", "B"}));
    list.SetText(QStringLiteral("A;") + QChar(7) + QStringLiteral("B;"));
    EXPECT_EQ(list.Lines(), QStringList({"A", "B"}));
    EXPECT_EQ(list.Text(), crlf({"A", "B"}));
    list.SetText(QString());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), QString());
}

TEST(ConditionList, EditingLinesAndTheRowSelectedAfterADelete)
{
    TConditionList list;
    list.SetLines({"A", "B", "C", "D", "E"});
    const uint64_t revision = list.Revision();
    // Deleting the last two of five: the new last row.
    EXPECT_EQ(list.DeleteRows({3, 4}, 4), 2);
    EXPECT_EQ(list.Lines(), QStringList({"A", "B", "C"}));
    EXPECT_GT(list.Revision(), revision);
    // A row still inside stays selected; rows outside and repeats are ignored; nothing selected
    // stays so.
    EXPECT_EQ(list.DeleteRows({0, 0, 9}, 1), 1);
    EXPECT_EQ(list.Lines(), QStringList({"B", "C"}));
    EXPECT_EQ(list.DeleteRows({1}, -1), -1);
    EXPECT_EQ(list.DeleteRows({0}, 0), -1);
    EXPECT_EQ(list.Count(), 0);

    EXPECT_EQ(list.Append(QStringLiteral("X")), 0);
    EXPECT_EQ(list.Append(QStringLiteral("X")), 1);
    EXPECT_TRUE(list.Contains(QStringLiteral("X")));
    EXPECT_TRUE(list.Replace(1, QStringLiteral("Y")));
    EXPECT_FALSE(list.Replace(2, QStringLiteral("Z")));
    EXPECT_EQ(list.Lines(), QStringList({"X", "Y"}));
}

TEST(ConditionList, AdjustBoundMovesOneBoundInsideItsLimits)
{
    struct Case
    {
        const char16_t* line;
        bool tolerancePart;
        bool upper;
        int step;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"X:3~5", false, false, 1, u"X:4~5"},
        {u"X:0~0", false, true, -1, u"X:0~0"},
        {u"X:14~14", false, false, 1, u"X:14~14"},
        {u"X:2~6|1~3", true, true, 1, u"X:2~6|1~4"},
        {u"X:2~6|1~3", false, true, 1, u"X:2~7|1~3"},
        {u"X:2~6|1~3", true, false, -1, u"X:2~6|0~3"},
        // A step never takes the minimum above the maximum, nor the maximum below the minimum; a
        // reversed range may still be mended.
        {u"X:5~5", false, false, 1, u"X:5~5"},
        {u"X:5~5", false, true, -1, u"X:5~5"},
        {u"X:2~6|4~4", true, true, -1, u"X:2~6|4~4"},
        {u"X:7~5", false, false, -1, u"X:6~5"},
        {u"X:7~5", false, true, 1, u"X:7~6"},
        // The head runs to the last ":".
        {u"D|YYnnnnnnnnnnnn:a:1~2", false, true, 1, u"D|YYnnnnnnnnnnnn:a:1~3"},
        {u"1~2", false, false, 1, u"2~2"},
        // No range where the button points: unchanged.
        {u"X:2~6", true, true, 1, u"X:2~6"},
        {u"X:保留", false, true, 1, u"X:保留"},
        {u"X:a~3", false, false, 1, u"X:a~3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TConditionList::AdjustBound(QString::fromUtf16(c.line), c.tolerancePart, c.upper, c.step, 0, 14),
                  QString::fromUtf16(c.result))
            << QString::fromUtf16(c.line).toStdString();
    }
}
