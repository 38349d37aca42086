#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "TestContext.h"
#include "app/ProgramStartup.h"
#include "data/Database.h"
#include "data/LotterySchema.h"
#include "engine/builder/Chip.h"

#include <gtest/gtest.h>

TEST(ProgramStart, TheProjectIsTheFirstArgumentThatIsNoOption)
{
    EXPECT_EQ(ProjectArgument({"lantu"}), QString());
    EXPECT_EQ(ProjectArgument({"lantu", "a.zcp"}), QStringLiteral("a.zcp"));
    EXPECT_EQ(ProjectArgument({"lantu", "--home", "/tmp/h", "a.zcp", "b.zcp"}), QStringLiteral("a.zcp"));
    EXPECT_EQ(ProjectArgument({"lantu", "--home=/tmp/h", "a.zcp"}), QStringLiteral("a.zcp"));
    EXPECT_EQ(ProjectArgument({"lantu", "--home", "/tmp/h"}), QString());
}

// The program itself, started on an empty program folder and ended by the system as a desktop
// session ends it: it leaves the lottery database, the stores, and the working project.
TEST(ProgramStart, AFirstStartOnAnEmptyFolder)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QProcess lantu;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.remove(QStringLiteral("LANTU_HOME"));
    lantu.setProcessEnvironment(env);
    lantu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lantu.start(QStringLiteral(LANTU_EXECUTABLE), {QStringLiteral("--home"), home});
    ASSERT_TRUE(lantu.waitForStarted());

    const QString database = home + QStringLiteral("/data/lantu.db");
    const QString userStore = config + QStringLiteral("/qm/lantu/user.v1");
    const QString programStore = home + QStringLiteral("/qm.cfg.v1");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return QFileInfo::exists(database) && QFileInfo::exists(userStore) && QFileInfo::exists(programStore);
        },
        60000));
    // The request to go is taken once the event loop runs, that is once the window is up; asked again
    // until then, rather than waiting a fixed time for the window.
    QDeadlineTimer deadline(60000);
    do {
        lantu.terminate();
    } while (!lantu.waitForFinished(100) && !deadline.hasExpired());
    ASSERT_EQ(lantu.state(), QProcess::NotRunning);
    EXPECT_EQ(lantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lantu.exitCode(), 0);

    Database db;
    ASSERT_TRUE(db.open(database, QString())) << db.lastError().toStdString();
    EXPECT_EQ(db.userVersion(), LotterySchema::CurrentVersion);
    for (const QString& table : LotterySchema::TableNames()) {
        Statement st =
            db.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.int64(0), 1) << table.toStdString();
    }
    // The stores are encrypted page by page.
    for (const QString& store : {userStore, programStore, config + QStringLiteral("/qm/qm.user.v1")}) {
        EXPECT_FALSE(readFile(store).startsWith("SQLite format 3")) << store.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("/qm/registry.ini")));
    // The close step saved the working project.
    TestContext t;
    TChip project;
    EXPECT_TRUE(project.LoadFromIni(home + QStringLiteral("/LastProj.tmp"))) << project.LastError.toStdString();
    EXPECT_EQ(project.BetMode, QStringLiteral("普通胆拖"));
}
