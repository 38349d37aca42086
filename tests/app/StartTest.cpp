#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>

#include "FakeHttpServer.h"
#include "TestContext.h"
#include "app/ProgramStartup.h"
#include "data/Database.h"
#include "data/LotterySchema.h"
#include "engine/base/Gbk.h"
#include "engine/builder/Chip.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

namespace {

    // The program on a program folder and a configuration folder of the test's.
    void startProgram(QProcess& lantu, const QString& home, const QString& config)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.remove(QStringLiteral("LANTU_HOME"));
        lantu.setProcessEnvironment(env);
        lantu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        lantu.start(QStringLiteral(LANTU_EXECUTABLE), {QStringLiteral("--home"), home});
    }

    bool requested(const FakeHttpServer& server, const QString& pathStart)
    {
        const QList<FakeHttpServer::Request> requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [&](const FakeHttpServer::Request& r) {
            return r.path.startsWith(pathStart);
        });
    }

} // namespace

// The program itself, sent SIGSEGV once its window is up: it ends with that signal and leaves the
// report in the stack log, and its next start shows the report and posts it.
TEST(ProgramStart, AProgramEndedBySigsegvShowsTheReportAtItsNextStart)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.route(QStringLiteral("/bug/lantu"), FakeHttpServer::text("ok"));
    // The message ticker asks the API host as soon as the window is up.
    writeFile(home + QStringLiteral("/lantu.ini"), Gbk::encodeLines({"[Server]", "ApiHost=" + server.host(), ""}));

    QProcess first;
    startProgram(first, home, config);
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return requested(server, QStringLiteral("/cfg/msg")) || first.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_EQ(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGSEGV);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitizer's handler, which gets the fault after the report, ends the process its own way.
    EXPECT_EQ(first.exitCode(), SIGSEGV);
#endif
    const QString stackLog = config + QStringLiteral("/qm/lantu/stack.log");
    EXPECT_TRUE(Gbk::decode(readFile(stackLog))
                    .contains(QStringLiteral("Fatal signal 11 (SIGSEGV), sent by process %1, ").arg(::getpid())));

    QProcess next;
    startProgram(next, home, config);
    ASSERT_TRUE(next.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return requested(server, QStringLiteral("/bug/lantu")) || next.state() == QProcess::NotRunning;
        },
        60000));
    const QList<FakeHttpServer::Request> requests = server.requests();
    const auto post = std::find_if(requests.begin(), requests.end(), [](const FakeHttpServer::Request& r) {
        return r.path == QStringLiteral("/bug/lantu");
    });
    ASSERT_NE(post, requests.end());
    EXPECT_TRUE(post->body.contains("Exception class: SIGSEGV"));
    EXPECT_TRUE(
        post->body.contains(QStringLiteral("Segmentation fault, sent by process %1.").arg(::getpid()).toUtf8()));
    QDeadlineTimer deadline(60000);
    do {
        next.terminate();
    } while (!next.waitForFinished(100) && !deadline.hasExpired());
    ASSERT_EQ(next.state(), QProcess::NotRunning);
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next.exitCode(), 0);
    // Marked as shown, so that the start after shows it no more.
    EXPECT_TRUE(Gbk::decode(readFile(stackLog)).endsWith(QStringLiteral(" | 上次运行的崩溃报告已显示。\r\n")));
}

// Asked to go by the system while a start-up box waits for an answer (here the one about a
// database that cannot be opened, before the event loop runs), the program closes the box and
// ends at once and in order: its window does not show, the working project stays as it was, and
// its work folder is removed.
TEST(ProgramStart, ASigtermWhileAStartUpBoxIsOpenEndsTheProgram)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString run = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(run));
    ASSERT_TRUE(QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A file where the data folder should be: the start says in a box that the database cannot be opened.
    writeFile(home + QStringLiteral("/data"), "not a folder");
    const QByteArray project = Gbk::encodeLines({"[投注]", "Issue=2024001", ""});
    writeFile(home + QStringLiteral("/LastProj.tmp"), project);

    QProcess lantu;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.remove(QStringLiteral("LANTU_HOME"));
    lantu.setProcessEnvironment(env);
    lantu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lantu.start(QStringLiteral(LANTU_EXECUTABLE), {QStringLiteral("--home"), home});
    ASSERT_TRUE(lantu.waitForStarted());
    // The problem goes to the error log right before the box opens.
    const QString errorLog = config + QStringLiteral("/qm/lantu/error.log");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return readFile(errorLog).contains("lantu.db") || lantu.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_EQ(lantu.state(), QProcess::Running);
    ::kill(pid_t(lantu.processId()), SIGTERM);
    // One request is enough; the bound only keeps a program that missed it from holding the run.
    ASSERT_TRUE(lantu.waitForFinished(60000));
    EXPECT_EQ(lantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lantu.exitCode(), 0);
    EXPECT_EQ(readFile(home + QStringLiteral("/LastProj.tmp")), project);
    EXPECT_TRUE(QDir(run).entryList({QStringLiteral("lantu-run-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// Lock files a killed program left before it named itself in them, or anything else in their
// places: the start takes them over, reaches its window, and puts back a half-placed update.
TEST(ProgramStart, LockFilesThatNameNoProgramKeepNoStartOut)
{
    const struct
    {
        const char* what;
        std::function<void(const QString&)> leave;
    } cases[] = {
        {"empty",
         [](const QString& file) {
             writeFile(file, QByteArray());
         }},
        {"junk",
         [](const QString& file) {
             writeFile(file, "\x01junk\n");
         }},
        {"a folder",
         [](const QString& file) {
             ASSERT_TRUE(QDir().mkpath(file));
         }},
        {"a dangling link",
         [](const QString& file) {
             ASSERT_TRUE(QFile::link(file + ".gone", file));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString config = dir.filePath(QStringLiteral("config"));
        ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/qm")));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/data")));
        QStringList locks = {home + QStringLiteral("/.update.lock")};
        for (const char* name : {"QM_DB_registry.ini", "QM_DB_pid", "QM_DB_user", "QM_DB_qm.user", "QM_DB_qm.cfg"}) {
            locks.append(config + QStringLiteral("/qm/") + QString::fromLatin1(name));
        }
        for (const QString& lock : std::as_const(locks)) {
            c.leave(lock);
        }
        // A run whose files were placed, cut short before its commit.
        writeFile(home + QStringLiteral("/data/j.txt"), "new j");
        writeFile(home + QStringLiteral("/.update/old/0"), "original");
        writeFile(home + QStringLiteral("/.update/journal"),
                  R"({"run": "r1", "entries": [{"target": "data/j.txt", "backup": ".update/old/0", "hadOld": true}]})");

        QProcess lantu;
        startProgram(lantu, home, config);
        ASSERT_TRUE(lantu.waitForStarted());
        const QString project = home + QStringLiteral("/LastProj.tmp");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return QFileInfo::exists(config + QStringLiteral("/qm/lantu/user.v1")) &&
                       QFileInfo::exists(home + QStringLiteral("/data/lantu.db"));
            },
            120000));
        QDeadlineTimer deadline(120000);
        do {
            lantu.terminate();
        } while (!lantu.waitForFinished(100) && !deadline.hasExpired());
        ASSERT_EQ(lantu.state(), QProcess::NotRunning);
        EXPECT_EQ(lantu.exitCode(), 0);
        // Only a window that showed saves the working project as it closes.
        EXPECT_TRUE(QFileInfo::exists(project));
        EXPECT_EQ(readFile(home + QStringLiteral("/data/j.txt")), QByteArray("original"));
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.update")));
        for (const QString& lock : std::as_const(locks)) {
            EXPECT_FALSE(QFileInfo::exists(lock) || QFileInfo(lock).isSymLink()) << lock.toStdString();
        }
    }
}

// A lock that a live program holds for good: the start waits for it only a few seconds at a time,
// and SIGTERM ends a start that waits.
TEST(ProgramStart, ASigtermEndsAStartThatWaitsForALock)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/qm")));
    QLockFile held(config + QStringLiteral("/qm/QM_DB_registry.ini"));
    ASSERT_TRUE(held.tryLock(0));
    QProcess lantu;
    startProgram(lantu, home, config);
    ASSERT_TRUE(lantu.waitForStarted());
    // Once the program catches SIGTERM (the system's record of the process says so), before its first
    // look at the settings registry.
    const QString status = QStringLiteral("/proc/%1/status").arg(lantu.processId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray text = readFile(status);
            const qsizetype at = text.indexOf("SigCgt:");
            return lantu.state() == QProcess::NotRunning ||
                   (at >= 0 && (text.mid(at + 7, 18).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))));
        },
        120000));
    ASSERT_EQ(lantu.state(), QProcess::Running);
    ::kill(pid_t(lantu.processId()), SIGTERM);
    ASSERT_TRUE(lantu.waitForFinished(120000));
    EXPECT_EQ(lantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lantu.exitCode(), 0);
}
