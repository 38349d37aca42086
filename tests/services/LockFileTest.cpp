#include "services/LockFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <atomic>
#include <barrier>
#include <functional>
#include <future>
#include <random>
#include <thread>
#include <vector>

#include "LockHolder.h"
#include "TestContext.h"
#include "engine/base/Startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

    using Result = TLockFile::Result;
    using namespace std::chrono_literals;

    // Far longer than any wait the lock does on its own: a take that comes back before it did not wait.
    constexpr auto Forever = std::chrono::milliseconds(10 * 60 * 1000);
    // What a test gives a take that must not wait, or a wait that must run its course, to show it.
    constexpr auto Bound = 60s;

    class LockFileTest : public ::testing::Test
    {
    protected:
        QString path() const
        {
            return m_dir.filePath(QStringLiteral("QM_DB_registry.ini"));
        }

        QString other(const char* name) const
        {
            return m_dir.filePath(QString::fromLatin1(name));
        }

        static QByteArray text(pid_t pid, const QString& host)
        {
            return QByteArray::number(qint64(pid)) + "\nlantu\n" + host.toUtf8() + "\n";
        }

        QTemporaryDir m_dir;
    };

    // Whatever is in the lock's place while no live program locks it: taken at once (without a wait),
    // whatever the file says; only the name of what is no lock file goes, never what it leads to.
    TEST_F(LockFileTest, WhatNoLiveProgramLocksIsTakenAtOnce)
    {
        const QString host = QSysInfo::machineHostName();
        const struct
        {
            const char* what;
            std::function<void()> leave;
            // What must stay as it was: a file the place led to.
            std::function<void()> check;
        } cases[] = {
            {"empty",
             [&] {
                 writeFile(path(), QByteArray());
             },
             nullptr},
            {"junk",
             [&] {
                 writeFile(path(), "\x89PNG not a lock\n");
             },
             nullptr},
            {"this process, alive",
             [&] {
                 writeFile(path(), text(::getpid(), host));
             },
             nullptr},
            {"process 1, as Qt writes it",
             [&] {
                 writeFile(path(), text(1, host) + "0123456789abcdef\nboot\n");
             },
             nullptr},
            {"another computer",
             [&] {
                 writeFile(path(), text(::getpid(), QStringLiteral("elsewhere.example")));
             },
             nullptr},
            {"process 0",
             [&] {
                 writeFile(path(), text(0, host));
             },
             nullptr},
            {"a process id too long to read",
             [&] {
                 writeFile(path(), "123456789012345678901234567890\nlantu\n");
             },
             nullptr},
            {"a second name of a file",
             [&] {
                 writeFile(other("kept"), "kept");
                 ASSERT_EQ(::link(QFile::encodeName(other("kept")).constData(), QFile::encodeName(path()).constData()),
                           0);
             },
             [&] {
                 EXPECT_EQ(readFile(other("kept")), QByteArray("kept"));
             }},
            {"a link to a file",
             [&] {
                 writeFile(other("kept"), "kept");
                 ASSERT_TRUE(QFile::link(other("kept"), path()));
             },
             [&] {
                 EXPECT_EQ(readFile(other("kept")), QByteArray("kept"));
             }},
            {"a dangling link",
             [&] {
                 ASSERT_TRUE(QFile::link(other("gone"), path()));
             },
             nullptr},
            {"a pipe",
             [&] {
                 ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0644), 0);
             },
             nullptr},
            {"a link to a pipe",
             [&] {
                 ASSERT_EQ(::mkfifo(QFile::encodeName(other("pipe")).constData(), 0644), 0);
                 ASSERT_TRUE(QFile::link(other("pipe"), path()));
             },
             [&] {
                 struct stat st = {};
                 ASSERT_EQ(::lstat(QFile::encodeName(other("pipe")).constData(), &st), 0);
                 EXPECT_TRUE(S_ISFIFO(st.st_mode));
             }},
            {"a link to /dev/zero",
             [&] {
                 ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path()));
             },
             [&] {
                 EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/zero")).exists());
             }},
            {"an empty folder",
             [&] {
                 ASSERT_TRUE(QDir().mkdir(path()));
             },
             nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_NO_FATAL_FAILURE(c.leave());
            TLockFile lock(path());
            QString error;
            EXPECT_EQ(lock.take(0ms, &error), Result::Held) << error.toStdString();
            ASSERT_TRUE(lock.isHeld());
            // The program's own file now, naming it; a second taker finds it held and names it.
            EXPECT_TRUE(QFileInfo(path()).isFile() && !QFileInfo(path()).isSymLink());
            EXPECT_TRUE(readFile(path()).startsWith(QByteArray::number(qint64(::getpid())) + '\n'));
            TLockFile second(path());
            EXPECT_EQ(second.take(0ms, &error), Result::Busy);
            EXPECT_EQ(error.count(path()), 1) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("进程号 %1）").arg(::getpid()))) << error.toStdString();
            if (c.check) {
                c.check();
            }
            lock.release();
            EXPECT_FALSE(QFileInfo::exists(path()) || QFileInfo(path()).isSymLink());
            QFile::remove(other("kept"));
            QFile::remove(other("pipe"));
        }
    }

    // A live program's lock is refused and named once, with its holder; a wait that gave up is not
    // waited again until the lock has been taken. A second name of the live lock keeps it.
    TEST_F(LockFileTest, ALiveHolderIsRefusedAndNamedOnce)
    {
        LockHolder holder(path());
        ASSERT_TRUE(holder.holding());
        const QByteArray said = readFile(path());
        const QString expected = TLockFile::busyText(path(), QStringLiteral("进程号 %1").arg(holder.pid()));
        TLockFile lock(path());
        QString error;
        EXPECT_EQ(lock.take(300ms, &error), Result::Busy);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(error.count(path()), 1);
        EXPECT_EQ(readFile(path()), said);

        auto again = std::async(std::launch::async, [&] {
            QString why;
            const Result result = lock.take(Forever, &why);
            return std::make_pair(result, why);
        });
        ASSERT_EQ(again.wait_for(Bound), std::future_status::ready);
        EXPECT_EQ(again.get(), std::make_pair(Result::Busy, expected));

        ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(other("second")).constData()), 0);
        EXPECT_EQ(lock.take(0ms, &error), Result::Busy);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(readFile(path()), said);
        QFile::remove(other("second"));

        holder.stop();
        EXPECT_EQ(lock.take(0ms, &error), Result::Held) << error.toStdString();
        lock.release();
        // Taken once, the lock is waited for again: its holder goes during the wait.
        LockHolder next(path());
        ASSERT_TRUE(next.holding());
        auto waited = std::async(std::launch::async, [&] {
            return lock.take(Forever);
        });
        EXPECT_EQ(waited.wait_for(300ms), std::future_status::timeout);
        next.stop();
        ASSERT_EQ(waited.wait_for(Bound), std::future_status::ready);
        EXPECT_EQ(waited.get(), Result::Held);
    }

    // A folder with files in the lock's place is named, never emptied, and nothing waits for it.
    TEST_F(LockFileTest, AFolderWithFilesIsNamedNotEmptied)
    {
        writeFile(path() + QStringLiteral("/kept"), "kept");
        TLockFile lock(path());
        QString error;
        EXPECT_EQ(lock.take(Forever, &error), Result::Failed);
        EXPECT_EQ(error, QStringLiteral("锁文件的位置被一个文件夹占用：%1").arg(path()));
        EXPECT_EQ(readFile(path() + QStringLiteral("/kept")), QByteArray("kept"));
    }

    // A request to go ends the waits of the start; after the start a wait runs its course.
    TEST_F(LockFileTest, ARequestToGoEndsOnlyTheWaitsOfTheStart)
    {
        LockHolder holder(path());
        ASSERT_TRUE(holder.holding());
        TLockFile lock(path());
        SetProgramStarting(true);
        RequestProgramQuit();
        auto cut = std::async(std::launch::async, [&] {
            return lock.take(Forever);
        });
        ASSERT_EQ(cut.wait_for(Bound), std::future_status::ready);
        EXPECT_EQ(cut.get(), Result::Busy);

        SetProgramStarting(false);
        auto waited = std::async(std::launch::async, [&] {
            return lock.take(Forever);
        });
        EXPECT_EQ(waited.wait_for(300ms), std::future_status::timeout);
        holder.stop();
        ASSERT_EQ(waited.wait_for(Bound), std::future_status::ready);
        EXPECT_EQ(waited.get(), Result::Held);
    }

    // Takers that race over one place (each with its own open file, as separate programs have) never
    // hold the lock together, also while they clear what is no lock or remove their files on the way out.
    TEST_F(LockFileTest, RacingTakersNeverHoldOneLockTogether)
    {
        const struct
        {
            const char* what;
            std::function<void()> leave;
        } places[] = {
            {"an empty file",
             [&] {
                 writeFile(path(), QByteArray());
             }},
            {"a link",
             [&] {
                 QFile::link(other("gone"), path());
             }},
            {"an empty folder",
             [&] {
                 QDir().mkdir(path());
             }},
        };
        constexpr int Rounds = 500;
        constexpr int Takers = 4;
        constexpr int Tries = 5;
        for (const auto& place : places) {
            SCOPED_TRACE(place.what);
            std::atomic<int> owners{0};
            std::atomic<int> most{0};
            std::atomic<int> taken{0};
            std::atomic<int> awake{0};
            std::atomic<int> spun{0};
            bool stop = false;
            // The takers start each round together, once the place is set; this thread waits for
            // them at its end.
            std::barrier round(Takers + 1);
            std::vector<std::thread> takers;
            for (int n = 0; n < Takers; ++n) {
                takers.emplace_back([&, n] {
                    std::minstd_rand jitter(n + 1);
                    for (;;) {
                        round.arrive_and_wait();
                        if (stop) {
                            return;
                        }
                        // All awake before any begins: a woken thread would otherwise be done before
                        // the next one wakes.
                        ++awake;
                        while (awake.load() % Takers != 0) {
                            std::this_thread::yield();
                        }
                        for (int i = 0; i < Tries; ++i) {
                            // Starts a few microseconds apart, differently each time: the steps of
                            // one taker fall between those of another.
                            for (int spin = int(jitter()) % 4000; spin > 0; --spin) {
                                spun.fetch_add(1, std::memory_order_relaxed);
                            }
                            TLockFile lock(path());
                            if (lock.take(0ms) != Result::Held) {
                                continue;
                            }
                            ++taken;
                            const int now = ++owners;
                            int seen = most.load();
                            while (now > seen && !most.compare_exchange_weak(seen, now)) {
                            }
                            // Long enough for the others to open the file, and for one to make a new one.
                            std::this_thread::sleep_for(100us);
                            --owners;
                        }
                        round.arrive_and_wait();
                    }
                });
            }
            int together = 0;
            int roundsWithoutOwner = 0;
            for (int n = 0; n < Rounds; ++n) {
                place.leave();
                most = 0;
                taken = 0;
                round.arrive_and_wait();
                round.arrive_and_wait();
                together += most.load() > 1 ? 1 : 0;
                roundsWithoutOwner += taken.load() == 0 ? 1 : 0;
                QFile::remove(path());
                QDir().rmdir(path());
            }
            stop = true;
            round.arrive_and_wait();
            for (std::thread& t : takers) {
                t.join();
            }
            EXPECT_EQ(together, 0);
            EXPECT_EQ(roundsWithoutOwner, 0);
        }
    }

} // namespace
