/*
 * Looks filter kinds up by name and checks what the list creates, finds again and saves. A name is
 * first matched with the built-in kinds, then with the plug-ins registered in the main settings,
 * and otherwise becomes a placeholder that keeps its text. A list holds one filter per kind, so
 * asking again returns the same object. The tests also compare the table of kinds with the rows of
 * the pane and take a plan with an unknown kind through loading and saving.
 */
#include "filters/shared/FilterFactory.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/DllFilter.h"
#include "engine/filter/DllLoadList.h"
#include "engine/filter/UnknownFilter.h"
#include "filters/kinds/CommFilter.h"
#include "filters/kinds/SpBetFilter.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/FilterPane.h"

#include <gtest/gtest.h>

namespace {

    class FilterFactoryTest : public ::testing::Test
    {
    protected:
        FilterFactoryTest()
        {
            // The list of loaded libraries is shared by the whole process, so it is emptied for
            // each test. The context member is already built when this body runs.
            DllLoadList().Clear();
        }

        // Copies the sample plug-in into the program folder; returns its path relative to it.
        QString installSample()
        {
            const QString relative = QStringLiteral("Com/Flt/samplefilter.so");
            // QFile::copy does not create folders and does not overwrite an existing file, so the
            // folder is made first and the copy expects a fresh one.
            QDir().mkpath(t.path(QStringLiteral("Com/Flt")));
            EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so"), t.path(relative)));
            return relative;
        }

        TestContext t;
    };

} // namespace

// The size and the set together prove that no name occurs twice. The count of 30 at the end shows
// that no two names ended up sharing a filter.
TEST_F(FilterFactoryTest, TheThirtyKindsAreDistinctAndEachCreatesItsNamedKind)
{
    const QStringList names = TFilterFactory::KindNames();
    ASSERT_EQ(names.size(), 30);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 30);
    EXPECT_EQ(names.first(), QStringLiteral("常用过滤"));
    EXPECT_EQ(names.last(), QStringLiteral("分组场次差值过滤"));

    TFilterFactory list;
    for (const QString& name : names) {
        TFilter* f = list.FindOrCreate(name);
        ASSERT_NE(f, nullptr) << qPrintable(name);
        EXPECT_EQ(f->Name, name);
        // A built-in name must not fall through to a plug-in or to a placeholder.
        EXPECT_EQ(dynamic_cast<TDllFilterBase*>(f), nullptr) << qPrintable(name);
    }
    EXPECT_EQ(list.Count(), 30);
    // CreateKind returns null for an unknown name, whereas FindOrCreate makes a placeholder for
    // it.
    EXPECT_EQ(TFilterFactory::CreateKind(QStringLiteral("没有这种过滤")), nullptr);
}

TEST_F(FilterFactoryTest, EachRowOfTheTableOfKindsNamesItsClassAndHasAPlaceOfItsOwn)
{
    QSet<int> numbers;
    QSet<QPair<int, int>> places;
    // The rows are taken by reference because the look-up below is compared by address: it has to
    // return this very row, not an equal one.
    for (const TFilterKind& k : TFilterKinds::All()) {
        // A kind made without the registry carries its row's name too.
        EXPECT_EQ(k.Class.Make()->Name, k.KindName());
        EXPECT_EQ(TFilterKinds::Find(u' ' + k.KindName().toUpper() + u' '), &k);
        // Kinds without a positive number have no row in the pane and are left out of both sets.
        if (k.Row.Number > 0) {
            numbers.insert(k.Row.Number);
            places.insert({k.Row.Tab, k.Row.Place});
        }
    }
    // The sets drop repeats, so two kinds sharing a number or a place would leave a set smaller
    // than the row count.
    EXPECT_EQ(numbers.size(), TFilterPane::RowCount);
    EXPECT_EQ(places.size(), TFilterPane::RowCount);
    EXPECT_EQ(TFilterKinds::NameOf<TSpBetFilter>(), QStringLiteral("sp过滤"));
    EXPECT_EQ(TFilterKinds::Find(QStringLiteral("没有这种过滤")), nullptr);
}

// The spelling used in a look-up does not matter for the result: the filter carries the table's
// name, and a second look-up returns the same object.
TEST_F(FilterFactoryTest, NamesAreTrimmedAndAsciiLettersComparedInEitherCase)
{
    TFilterFactory list;
    TFilter* group = list.FindOrCreate(QStringLiteral(" 分组场次过滤 "));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name, QStringLiteral("分组场次过滤"));
    EXPECT_EQ(list.FindOrCreate(QStringLiteral(" 分组场次过滤 ")), group);
    EXPECT_EQ(list.Count(), 1);

    TFilter* sp = list.FindOrCreate(QStringLiteral("SP过滤"));
    EXPECT_EQ(sp->Name, QStringLiteral("sp过滤"));
    EXPECT_EQ(list.FindOrCreate(QStringLiteral("sp过滤")), sp);
    // The group odds kind is a kind of its own, not the sp kind.
    EXPECT_NE(list.FindOrCreate(QStringLiteral("分组SP过滤")), sp);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(FilterFactoryTest, PlugInsAreFoundUnderTheirLowerCasedNameOnlyWhenNoKindHasIt)
{
    const QString lib = installSample();
    // The library path is the last of the fields separated by &_&. The spaces around it have to be
    // trimmed, as the path checked below has none.
    const QString entry = QStringLiteral("1.0&_&澜途&_& ") + lib + u' ';
    MainIni().WriteString("过滤插件", "常用过滤", entry);
    MainIni().WriteString("过滤插件", "sample", entry);
    MainIni().WriteString("过滤插件", "Upper", entry);
    MainIni().WriteString("过滤插件", "broken", QStringLiteral("1.0&_&澜途"));

    TFilterFactory list;
    // The name is registered as a plug-in too, but the built-in kind wins.
    EXPECT_NE(dynamic_cast<TCommFilter*>(list.FindOrCreate(QStringLiteral("常用过滤"))), nullptr);

    auto* sample = dynamic_cast<TDllFilter*>(list.FindOrCreate(QStringLiteral("Sample")));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->Name, QStringLiteral("sample"));
    // The entry holds a path relative to the program folder; the filter holds the full one.
    EXPECT_EQ(sample->DllPath, t.path(lib));
    EXPECT_EQ(list.FindOrCreate(QStringLiteral("sample")), sample);

    // Registered with upper-case letters: the look-up key is lower-cased, so it is not found.
    EXPECT_EQ(dynamic_cast<TDllFilterBase*>(list.FindOrCreate(QStringLiteral("Upper"))), nullptr);
    // An entry without a library path is no plug-in; the list gains no empty entry for it.
    TFilter* broken = list.FindOrCreate(QStringLiteral("broken"));
    EXPECT_EQ(dynamic_cast<TDllFilterBase*>(broken), nullptr);
    EXPECT_EQ(broken->Name, QStringLiteral("broken"));
    EXPECT_EQ(list.Count(), 4);
}

// A plan may name a kind this program does not know. Its settings and its place in the tolerance
// group must survive loading and saving, or opening a plan and saving it would lose the user's
// conditions.
TEST_F(FilterFactoryTest, UnknownAndUnbuiltKindsKeepTheirPlanAndRefusePreparation)
{
    const QString plan = t.path(QStringLiteral("plan.zcp"));
    writeFile(plan,
              Gbk::encodeLines({"[过滤]",
                                QStringLiteral("神秘过滤=A;") + QChar(7) + "B",
                                "分组场次差值过滤=YYYYYYYYYYYYYY|1~3",
                                "",
                                "[容错]",
                                "高级过滤=神秘过滤|",
                                "总容错=Y|0-2",
                                ""}));
    TFilterFactory list;
    ASSERT_TRUE(list.LoadFromIni(plan));
    ASSERT_EQ(list.Count(), 2);
    TFilter* unknown = list.GetItem(0);
    EXPECT_EQ(unknown->Name, QStringLiteral("神秘过滤"));
    // In the file a semicolon and character 7 stand for a line break, so "A;" + character 7 + "B"
    // is read as two lines.
    EXPECT_EQ(unknown->Settings, QStringLiteral("A\r\nB"));
    // The membership comes from the group list in the tolerance section, which also works for a
    // name without a known kind.
    EXPECT_TRUE(unknown->InTolGroup);
    EXPECT_EQ(list.FindOrCreate(QStringLiteral("神秘过滤")), unknown);
    // Refusing to prepare keeps a condition that cannot be tested from silently passing bets.
    EXPECT_FALSE(unknown->ParseAndPrepare());

    const QString again = t.path(QStringLiteral("again.zcp"));
    ASSERT_TRUE(list.SaveToIni(again));
    // The saved file is read as plain settings and not through another filter list, so a loading
    // step cannot hide a difference in the stored text.
    const TExtIniFile ini(again);
    QStringList keys;
    ini.ReadSection("过滤", keys);
    // The keys are compared as a list, so the order of the filters in the plan has to be kept as
    // well.
    EXPECT_EQ(keys, QStringList({"神秘过滤", "分组场次差值过滤"}));
    EXPECT_EQ(ini.ReadString("过滤", "神秘过滤", ""), QStringLiteral("A;") + QChar(7) + "B");
    EXPECT_EQ(ini.ReadString("过滤", "分组场次差值过滤", ""), QStringLiteral("YYYYYYYYYYYYYY|1~3"));
    EXPECT_EQ(ini.ReadString("容错", "高级过滤", ""), QStringLiteral("神秘过滤|"));
    EXPECT_EQ(ini.ReadString("容错", "总容错", ""), QStringLiteral("Y|0-2"));
}
