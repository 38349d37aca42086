/*
 * Checks that a project, meaning the bet settings and the filter plan, survives the way to a file
 * and back, and that a failed save or load changes nothing. A fake view stands in for the window:
 * saving pulls the bet settings out of it through the builder and lets it report on the filters,
 * loading pushes both halves back and counts how often each is shown. The filter list and the
 * ProjectChanged flag are shared state outside the view, so the tests reset or set them by hand
 * before they look at what a load did.
 */
#include "engine/builder/ProjectFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "TestContext.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/builder/Chip.h"
#include "engine/filter/FilterFactoryBase.h"

#include <gtest/gtest.h>

namespace {

    // A window that shows the bet settings in plain fields and the filter plan as the list itself.
    // Showing marks the project as changed, as the real controls do.
    class FakeView : public TProjectView
    {
    public:
        // Clears the builder first, so that nothing from an earlier fill remains in the fields not
        // set here. The false result does not stop a save: the round trip below passes with it.
        bool GetChipSettings(TChip& builder) override
        {
            builder.Clear();
            builder.Issue = issue;
            builder.Compound = compound;
            builder.BetMode = mode;
            builder.BetSettings = settings;
            // The match data travels in Extra under this key; SetChipSettings reads it back under
            // the same one, so the two must change together.
            builder.Extra.insert(QStringLiteral("match"), match);
            return false;
        }
        bool SetChipSettings(const TChip& builder, QString*) override
        {
            issue = builder.Issue;
            compound = builder.Compound;
            mode = builder.BetMode;
            settings = builder.BetSettings;
            match = builder.Extra.value(QStringLiteral("match"));
            // Counted so that a test can tell a load that never reached the view from one that
            // showed equal values.
            ++chipsShown;
            // Raised in the middle of a load, so a load has to lower the flag after the view is
            // filled, not before.
            LotteryState().ProjectChanged = true;
            return true;
        }
        // Leaves the list alone, because here the list is the plan itself. With collectFails set
        // it writes through error without a check, so the caller has to hand in a string.
        bool CollectFilters(TFilterFactoryBase&, QString* error) override
        {
            if (collectFails) {
                *error = QStringLiteral("pane");
            }
            return !collectFails;
        }
        void ShowFilters(const TFilterFactoryBase&) override
        {
            ++filtersShown;
            LotteryState().ProjectChanged = true;
        }

        QString issue;
        QString compound;
        QString mode;
        QString settings;
        QJsonValue match;
        bool collectFails = false;
        int chipsShown = 0;
        int filtersShown = 0;
    };

    // The plan of the list as one comparable text.
    QString planOf(const TFilterFactoryBase& list)
    {
        // One line per filter in list order, then the total, so a lost filter, a changed order or
        // a dropped flag all show as a difference. The fixture's second filter reads "断点过滤=6~11
        // [tol]" and its total "total 1 0-1".
        QStringList items;
        for (int i = 0; i < list.Count(); ++i) {
            const TFilter* f = list.GetItem(i);
            items.append(f->Name + u'=' + f->Settings + (f->InTolGroup ? QStringLiteral(" [tol]") : QString()));
        }
        const TTotalTol total = list.GetTotalTol();
        items.append(QStringLiteral("total %1 %2-%3").arg(total.Enabled).arg(total.Min).arg(total.Max));
        return items.join(u'\n');
    }

    class ProjectFileTest : public ::testing::Test
    {
    protected:
        // Runs after all members are built. The values differ from the empty defaults of a
        // FakeView, so a field lost on the way through the file is noticed.
        ProjectFileTest()
        {
            view.issue = QStringLiteral("2024001");
            // Fourteen fields, one per match; the fourth and fifth hold more than one outcome.
            view.compound = QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0");
            view.mode = QStringLiteral("标准缩水");
            view.settings = QStringLiteral("中N保N-1");
            // An array with an object inside, so that nested data has to come through the file
            // too.
            view.match = QJsonArray{QJsonObject{{QStringLiteral("matchid"), 7}}};
            TFilterFactoryBase& list = FilterFactory();
            list.FindOrCreate(QStringLiteral("分组场次过滤"))->Settings = QStringLiteral("Y|3:1-2");
            TFilter* second = list.FindOrCreate(QStringLiteral("断点过滤"));
            second->Settings = QStringLiteral("6~11");
            // Only this filter is in the tolerance group, so both states of the flag are saved.
            second->InTolGroup = true;
            list.SetTotalTol(true, 0, 1);
        }

        // Declared first, because members are built in this order: the builder and the list below
        // are fetched when the context already exists.
        TestContext t{AddEngineStartupSteps};
        FakeView view;
        TChip& builder = *BetBuilder();
        TFilterFactoryBase& list = FilterFactory();
    };

} // namespace

TEST_F(ProjectFileTest, ASavedProjectLoadsBackWhole)
{
    const QString file = t.path(QStringLiteral("User/方案.zcp"));
    // A save does not create missing folders, as AFailedSaveLeavesTheOldFileWhole shows, so the
    // folder is made here.
    QDir().mkpath(t.path(QStringLiteral("User")));
    ASSERT_TRUE(TProjectFile::Save(view, builder, list, file, nullptr));
    const FakeView saved = view;
    const QString plan = planOf(list);

    // View and list are emptied, so whatever the checks find must come from the file. The flag is
    // set as well, to show that the load lowers it.
    view = FakeView();
    list.Reset();
    LotteryState().ProjectChanged = true;
    QString error;
    ASSERT_TRUE(TProjectFile::Load(view, builder, list, file, &error)) << error.toStdString();
    EXPECT_EQ(view.issue, saved.issue);
    EXPECT_EQ(view.compound, saved.compound);
    EXPECT_EQ(view.mode, saved.mode);
    EXPECT_EQ(view.settings, saved.settings);
    EXPECT_EQ(view.match, saved.match);
    EXPECT_EQ(planOf(list), plan);
    EXPECT_EQ(view.filtersShown, 1);
    EXPECT_FALSE(LotteryState().ProjectChanged);
}

// A file that is missing, or whose plan cannot be read, applies neither half and leaves the flag.
TEST_F(ProjectFileTest, AProjectThatCannotBeReadChangesNothing)
{
    const QString broken = t.path(QStringLiteral("broken.zcp"));
    ASSERT_TRUE(TProjectFile::Save(view, builder, list, broken, nullptr));
    // Damages only the total tolerance of a good file. The bet half stays readable, so a load that
    // applied it before reading the plan would show up in chipsShown.
    TExtIniFile(broken).WriteString(QStringLiteral("容错"), QStringLiteral("总容错"), QStringLiteral("Y|a-b"));

    for (const QString& file : {t.path(QStringLiteral("missing.zcp")), broken}) {
        SCOPED_TRACE(file.toStdString());
        FakeView fresh;
        const QString plan = planOf(list);
        LotteryState().ProjectChanged = true;
        QString error;
        EXPECT_FALSE(TProjectFile::Load(fresh, builder, list, file, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(fresh.chipsShown, 0);
        EXPECT_EQ(fresh.filtersShown, 0);
        EXPECT_EQ(planOf(list), plan);
        EXPECT_TRUE(LotteryState().ProjectChanged);
    }
}

TEST_F(ProjectFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    const QString file = t.path(QStringLiteral("old.zcp"));
    writeFile(file, "[投注]\r\n");
    // First failure: the view refuses its filters before anything is written, and its own text
    // reaches the caller unchanged.
    view.collectFails = true;
    QString error;
    EXPECT_FALSE(TProjectFile::Save(view, builder, list, file, &error));
    EXPECT_EQ(error, QStringLiteral("pane"));
    EXPECT_EQ(readFile(file), QByteArray("[投注]\r\n"));

    view.collectFails = false;
    // Second failure: the view agrees but the folder does not exist, and the message has to name
    // the file.
    EXPECT_FALSE(TProjectFile::Save(view, builder, list, t.path(QStringLiteral("no/such/folder/p.zcp")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("p.zcp")));
}

TEST_F(ProjectFileTest, HalvesAreSavedAndLoadedOnTheirOwn)
{
    const QString file = t.path(QStringLiteral("chips.zcp"));
    // The two flags pick the halves, bet settings first and filters second; with true and false
    // the bet section is the only one written.
    ASSERT_TRUE(TProjectFile::SaveSettingsFile(view, builder, list, file, true, false, nullptr));
    QStringList sections;
    const TExtIniFile ini(file);
    for (const QString& line : ini.GetLines()) {
        if (line.startsWith(u'[')) {
            sections.append(line);
        }
    }
    EXPECT_EQ(sections, QStringList{QStringLiteral("[投注]")});
    // An empty file name counts as success, even with both halves asked for.
    EXPECT_TRUE(TProjectFile::SaveSettingsFile(view, builder, list, QString(), true, true, nullptr));

    // The bet settings alone go into a project without touching its plan.
    const QString project = t.path(QStringLiteral("whole.zcp"));
    ASSERT_TRUE(TProjectFile::Save(view, builder, list, project, nullptr));
    // Changed after the whole project was saved, so the load below tells whether SaveChipSet
    // replaced the old bet settings.
    view.compound = QStringLiteral("3,3,3,3,3,3,3,3,3,3,3,3,3,3");
    ASSERT_TRUE(TProjectFile::SaveChipSet(view, builder, project, nullptr));
    const QString plan = planOf(list);
    // Emptied so that the plan compared below is the one read from the project file.
    list.Reset();
    FakeView loaded;
    ASSERT_TRUE(TProjectFile::Load(loaded, builder, list, project, nullptr));
    EXPECT_EQ(loaded.compound, view.compound);
    EXPECT_EQ(planOf(list), plan);

    FakeView chipsOnly;
    ASSERT_TRUE(TProjectFile::LoadChipSet(chipsOnly, builder, file, nullptr));
    // This file was written before the compound changed, so it still gives the fixture's value.
    EXPECT_EQ(chipsOnly.compound, QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0"));
    EXPECT_EQ(chipsOnly.filtersShown, 0);
}
