/*
 * Checks that start steps run by stage and survive a failure, and that the engine's own steps
 * build the bet objects and the undo ring from the settings. Steps are added to a TStartupRoutine
 * first and then run against a context, either up to a given stage or to the end. Settings must be
 * in the ini file before the run that reads them.
 */
#include "engine/base/Startup.h"

#include "TestContext.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/builder/Chip.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"

#include <gtest/gtest.h>

namespace {

    // Makes a step that notes its name when it runs and fails on request. It holds the list by
    // reference, so the list has to outlive the routine's runs.
    TStartupRoutine::Step record(QStringList& ran, const QString& name, bool ok = true)
    {
        return [&ran, name, ok](AppContext&, QString* error) {
            ran.append(name);
            if (!ok) {
                *error = name + QStringLiteral(" failed");
            }
            return ok;
        };
    }

} // namespace

// Steps run by stage, whatever the order the layers added them in; within a stage in the order
// added. A failed step is reported and the start goes on.
TEST(Startup, StepsRunInTheOrderOfTheStartAndFailuresDoNotStopIt)
{
    TestContext t;
    QStringList ran;
    TStartupRoutine startup;
    startup.add(StartupStage::Database, QStringLiteral("database"), record(ran, QStringLiteral("database"), false));
    startup.add(StartupStage::AppPath, QStringLiteral("paths"), record(ran, QStringLiteral("paths")));
    startup.add(StartupStage::UsageTag, QStringLiteral("usage"), record(ran, QStringLiteral("usage")));
    startup.add(StartupStage::Database, QStringLiteral("database 2"), record(ran, QStringLiteral("database 2")));
    startup.add(StartupStage::ProgramStore, QStringLiteral("store"), record(ran, QStringLiteral("store")));

    EXPECT_EQ(startup.stepNames(), QStringList({"store", "paths", "database", "database 2", "usage"}));
    // Runs up to and including the given stage; the later ones wait for the next call.
    EXPECT_TRUE(startup.run(t.ctx(), StartupStage::ProgramStore));
    EXPECT_EQ(ran, QStringList({"store"}));
    // False because "database" fails, though the steps after it still run.
    EXPECT_FALSE(startup.run(t.ctx()));
    EXPECT_EQ(ran, QStringList({"store", "paths", "database", "database 2", "usage"}));
    EXPECT_EQ(startup.problems(), QStringList({"database failed"}));

    // Steps that ran do not run again; steps added later for later stages do.
    startup.add(StartupStage::Caption, QStringLiteral("caption"), record(ran, QStringLiteral("caption")));
    // True again: the result speaks of the steps run by this call, not of the earlier failure.
    EXPECT_TRUE(startup.run(t.ctx()));
    // Skips the five names already recorded, so a step run twice would show up here.
    EXPECT_EQ(ran.mid(5), QStringList({"caption"}));
}

TEST(Startup, TheEngineMakesTheBetObjectsAndSetsUpTheUndoRing)
{
    TestContext bare;
    MainIni().WriteBool(QStringLiteral("SYSTEM"), QStringLiteral("chkReDo"), false);
    MainIni().WriteInteger(QStringLiteral("SYSTEM"), QStringLiteral("edtRedoTimes"), 8);
    TStartupRoutine startup;
    AddEngineStartupSteps(startup);
    // Adding the steps creates nothing yet; the objects appear with the run.
    EXPECT_EQ(BetBuilder(), nullptr);
    ASSERT_TRUE(startup.run(bare.ctx()));
    EXPECT_FALSE(UnDoList().Enabled());
    EXPECT_EQ(UnDoList().Capacity(), 8);
    ASSERT_NE(CurrentResultStream(), nullptr);
    ASSERT_NE(RemovedBetsStream(), nullptr);
    ASSERT_NE(BetBuilder(), nullptr);
    EXPECT_EQ(BetBuilder()->ResultFileName, CurrentResultFileName());

    // A second context while the first still lives: the global accessors now answer for this one,
    // with the undo ring on and a capacity of 5 instead of the values written above.
    TestContext started{AddEngineStartupSteps};
    EXPECT_TRUE(started.startup().problems().isEmpty());
    EXPECT_TRUE(UnDoList().Enabled());
    EXPECT_EQ(UnDoList().Capacity(), 5);
    EXPECT_NE(BetBuilder(), nullptr);
}
