#include "services/LockFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

    using LockFiles::Result;

    class LockFileTest : public ::testing::Test
    {
    protected:
        QString path() const
        {
            return m_dir.filePath(QStringLiteral("QM_DB_registry.ini"));
        }

        void write(const QByteArray& bytes, bool old)
        {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            if (old) {
                ASSERT_TRUE(
                    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            }
        }

        QTemporaryDir m_dir;
    };

    // What a program killed while making its lock file leaves, or anything else in the file's place:
    // it names no live program, and the lock is taken over (a fresh one after the grace, in which a
    // live owner would have named itself).
    TEST_F(LockFileTest, ALockFileThatNamesNoLiveProgramIsTakenOver)
    {
        const struct
        {
            const char* what;
            std::function<void()> leave;
        } cases[] = {
            {"empty",
             [&] {
                 write({}, true);
             }},
            {"empty, just made",
             [&] {
                 write({}, false);
             }},
            {"junk",
             [&] {
                 write("\x89PNG not a lock\n", true);
             }},
            {"a process id that has ended",
             [&] {
                 write("2147480000\nlantu\n", true);
             }},
            {"an empty folder",
             [&] {
                 ASSERT_TRUE(QDir().mkdir(path()));
             }},
            {"a dangling link",
             [&] {
                 ASSERT_TRUE(QFile::link(m_dir.filePath("gone"), path()));
             }},
            {"a link to a file",
             [&] {
                 QFile target(m_dir.filePath("target"));
                 ASSERT_TRUE(target.open(QIODevice::WriteOnly));
                 ASSERT_TRUE(QFile::link(target.fileName(), path()));
             }},
        };
        for (const auto& c : cases) {
            c.leave();
            QLockFile lock(path());
            lock.setStaleLockTime(0);
            QString error;
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(LockFiles::take(lock, std::chrono::milliseconds(0), &error), Result::Held)
                << c.what << error.toStdString();
            EXPECT_TRUE(lock.isLocked()) << c.what;
            // The file is the program's own now: a second taker finds it held.
            QLockFile second(path());
            second.setStaleLockTime(0);
            EXPECT_EQ(LockFiles::take(second, std::chrono::milliseconds(0), &error), Result::Busy) << c.what;
            EXPECT_TRUE(error.contains(path())) << error.toStdString();
            lock.unlock();
            EXPECT_FALSE(QFile::exists(path())) << c.what;
            EXPECT_TRUE(QFile::exists(m_dir.path())) << c.what;
            EXPECT_LT(clock.elapsed(), 60000) << c.what;
        }
    }

    // A live program's lock is waited for as long as the caller says, and then named; a folder with
    // files in the lock's place is named, never emptied.
    TEST_F(LockFileTest, ALiveLockOrAFullFolderRefusesAndNamesTheFile)
    {
        {
            QLockFile other(path());
            ASSERT_TRUE(other.tryLock(0));
            QLockFile lock(path());
            lock.setStaleLockTime(0);
            QString error;
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(LockFiles::take(lock, std::chrono::milliseconds(300), &error), Result::Busy);
            EXPECT_GE(clock.elapsed(), 300);
            EXPECT_EQ(error, LockFiles::busyText(path()));
            EXPECT_TRUE(QFile::exists(path()));
            other.unlock();
            EXPECT_EQ(LockFiles::take(lock, std::chrono::milliseconds(0), &error), Result::Held);
        }
        ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/kept")));
        QLockFile lock(path());
        QString error;
        EXPECT_EQ(LockFiles::take(lock, std::chrono::seconds(10), &error), Result::Failed);
        EXPECT_TRUE(error.contains(path())) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path() + QStringLiteral("/kept")));
    }

} // namespace
