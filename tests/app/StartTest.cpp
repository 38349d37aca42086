#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>

#include "FakeHttpServer.h"
#include "LockHolder.h"
#include "TestContext.h"
#include "app/ProgramStartup.h"
#include "data/Database.h"
#include "data/LotterySchema.h"
#include "engine/base/Gbk.h"
#include "engine/builder/Chip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

    QProcessEnvironment programEnvironment(const QString& config)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.remove(QStringLiteral("LANTU_HOME"));
        return env;
    }

    // The program on a program folder and a configuration folder of the test's; `wrapper` is a
    // command that runs it (with its options), when one is given.
    void startProgram(QProcess& lantu,
                      const QString& home,
                      const QString& config,
                      const QProcessEnvironment& env = {},
                      const QStringList& wrapper = {})
    {
        lantu.setProcessEnvironment(env.isEmpty() ? programEnvironment(config) : env);
        lantu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList command = wrapper;
        command << QStringLiteral(LANTU_EXECUTABLE) << QStringLiteral("--home") << home;
        lantu.start(command.takeFirst(), command);
    }

    // Asks the program to go, again and again until it is gone: it takes the request once its window
    // is up. Whether it went within the bound.
    bool terminate(QProcess& lantu, pid_t pid = 0)
    {
        QDeadlineTimer deadline(120000);
        do {
            ::kill(pid ? pid : pid_t(lantu.processId()), SIGTERM);
        } while (!lantu.waitForFinished(100) && !deadline.hasExpired());
        return lantu.state() == QProcess::NotRunning;
    }

    // Whether the process catches SIGTERM, as the system's record of it says.
    bool catchesSigterm(pid_t pid)
    {
        const QByteArray text = readFile(QStringLiteral("/proc/%1/status").arg(pid));
        const qsizetype at = text.indexOf("SigCgt:");
        return at >= 0 && (text.mid(at + 7, 18).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1)));
    }

    // The lock files of a program folder and of the per-user settings folder.
    QStringList lockFiles(const QString& home, const QString& config)
    {
        QStringList locks = {home + QStringLiteral("/.update.lock")};
        for (const char* name : {"QM_DB_registry.ini", "QM_DB_pid", "QM_DB_user", "QM_DB_qm.user", "QM_DB_qm.cfg"}) {
            locks.append(config + QStringLiteral("/qm/") + QString::fromLatin1(name));
        }
        return locks;
    }

    // A run whose files were placed, cut short before its commit.
    void leaveHalfPlacedRun(const QString& home)
    {
        writeFile(home + QStringLiteral("/data/j.txt"), "new j");
        writeFile(home + QStringLiteral("/.update/old/0"), "original");
        writeFile(home + QStringLiteral("/.update/journal"),
                  R"({"run": "r1", "entries": [{"target": "data/j.txt", "backup": ".update/old/0", "hadOld": true}]})");
    }

    bool runPutBack(const QString& home)
    {
        return readFile(home + QStringLiteral("/data/j.txt")) == "original" &&
               !QFileInfo::exists(home + QStringLiteral("/.update"));
    }

    bool windowWasUp(const QString& home, const QString& config)
    {
        return QFileInfo::exists(config + QStringLiteral("/qm/lantu/user.v1")) &&
               QFileInfo::exists(home + QStringLiteral("/data/lantu.db"));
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

// Whatever stands in the place of a lock file while no live program locks it, whatever the file
// says: each kind in the place of each of the program's locks (one start per kind, the kinds turned
// round the locks). The start takes them at once, reaches its window and puts back a half-placed
// update; what a link or a second name led to stays as it was.
TEST(ProgramStart, WhatNoLiveProgramLocksKeepsNoStartOut)
{
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct
    {
        const char* what;
        std::function<void(const QString& place, const QString& aside)> leave;
        // Whether what the place led to is as it was.
        std::function<bool(const QString& aside)> unharmed;
    } kinds[] = {
        {"empty",
         [](const QString& place, const QString&) {
             writeFile(place, QByteArray());
         },
         nullptr},
        {"junk",
         [](const QString& place, const QString&) {
             writeFile(place, "\x01junk\n");
         },
         nullptr},
        {"this test's process, alive",
         [&](const QString& place, const QString&) {
             writeFile(place, QByteArray::number(::getpid()) + "\nlantu\n" + host + "\n");
         },
         nullptr},
        {"another computer",
         [](const QString& place, const QString&) {
             writeFile(place, "4242\nlantu\nelsewhere.example\n");
         },
         nullptr},
        {"an empty folder",
         [](const QString& place, const QString&) {
             ASSERT_TRUE(QDir().mkpath(place));
         },
         nullptr},
        {"a dangling link",
         [](const QString& place, const QString& aside) {
             ASSERT_TRUE(QFile::link(aside + ".gone", place));
         },
         nullptr},
        {"a pipe",
         [](const QString& place, const QString&) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(place).constData(), 0644), 0);
         },
         nullptr},
        {"a link to a pipe",
         [](const QString& place, const QString& aside) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(aside).constData(), 0644), 0);
             ASSERT_TRUE(QFile::link(aside, place));
         },
         [](const QString& aside) {
             struct stat st = {};
             return ::lstat(QFile::encodeName(aside).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"a link to /dev/zero",
         [](const QString& place, const QString&) {
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), place));
         },
         nullptr},
        {"a second name of a file",
         [](const QString& place, const QString& aside) {
             writeFile(aside, "kept");
             ASSERT_EQ(::link(QFile::encodeName(aside).constData(), QFile::encodeName(place).constData()), 0);
         },
         [](const QString& aside) {
             return readFile(aside) == "kept";
         }},
    };
    const qsizetype count = std::size(kinds);
    for (qsizetype start = 0; start < count; ++start) {
        SCOPED_TRACE(start);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString config = dir.filePath(QStringLiteral("config"));
        ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/qm")));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/data")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("aside"))));
        const QStringList locks = lockFiles(home, config);
        for (qsizetype i = 0; i < locks.size(); ++i) {
            const auto& kind = kinds[(start + i) % count];
            SCOPED_TRACE(locks[i].toStdString() + ": " + kind.what);
            ASSERT_NO_FATAL_FAILURE(kind.leave(locks[i], dir.filePath(QStringLiteral("aside/%1").arg(i))));
        }
        leaveHalfPlacedRun(home);

        QProcess lantu;
        startProgram(lantu, home, config);
        ASSERT_TRUE(lantu.waitForStarted());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return windowWasUp(home, config);
            },
            120000));
        ASSERT_TRUE(terminate(lantu));
        EXPECT_EQ(lantu.exitCode(), 0);
        // Only a window that showed saves the working project as it closes.
        EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/LastProj.tmp")));
        EXPECT_TRUE(runPutBack(home));
        for (qsizetype i = 0; i < locks.size(); ++i) {
            const auto& kind = kinds[(start + i) % count];
            SCOPED_TRACE(locks[i].toStdString() + ": " + kind.what);
            EXPECT_FALSE(QFileInfo::exists(locks[i]) || QFileInfo(locks[i]).isSymLink());
            if (kind.unharmed) {
                EXPECT_TRUE(kind.unharmed(dir.filePath(QStringLiteral("aside/%1").arg(i))));
            }
        }
    }
}

// Run as sandboxed packages run it, in a process-id namespace where the program is process 1 at
// every start: the lock files a killed run left name process 1, which is alive again as the program
// itself. They are taken all the same, and the half-placed run is put back.
TEST(ProgramStart, InAProcessIdNamespaceLocksNamingProcessOneAreTaken)
{
    QStringList wrapper;
    QString why;
    for (const QStringList& options : {QStringList{QStringLiteral("-fp"), QStringLiteral("--mount-proc")},
                                       QStringList{QStringLiteral("-Urfp"), QStringLiteral("--mount-proc")}}) {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), options + QStringList{QStringLiteral("true")});
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            wrapper = QStringList{QStringLiteral("unshare")} + options;
            break;
        }
        why += QString::fromLocal8Bit(probe.readAllStandardError()).trimmed() + u' ';
    }
    if (wrapper.isEmpty()) {
        GTEST_SKIP() << "no process-id namespace can be made here (unshare -fp needs privileges or user "
                        "namespaces): "
                     << why.toStdString();
    }
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/qm")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/data")));
    // As Qt's lock files say it of process 1 on this machine.
    const QByteArray processOne = "1\nlantu\n" + QSysInfo::machineHostName().toUtf8() + "\n" +
                                  readFile(QStringLiteral("/etc/machine-id")).trimmed() + "\n" +
                                  readFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed() + "\n";
    const QStringList locks = lockFiles(home, config);
    for (const QString& lock : locks) {
        writeFile(lock, processOne);
    }
    leaveHalfPlacedRun(home);

    QProcess unshare;
    startProgram(unshare, home, config, {}, wrapper);
    ASSERT_TRUE(unshare.waitForStarted());
    // The program, as this namespace sees it: the child of unshare.
    pid_t program = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray children =
                readFile(QStringLiteral("/proc/%1/task/%1/children").arg(unshare.processId())).trimmed();
            program = pid_t(children.split(' ').value(0).toInt());
            return (program > 0 && catchesSigterm(program)) || unshare.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_EQ(unshare.state(), QProcess::Running);
    const QByteArray status = readFile(QStringLiteral("/proc/%1/status").arg(program));
    EXPECT_TRUE(status.contains(QByteArray("NSpid:\t") + QByteArray::number(program) + "\t1\n"))
        << status.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return windowWasUp(home, config);
        },
        120000));
    ASSERT_TRUE(terminate(unshare, program));
    EXPECT_EQ(unshare.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(unshare.exitCode(), 0);
    EXPECT_TRUE(runPutBack(home));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/LastProj.tmp")));
    for (const QString& lock : locks) {
        EXPECT_FALSE(QFileInfo::exists(lock)) << lock.toStdString();
    }
}

// A lock another program holds: the start waits for it once, goes on without what it guards, and
// names the file once, with its holder. A folder with files in a lock's place is named too: the
// update it guards is not put back, and nothing in it is touched.
TEST(ProgramStart, ALiveLockOrAFolderInItsPlaceIsNamedOnce)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/qm")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/data")));
    const QString programStoreLock = config + QStringLiteral("/qm/QM_DB_qm.cfg");
    LockHolder held(programStoreLock);
    ASSERT_TRUE(held.holding());
    const QString updateLock = home + QStringLiteral("/.update.lock");
    writeFile(updateLock + QStringLiteral("/kept"), "kept");
    leaveHalfPlacedRun(home);

    QProcess lantu;
    startProgram(lantu, home, config);
    ASSERT_TRUE(lantu.waitForStarted());
    const QString errorLog = config + QStringLiteral("/qm/lantu/error.log");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Gbk::decode(readFile(errorLog)).contains(QStringLiteral(".update.lock")) ||
                   lantu.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_TRUE(terminate(lantu));
    EXPECT_EQ(lantu.exitCode(), 0);
    const QString said = Gbk::decode(readFile(errorLog));
    EXPECT_EQ(said.count(programStoreLock), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("进程号 %1").arg(held.pid()))) << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral(".update.lock")), 1) << said.toStdString();
    EXPECT_EQ(readFile(updateLock + QStringLiteral("/kept")), QByteArray("kept"));
    EXPECT_EQ(readFile(home + QStringLiteral("/data/j.txt")), QByteArray("new j"));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.update/journal")));
}

// Ended by the system as a logout ends it while the player's project is changed (a bet entered
// through the window): the program asks nothing, goes, and keeps the project where a close keeps it.
TEST(ProgramStart, ASigtermWithAChangedProjectEndsTheProgramAndKeepsTheProject)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString clicked = dir.filePath(QStringLiteral("clicked"));
    QProcessEnvironment env = programEnvironment(config);
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LANTU_TEST_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("lantutestinput"));
    // The first outcome of the first match.
    env.insert(QStringLiteral("LANTU_TEST_CLICK"), QStringLiteral("lblChip11"));
    env.insert(QStringLiteral("LANTU_TEST_CLICKED"), clicked);
    QProcess lantu;
    startProgram(lantu, home, config, env);
    ASSERT_TRUE(lantu.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QFileInfo::exists(clicked) || lantu.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_EQ(lantu.state(), QProcess::Running);
    ::kill(pid_t(lantu.processId()), SIGTERM);
    // One request is enough; the bound only keeps a program that missed it from holding the run.
    ASSERT_TRUE(lantu.waitForFinished(60000));
    EXPECT_EQ(lantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lantu.exitCode(), 0);
    TestContext t;
    TChip project;
    ASSERT_TRUE(project.LoadFromIni(home + QStringLiteral("/LastProj.tmp"))) << project.LastError.toStdString();
    EXPECT_EQ(project.Compound, QStringLiteral("0,#,#,#,#,#,#,#,#,#,#,#,#,#"));
}

// A lock that a live program holds for good: the start waits for it only a few seconds at a time,
// and SIGTERM ends a start that waits.
TEST(ProgramStart, ASigtermEndsAStartThatWaitsForALock)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/qm")));
    LockHolder held(config + QStringLiteral("/qm/QM_DB_registry.ini"));
    ASSERT_TRUE(held.holding());
    QProcess lantu;
    startProgram(lantu, home, config);
    ASSERT_TRUE(lantu.waitForStarted());
    // Once the program catches SIGTERM (the system's record of the process says so), before its first
    // look at the settings registry.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return lantu.state() == QProcess::NotRunning || catchesSigterm(pid_t(lantu.processId()));
        },
        120000));
    ASSERT_EQ(lantu.state(), QProcess::Running);
    ::kill(pid_t(lantu.processId()), SIGTERM);
    ASSERT_TRUE(lantu.waitForFinished(120000));
    EXPECT_EQ(lantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lantu.exitCode(), 0);
}
