/*
 * Tests how the program finds its folder, prepares it and cleans up after itself. Constructing an
 * AppContext creates the folders, installs the shipped files and makes that context the current
 * one; destroying it removes the run folder and brings the previous context back. Shipped tables
 * may replace a copy only when it is an unchanged one from an earlier release, and a copy the user
 * changed is kept and reported in the startup log. A last test covers the stop flag behind
 * Progress().
 */
#include "engine/base/AppContext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "engine/base/Progress.h"
#include "engine/base/Startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(AppContext, ProgramFolderFromArgumentsEnvironmentOrXdg)
{
    // The variable stays set during the two command line checks, which proves that both spellings
    // of --home win over it. The sources are then taken away one by one to reach the next
    // fallback: LANTU_HOME, then XDG_DATA_HOME, then the folder under the user's home.
    qputenv("LANTU_HOME", "/tmp/from-env");
    EXPECT_EQ(AppContext::resolveProgramFolder({"lantu", "--home", "/tmp/from-arg", "plan.zcp"}),
              QStringLiteral("/tmp/from-arg"));
    EXPECT_EQ(AppContext::resolveProgramFolder({"lantu", "--home=/tmp/eq"}), QStringLiteral("/tmp/eq"));
    EXPECT_EQ(AppContext::resolveProgramFolder({"lantu"}), QStringLiteral("/tmp/from-env"));
    qunsetenv("LANTU_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(AppContext::resolveProgramFolder({"lantu"}), QStringLiteral("/tmp/xdg/lantu"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(AppContext::resolveProgramFolder({"lantu"}), QDir::homePath() + QStringLiteral("/.local/share/lantu"));
}

TEST(AppContext, CreatesFoldersAndRemovesTheRunFolderAtExit)
{
    // Gives the inner context a predecessor, so the last check can see current() return to it.
    TestContext outer;
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QString runFolder;
    // None of the three levels exists yet, so the constructor has to create the parents too.
    const QString home = dir.filePath(QStringLiteral("a/b/lantu"));
    {
        AppContext ctx({home, &prompter});
        ASSERT_TRUE(ctx.isValid()) << ctx.errorString().toStdString();
        EXPECT_TRUE(QFileInfo(home).isDir());
        runFolder = ctx.runFolder();
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(runFolder).constData(), &st), 0);
        // The run folder is open to its owner only; the mask drops the file type bits that stat
        // returns in the same field.
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        // workFile picks between two folders: the names starting with a tilde go to the run folder
        // and vanish with it, while LastProj.tmp lands in the program folder and survives the
        // exit.
        EXPECT_EQ(ctx.workFile(QStringLiteral("~CurTZ.tmp")), runFolder + QStringLiteral("/~CurTZ.tmp"));
        EXPECT_EQ(ctx.workFile(QStringLiteral("LastProj.tmp")), home + QStringLiteral("/LastProj.tmp"));
        // Backslashes in a relative name are turned into forward slashes.
        EXPECT_EQ(ctx.appFile(QStringLiteral("data\\lantu.db")), home + QStringLiteral("/data/lantu.db"));
        EXPECT_EQ(&AppContext::current(), &ctx);
        // Shipped files are installed on first start.
        EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/help/index.htm")));
        // Leaves a file behind, so the removal at exit has to cope with a folder that is not
        // empty.
        writeFile(ctx.workFile(QStringLiteral("~FltTZ.tmp")), "x");
    }
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    // The context made before it is the current one again.
    EXPECT_EQ(&AppContext::current(), &outer.ctx());
}

TEST(AppContext, ShippedFilesNeverReplaceTheUsersCopy)
{
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    const QString home = dir.filePath(QStringLiteral("lantu"));
    writeFile(home + QStringLiteral("/help/index.htm"), "mine");
    AppContext ctx({home, &prompter});
    EXPECT_EQ(readFile(home + QStringLiteral("/help/index.htm")), QByteArray("mine"));
}

namespace {

    // Qt takes a plain function pointer as message handler, with no room for user data, so the
    // collected warnings have to live at file scope.
    QStringList s_warnings;

    void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg) {
            s_warnings << message;
        }
    }

} // namespace

// A program folder made by an earlier release gets the newer tables on its next start, unless the
// copy there was changed.
TEST(AppContext, ShippedTablesReplaceUnchangedCopiesOfAnEarlierRelease)
{
    // The radius-3 table as an earlier release shipped it (compressed with qCompress).
    const QByteArray earlier = qUncompress(readFile(QStringLiteral(LANTU_FIXTURES_DIR "/ship/muvu-earlier.dll.z")));
    ASSERT_FALSE(earlier.isEmpty());
    const QByteArray shipped = readFile(QStringLiteral(":/ship/Matrix/muvu.dll"));
    ASSERT_NE(earlier, shipped);
    QByteArray changed = earlier;
    // Flipping one bit of the last byte keeps the size the same, so only a look at the content can
    // tell this copy from the earlier table.
    changed[changed.size() - 1] = char(changed.back() ^ 1);

    const struct
    {
        const char* name;
        QByteArray copy;
        QByteArray expected;
        bool warned;
    } cases[] = {
        {"unchanged earlier table", earlier, shipped, false},
        {"earlier table the user changed", changed, changed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        const QString home = dir.filePath(QStringLiteral("lantu"));
        // The copy must be in place before the context is constructed, because the constructor
        // does the installing.
        writeFile(home + QStringLiteral("/Matrix/muvu.dll"), c.copy);
        {
            AppContext ctx({home, &prompter});
            ASSERT_TRUE(ctx.isValid()) << ctx.errorString().toStdString();
            // The start's log step says what was not installed; the logs are open by then.
            s_warnings.clear();
            const QtMessageHandler previous = qInstallMessageHandler(&collectWarnings);
            TStartupRoutine startup;
            AddEngineStartupSteps(startup);
            startup.run(ctx, StartupStage::AfterCreate);
            // The handler is global to the process and is put back before the checks, so later
            // messages go where they went before.
            qInstallMessageHandler(previous);
            EXPECT_EQ(s_warnings.filter(QStringLiteral("Matrix/muvu.dll was not installed")).size(), c.warned ? 1 : 0);
        }
        EXPECT_EQ(readFile(home + QStringLiteral("/Matrix/muvu.dll")), c.expected);
    }
}

TEST(AppContext, UnusableProgramFolderIsReported)
{
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    // A regular file stands where a parent folder is needed, so "file/sub" cannot be created.
    writeFile(dir.filePath(QStringLiteral("file")), "x");
    AppContext ctx({dir.filePath(QStringLiteral("file/sub")), &prompter});
    EXPECT_FALSE(ctx.isValid());
    EXPECT_TRUE(ctx.errorString().contains(QStringLiteral("file/sub")));
}

TEST(Progress, PositionZeroClearsTheStopFlag)
{
    TestContext t;
    StopFlag().store(true);
    // Any position but 0 must leave a pending stop alone; 0 marks the start of a new run and drops
    // a stop left from the last one.
    Progress().SetPosition(5);
    EXPECT_TRUE(StopRequested());
    Progress().SetPosition(0);
    EXPECT_FALSE(StopRequested());
}
