/*
 * Checks the model behind a pane of filter rows: numbered built-in rows, plug-in rows, a common
 * filter with its tolerance, and a total tolerance. Collect turns the pane into a filter list,
 * SaveToIni writes that list to a plan file, and Load fills both a list and a pane from the file.
 * The tests compare what goes in with what comes out at these steps. Plug-in loading uses a loader
 * list outside the fixture, so what it holds when Collect runs decides which library path a filter
 * gets.
 */
#include "filters/shared/FilterPane.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/filter/DllFilter.h"
#include "engine/filter/DllLoadList.h"
#include "filters/shared/FilterFactory.h"

#include <gtest/gtest.h>

namespace {

    class FilterPaneTest : public ::testing::Test
    {
    protected:
        FilterPaneTest()
        {
            // An entry left by an earlier test would make a library count as already in use and
            // change the DllPath that the plug-in test expects.
            DllLoadList().Clear();
        }

        // Copies the sample plug-in into the program folder; returns its path relative to it.
        QString installSample()
        {
            const QString relative = QStringLiteral("Com/Flt/samplefilter.so");
            QDir().mkpath(t.path(QStringLiteral("Com/Flt")));
            // QFile::copy does not overwrite, so a sample already in place would make the copy
            // fail.
            QFile::remove(t.path(relative));
            EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so"), t.path(relative)));
            return relative;
        }

        // The plan the pane makes, read back from a saved file as another window would.
        TFilterPane roundTrip(const TFilterPane& pane)
        {
            // Saving uses ForSave, so the total tolerance keeps its numbers even when it is
            // switched off. The new pane gets the same plug-ins, because plug-in rows are found
            // again by their key. The checks are not fatal: a pane is returned even after a failed
            // step.
            TFilterFactory saved;
            EXPECT_TRUE(pane.Collect(saved, TFilterPane::TotalTol::ForSave));
            // The number goes up with each call, plan1.zcp first, so a second round trip in one
            // test does not meet the file of the first.
            const QString file = t.path(QStringLiteral("plan%1.zcp").arg(++m_files));
            EXPECT_TRUE(saved.SaveToIni(file));
            TFilterPane shown(pane.Plugins());
            TFilterFactory loaded;
            EXPECT_TRUE(shown.Load(file, loaded));
            return shown;
        }

        // Keeps the order of the list, so a comparison with the result checks the sequence of the
        // filters as well as their presence.
        static QStringList names(const TFilterFactoryBase& list)
        {
            QStringList result;
            for (int i = 0; i < list.Count(); ++i) {
                result.append(list.GetItem(i)->Name);
            }
            return result;
        }

        TestContext t;
        int m_files = 0;
    };

} // namespace

TEST_F(FilterPaneTest, RowTableHoldsEveryRowOnceWithItsKind)
{
    const QList<TFilterRowDef>& rows = TFilterPane::RowDefs();
    // Fatal, because the last check reads rows[10] without a look at the size.
    ASSERT_EQ(rows.size(), TFilterPane::RowCount);
    QSet<int> numbers;
    const QStringList kinds = TFilterFactory::KindNames();
    for (const TFilterRowDef& row : rows) {
        // Together with the check of the table size, a set as large as RowCount proves that no
        // number occurs twice.
        numbers.insert(row.Number);
        EXPECT_EQ(TFilterPane::RowDef(row.Number).KindName, row.KindName);
        // Every row reaches a built-in kind, never a plug-in or an unknown filter.
        EXPECT_TRUE(kinds.contains(TFilterFactoryBase::KindKey(row.KindName))) << qPrintable(row.KindName);
    }
    EXPECT_EQ(numbers.size(), TFilterPane::RowCount);
    // Caption, kind and hint are separate texts. Row 7 is captioned by 310间隔 but reaches 号码间隔过滤,
    // and the hint of row 29 differs from its kind, so one cannot be derived from another.
    const struct
    {
        int number;
        int tab;
        const char* caption;
        const char* kind;
        const char* hint;
    } cases[] = {
        {1, 1, "分组场次", "分组场次过滤", "分组场次过滤"},
        {7, 1, "310间隔", "号码间隔过滤", "号码间隔过滤"},
        {8, 1, "交集保留", "交集保留", "交集保留"},
        {13, 2, "超级媒体", "超级媒体过滤", "超级媒体过滤"},
        {28, 2, "分组SP", "分组SP过滤", "分组SP过滤"},
        {29, 2, "SP过滤", "sp过滤", "胜负SP过滤"},
    };
    for (const auto& c : cases) {
        const TFilterRowDef& row = TFilterPane::RowDef(c.number);
        EXPECT_EQ(row.Tab, c.tab) << c.number;
        EXPECT_EQ(row.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(row.KindName, QString::fromUtf8(c.kind));
        EXPECT_EQ(row.Hint, QString::fromUtf8(c.hint));
    }
    // "高级A" shows row 8 after row 11.
    EXPECT_EQ(rows[10].Number, 8);
}

TEST_F(FilterPaneTest, CollectPutsTheCommonFilterFirstAndRowsInNumberOrder)
{
    // Each row is given as its check mark, its settings text and its tolerance box, in this order.
    TFilterPane pane;
    pane.CommonText = QStringLiteral("胜场数:3~9;");
    pane.CommonTolerance = QStringLiteral("胜场数|");
    // Checked in the order of the tab, which shows row 9 before row 8.
    pane.Row(9) = {true, QStringLiteral("K|数字特征"), true};
    pane.Row(8) = {true, QStringLiteral("(013)(013)(013)(013)(013)(01)(013)(013)(013)31013"), false};
    // Not checked, so it must stay out of the list although it has settings and a tolerance mark.
    pane.Row(14) = {false, QStringLiteral("K|断点数:YYYYYYYYYYYYYY:6~12"), true};
    pane.Row(29) = {true, QStringLiteral("1.5~2.5"), true};

    TFilterFactory list;
    list.FindOrCreate(QStringLiteral("冷门过滤")); // a filter an editor added before
    ASSERT_TRUE(pane.Collect(list, TFilterPane::TotalTol::ForRun));
    // The filter added beforehand is gone: Collect replaces the content of the list. Rows 8, 9 and
    // 29 follow the common filter by number, whatever order they were set in.
    EXPECT_EQ(names(list), QStringList({"常用过滤", "交集保留", "数字特征过滤", "sp过滤"}));
    EXPECT_EQ(list.GetItem(0)->Settings, pane.CommonText);
    EXPECT_EQ(list.GetItem(0)->GetToleranceItems(), QStringLiteral("胜场数|"));
    EXPECT_EQ(list.GetItem(3)->Settings, QStringLiteral("1.5~2.5"));
    // A tolerance box counts only while the total tolerance is on.
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_FALSE(list.GetItem(i)->InTolGroup) << qPrintable(list.GetItem(i)->Name);
    }
    EXPECT_FALSE(list.GetTotalTol().Enabled);
    EXPECT_EQ(list.GetTotalTol().Max, 0);

    // The rows stay as they are; only the total tolerance changes, so the differences below come
    // from it alone.
    pane.TotalEnabled = true;
    pane.TotalMin = 1;
    pane.TotalMax = 3;
    ASSERT_TRUE(pane.Collect(list, TFilterPane::TotalTol::ForRun));
    // Still four and not eight: collecting into the same list does not add to the earlier result.
    EXPECT_EQ(list.Count(), 4);
    // Item 1 is row 8, whose tolerance box is off. Items 2 and 3 are rows 9 and 29, whose boxes
    // are on.
    EXPECT_FALSE(list.GetItem(1)->InTolGroup);
    EXPECT_TRUE(list.GetItem(2)->InTolGroup);
    EXPECT_TRUE(list.GetItem(3)->InTolGroup);
    const TTotalTol on = list.GetTotalTol();
    EXPECT_TRUE(on.Enabled);
    EXPECT_EQ(on.Min, 1);
    EXPECT_EQ(on.Max, 3);

    // A file keeps the numbers of the lists also while the total tolerance is off.
    pane.TotalEnabled = false;
    ASSERT_TRUE(pane.Collect(list, TFilterPane::TotalTol::ForSave));
    EXPECT_FALSE(list.GetTotalTol().Enabled);
    EXPECT_EQ(list.GetTotalTol().Min, 1);
    EXPECT_EQ(list.GetTotalTol().Max, 3);

    // An empty pane makes an empty plan.
    ASSERT_TRUE(TFilterPane().Collect(list, TFilterPane::TotalTol::ForRun));
    // The four filters of the previous Collect must be gone too.
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FilterPaneTest, PlanRoundTripChecksTheRowsOfTheSavedKinds)
{
    TFilterPane pane;
    pane.CommonText = QStringLiteral("胜场数:3~9;积分和:9~32;");
    pane.CommonTolerance = QStringLiteral("积分和|");
    pane.Row(28) = {true, QStringLiteral("K|分组"), true};
    pane.Row(29) = {true, QStringLiteral("1.5~2.5"), false};
    // The settings contain a line break, which has to survive the way through the plan file; the
    // row comparison below covers it.
    pane.Row(5) = {true, QStringLiteral("E|1-2\r\n0000##########:0~2"), true};
    pane.TotalEnabled = true;
    pane.TotalMin = 0;
    pane.TotalMax = 2;

    TFilterFactory saved;
    ASSERT_TRUE(pane.Collect(saved, TFilterPane::TotalTol::ForSave));
    const QString file = t.path(QStringLiteral("plan.zcp"));
    ASSERT_TRUE(saved.SaveToIni(file));
    const TExtIniFile ini(file);
    // The rows are kept under their kinds' names as the registry spells them.
    EXPECT_EQ(ini.ReadString("过滤", "sp过滤", QString()), QStringLiteral("1.5~2.5"));
    // The row table spells this kind 分组SP过滤, while the key in the file has its letters in lower
    // case.
    EXPECT_EQ(ini.ReadString("过滤", "分组sp过滤", QString()), QStringLiteral("K|分组"));
    EXPECT_EQ(ini.ReadString("容错", "常用过滤", QString()), QStringLiteral("积分和|"));
    // The switch comes first as a letter, then the smallest and the largest number: on with 0 to 2
    // gives Y|0-2.
    EXPECT_EQ(ini.ReadString("容错", "总容错", QString()), QStringLiteral("Y|0-2"));

    // Loaded into a pane whose rows hold other texts: rows of kinds the plan lacks keep theirs.
    TFilterPane shown;
    shown.Row(1) = {true, QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:1~5"), true};
    // Differs from the plan in all three fields, so the row comparison below shows that Load
    // replaces the check mark, the text and the tolerance box.
    shown.Row(29) = {false, QStringLiteral("old"), true};
    TFilterFactory loaded;
    ASSERT_TRUE(shown.Load(file, loaded));
    // Row 1 is left out because its old text stays. Rows that neither pane has set are equal by
    // their defaults.
    for (int n = 1; n <= TFilterPane::RowCount; ++n) {
        if (n == 1) {
            continue;
        }
        EXPECT_EQ(shown.Row(n), pane.Row(n)) << n;
    }
    // Only the check mark is taken away; the text and the tolerance box remain as they were before
    // Load.
    EXPECT_EQ(shown.Row(1), (TFilterPaneRow{false, QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:1~5"), true}));
    // The plan file gives the frame's text back as the frame wrote it, its ";" included.
    EXPECT_EQ(shown.CommonText, pane.CommonText);
    EXPECT_EQ(shown.CommonTolerance, pane.CommonTolerance);
    EXPECT_TRUE(shown.TotalEnabled);
    EXPECT_EQ(shown.TotalMax, 2);

    // A plan without the common filter empties the frame.
    TFilterPane noCommon = pane;
    // The tolerance text stays set in this pane, yet it must not come back: without a common text
    // there is no filter to carry it.
    noCommon.CommonText.clear();
    const TFilterPane back = roundTrip(noCommon);
    EXPECT_TRUE(back.CommonText.isEmpty());
    EXPECT_TRUE(back.CommonTolerance.isEmpty());
    EXPECT_TRUE(back.Row(29).Checked);

    // A file that cannot be read changes neither the list nor the pane.
    TFilterPane kept = shown;
    EXPECT_FALSE(shown.Load(t.path(QStringLiteral("missing.zcp")), loaded));
    // The common filter and rows 5, 28 and 29, still there from the successful Load.
    EXPECT_EQ(loaded.Count(), 4);
    EXPECT_EQ(shown.Row(1), kept.Row(1));
    EXPECT_EQ(shown.Row(29), kept.Row(29));
}

TEST_F(FilterPaneTest, LongSettingsGoThroughALongSettingsFileAndBack)
{
    // One line has 26 characters with its line break, so a hundred make 2600.
    const QString longText = QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:1~5\r\n").repeated(100);
    ASSERT_GT(longText.size(), 2000);
    TFilterPane pane;
    pane.Row(1) = {true, longText, false};
    // Exactly 2000 characters still stay in the row itself, as the check of row 3 shows, while the
    // 2600 of row 1 move to a file.
    pane.Row(3) = {true, QString(2000, u'x'), false};

    const TFilterPane back = roundTrip(pane);
    // The edit shows the file's name; the plan gets the settings themselves.
    const QString shown = back.Row(1).Settings;
    // The message is cut to 80 characters, since a failure could otherwise print the whole long
    // text.
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".mod"))) << qPrintable(shown.left(80));
    // The file name stands for the text wherever settings are shown, so code that needs the
    // conditions must resolve it first.
    EXPECT_EQ(TFilterFactoryBase::ResolveSettings(shown), longText);
    EXPECT_EQ(back.Row(3).Settings, QString(2000, u'x'));
    TFilterFactory list;
    ASSERT_TRUE(back.Collect(list, TFilterPane::TotalTol::ForRun));
    EXPECT_EQ(list.GetItem(0)->Settings, longText);

    // The text an editor hands back goes the same way.
    TFilter* f = TFilterPane::RowFilter(list, TFilterPane::RowDef(1), shown);
    // RowFilter was given the file name, but the filter must hold the resolved text.
    EXPECT_EQ(f->Settings, longText);
    EXPECT_TRUE(TFilterPane::EditText(*f).endsWith(QStringLiteral(".mod")));
    f->Settings = QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:2~5");
    // A short text needs no file, so the edit shows the settings unchanged.
    EXPECT_EQ(TFilterPane::EditText(*f), f->Settings);
}

TEST_F(FilterPaneTest, TotalToleranceFromAPlanIsBroughtIntoTheLists)
{
    // The upper limit is 44 plus one for each plug-in: 2-99 becomes 2-44 without plug-ins, and
    // 45-50 becomes 45-46 with two. A reversed range such as 5-2 is kept as it stands, and a
    // switched-off tolerance keeps its numbers.
    const struct
    {
        const char* total;
        int plugins;
        bool enabled;
        int min;
        int max;
    } cases[] = {
        {"Y|0-4", 0, true, 0, 4},
        {"Y|3-44", 0, true, 3, 44},
        {"Y|2-99", 0, true, 2, 44},
        {"Y|5-2", 0, true, 5, 2},
        {"Y|45-46", 2, true, 45, 46},
        {"Y|45-50", 2, true, 45, 46},
        {"N|5-7", 0, false, 5, 7},
    };
    for (const auto& c : cases) {
        const QString file = t.path(QStringLiteral("total.zcp"));
        // The cases share one file name, so each starts without the file of the case before.
        QFile::remove(file);
        TExtIniFile(file).WriteString("容错", "总容错", QString::fromLatin1(c.total));
        QList<TFilterPluginDef> plugins;
        for (int i = 0; i < c.plugins; ++i) {
            // The plan names no filter, so only the number of plug-ins matters and the library
            // need not exist.
            plugins.append({QStringLiteral("p%1").arg(i), QStringLiteral("/nowhere.so")});
        }
        TFilterPane pane(plugins);
        TFilterFactory list;
        ASSERT_TRUE(pane.Load(file, list)) << c.total;
        EXPECT_EQ(pane.TotalEnabled, c.enabled) << c.total;
        EXPECT_EQ(pane.TotalMin, c.min) << c.total;
        EXPECT_EQ(pane.TotalMax, c.max) << c.total;
    }
    EXPECT_EQ(TFilterPane::TotalTolTop(0), 44);
    EXPECT_EQ(TFilterPane::TotalTolTop(2), 46);
}

TEST_F(FilterPaneTest, PluginRowsComeFromTheRegistryUpToTheFirstIncompleteEntry)
{
    // Without entries the result is an empty list.
    EXPECT_TRUE(TFilterPane::ReadPlugins().isEmpty());

    const QString lib = installSample();
    // An entry has three parts separated by &_&, the library last. The blank before this path must
    // be trimmed, and the relative path is completed with the program folder; the absolute path of
    // the next entry stays as it is.
    MainIni().WriteString("过滤插件", "甲", QStringLiteral("1.0&_&作者&_& ") + lib);
    MainIni().WriteString("过滤插件", "乙", QStringLiteral("1.0&_&作者&_&/opt/other.so"));
    MainIni().WriteString("过滤插件", "broken", QStringLiteral("1.0&_&作者"));
    // Complete by itself, but it follows the entry with a missing part, where reading ends. That
    // leaves two plug-ins.
    MainIni().WriteString("过滤插件", "丙", QStringLiteral("1.0&_&作者&_&") + lib);
    const QList<TFilterPluginDef> plugins = TFilterPane::ReadPlugins();
    ASSERT_EQ(plugins.size(), 2);
    EXPECT_EQ(plugins[0].Key, QStringLiteral("甲"));
    EXPECT_EQ(plugins[0].LibraryFile, t.path(lib));
    EXPECT_EQ(plugins[1].LibraryFile, QStringLiteral("/opt/other.so"));
    // The hint text must carry both the key and the full library path, since the definition is
    // rebuilt from it alone.
    const TFilterPluginDef fromHint = TFilterPluginDef::FromEditHint(plugins[0].EditHint());
    EXPECT_EQ(fromHint.Key, plugins[0].Key);
    EXPECT_EQ(fromHint.LibraryFile, plugins[0].LibraryFile);
}

TEST_F(FilterPaneTest, PluginRowsJoinThePlanAfterTheRowsAndComeBackByTheirKey)
{
    const QString lib = t.path(installSample());
    // Two keys share one library on purpose, to see how the loader deals with the second use.
    const QList<TFilterPluginDef> plugins = {{QStringLiteral("Sample"), lib}, {QStringLiteral("second"), lib}};
    TFilterPane pane(plugins);
    pane.Row(2) = {true, QStringLiteral("K|主场连胜:YYYYYYYYYYYYYY:0~5"), false};
    pane.PluginRow(0) = {true, QStringLiteral("3:4-9"), true};
    pane.PluginRow(1) = {true, QStringLiteral("1:0-5"), false};
    // Without this the tolerance box of the first plug-in would not count and InTolGroup would be
    // false.
    pane.TotalEnabled = true;

    TFilterFactory list;
    ASSERT_TRUE(pane.Collect(list, TFilterPane::TotalTol::ForRun));
    // The key Sample is listed in lower case. The round trip below still finds its row, so the two
    // spellings have to match.
    EXPECT_EQ(names(list), QStringList({"连续场次过滤", "sample", "second"}));
    auto* first = dynamic_cast<TDllFilter*>(list.GetItem(1));
    auto* second = dynamic_cast<TDllFilter*>(list.GetItem(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Settings, QStringLiteral("3:4-9"));
    EXPECT_TRUE(first->InTolGroup);
    EXPECT_FALSE(second->InTolGroup);
    // The loader was cleared first: the second filter of the library gets its own copy.
    EXPECT_EQ(first->DllPath, lib);
    EXPECT_NE(second->DllPath, lib);
    // Building again starts the loader afresh.
    ASSERT_TRUE(pane.Collect(list, TFilterPane::TotalTol::ForRun));
    // Fetched from the list again, since Collect has refilled it and the earlier pointers belong
    // to the old content. Had the loader kept the library, this filter would now get a copy's
    // path.
    EXPECT_EQ(dynamic_cast<TDllFilter*>(list.GetItem(1))->DllPath, lib);

    TFilterPane back = roundTrip(pane);
    EXPECT_EQ(back.PluginRow(0), pane.PluginRow(0));
    EXPECT_EQ(back.PluginRow(1), pane.PluginRow(1));
    EXPECT_EQ(back.Row(2), pane.Row(2));
}

TEST_F(FilterPaneTest, ClearEmptiesEveryRowAndSwitchesTheTotalToleranceOff)
{
    // The library does not exist, which does not matter: the plug-in row is no longer checked when
    // Collect runs at the end.
    TFilterPane pane({{QStringLiteral("p"), QStringLiteral("/nowhere.so")}});
    pane.CommonText = QStringLiteral("胜场数:3~9;");
    pane.CommonTolerance = QStringLiteral("胜场数|");
    pane.Row(4) = {true, QStringLiteral("x"), true};
    pane.PluginRow(0) = {true, QStringLiteral("y"), true};
    pane.TotalEnabled = true;
    pane.TotalMax = 7;
    pane.Clear();
    EXPECT_TRUE(pane.CommonText.isEmpty());
    EXPECT_TRUE(pane.CommonTolerance.isEmpty());
    // Equal to a new row, so the tolerance box is reset along with the check mark and the text.
    EXPECT_EQ(pane.Row(4), TFilterPaneRow{});
    // The row can still be reached: Clear empties plug-in rows but keeps the plug-ins themselves.
    EXPECT_FALSE(pane.PluginRow(0).Checked);
    EXPECT_TRUE(pane.PluginRow(0).Settings.isEmpty());
    EXPECT_FALSE(pane.TotalEnabled);
    TFilterFactory list;
    ASSERT_TRUE(pane.Collect(list, TFilterPane::TotalTol::ForRun));
    EXPECT_EQ(list.Count(), 0);
}
