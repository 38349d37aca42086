/*
 * Runs the engine and data start-up steps in a temporary folder and checks which database
 * dmLottery() holds afterwards. A normal start opens data/lantu.db with the current schema, and a
 * blocked one reports a problem but still leaves an open, empty database.
 */
#include "data/DataStartup.h"

#include <QDir>
#include <QFileInfo>

#include "TestContext.h"
#include "data/Database.h"
#include "data/LotteryModule.h"
#include "data/LotterySchema.h"
#include "engine/base/LotteryState.h"

#include <gtest/gtest.h>

TEST(DataStartup, AFirstStartLeavesTheDatabaseWithItsTables)
{
    TestContext t{AddEngineStartupSteps, AddDataStartupSteps};
    ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
    const QString file = t.path(QStringLiteral("data/lantu.db"));
    EXPECT_EQ(LotteryState().WorkFiles.LastProj, t.path(QStringLiteral("LastProj.tmp")));
    ASSERT_TRUE(dmLottery().conShare().isOpen());
    EXPECT_EQ(QFileInfo(dmLottery().conShare().fileName()).absoluteFilePath(), file);
    EXPECT_EQ(dmLottery().conShare().userVersion(), LotterySchema::CurrentVersion);
    // The default -1 keeps a failed query, such as one on a missing table, from passing as an
    // empty table.
    EXPECT_EQ(dmLottery().QueryInteger(QStringLiteral("SELECT COUNT(*) FROM FL_Issue"), -1), 0);
}

// A database that cannot be opened is reported with its file name; the program goes on with an
// empty database of the run.
TEST(DataStartup, AnUnusableDatabaseFileIsReportedAndAnEmptyOneServes)
{
    TestContext t;
    // A plain file named "data" stands where the folder is needed, so data/lantu.db cannot be made
    // below it. It has to be written before the steps run, which is why they are run by hand here.
    writeFile(t.path(QStringLiteral("data")), "a file where the data folder should be");
    TStartupRoutine startup;
    AddEngineStartupSteps(startup);
    AddDataStartupSteps(startup);
    EXPECT_FALSE(startup.run(t.ctx()));
    ASSERT_EQ(startup.problems().size(), 1);
    EXPECT_TRUE(
        startup.problems().constFirst().contains(QDir::toNativeSeparators(t.path(QStringLiteral("data/lantu.db")))))
        << startup.problems().constFirst().toStdString();
    ASSERT_TRUE(dmLottery().conShare().isOpen());
    EXPECT_TRUE(dmLottery().conShare().fileName().startsWith(t.ctx().runFolder()));
    EXPECT_EQ(dmLottery().QueryInteger(QStringLiteral("SELECT COUNT(*) FROM FL_Issue"), -1), 0);
}
