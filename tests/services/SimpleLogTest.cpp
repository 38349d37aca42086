#include "services/SimpleLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "LockHolder.h"
#include "engine/base/Gbk.h"
#include "services/LogHost.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

    class FakeHost : public LogHost
    {
    public:
        QDateTime now() const override
        {
            std::lock_guard guard(m_lock);
            return m_now;
        }
        void setNow(const QDateTime& time)
        {
            std::lock_guard guard(m_lock);
            m_now = time;
        }
        void advance(int seconds)
        {
            std::lock_guard guard(m_lock);
            m_now = m_now.addSecs(seconds);
        }
        QString computerName() const override
        {
            return QStringLiteral("PC-01");
        }
        QString userName() const override
        {
            return QStringLiteral("张三");
        }
        qint64 processId() const override
        {
            return 4321;
        }
        qint64 threadId() const override
        {
            return 77;
        }
        QString moduleName() const override
        {
            return QStringLiteral("lantu");
        }

    private:
        mutable std::mutex m_lock;
        QDateTime m_now{QDate(2024, 3, 5), QTime(7, 8, 9, 45)};
    };

    class SimpleLogTest : public ::testing::Test
    {
    protected:
        QString path(const QString& name) const
        {
            return m_dir.path() + u'/' + name;
        }
        QStringList filesIn(const QString& folder) const
        {
            return QDir(folder).entryList(QDir::Files, QDir::Name);
        }

        QTemporaryDir m_dir;
        std::shared_ptr<FakeHost> m_host = std::make_shared<FakeHost>();
        TSimpleLog m_log{m_host};
    };

    TEST_F(SimpleLogTest, LineCarriesThePrefixesOfItsFlagsInOrder)
    {
        struct Case
        {
            uint8_t flags;
            int level;
            QString separator;
            QDateTime time;
            QString expected;
        };
        const QDateTime march{QDate(2024, 3, 5), QTime(7, 8, 9, 45)};
        const QDateTime newYear{QDate(987, 12, 31), QTime(23, 59, 59, 7)};
        const std::vector<Case> cases = {
            {127, 0, " | ", march, "05-03-2024 07:08:09:045 | Error | PC-01 | 张三 | 4321 | 77 | lantu | 消息 ok\r\n"},
            {127, 7, " | ", march, "05-03-2024 07:08:09:045 |  | PC-01 | 张三 | 4321 | 77 | lantu | 消息 ok\r\n"},
            {127, -1, " | ", newYear, "31-12-0987 23:59:59:007 |  | PC-01 | 张三 | 4321 | 77 | lantu | 消息 ok\r\n"},
            {0, 3, " | ", march, "消息 ok\r\n"},
            {TLogInstance::FlagLevel, 1, "\t", march, "Warning\t消息 ok\r\n"},
            {TLogInstance::FlagLevel | TLogInstance::FlagModule, 2, " | ", march, "Hint | lantu | 消息 ok\r\n"},
            {TLogInstance::FlagUser | TLogInstance::FlagThreadId, 3, ";", march, "张三;77;消息 ok\r\n"},
            {TLogInstance::FlagTime | TLogInstance::FlagProcessId,
             3,
             " ",
             march,
             "05-03-2024 07:08:09:045 4321 消息 ok\r\n"},
        };
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expected.toStdString());
            const QString name = QStringLiteral("log%1").arg(n++);
            m_host->setNow(c.time);
            m_log.RegisterLog(name, path(name + ".log"), c.separator, c.flags, 0, 10000);
            QString error;
            ASSERT_TRUE(m_log.Write(name, QStringLiteral("消息 ok"), c.level, &error)) << error.toStdString();
            EXPECT_EQ(readFile(path(name + ".log")), Gbk::encode(c.expected));
        }
    }

    TEST_F(SimpleLogTest, LinesAreAppendedAndFoldersMade)
    {
        const QString file = path("a/b/info.log");
        writeFile(file, "old\r\n");
        m_log.RegisterLog("info", file, " | ", TLogInstance::FlagLevel, 0, 10000);
        ASSERT_TRUE(m_log.WriteInfo("info", "one"));
        ASSERT_TRUE(m_log.Write("info", "two", TSimpleLog::LevelError));
        EXPECT_EQ(readFile(file), QByteArray("old\r\nInfo | one\r\nError | two\r\n"));

        const QString fresh = path("x/y/z/error.log");
        m_log.RegisterLog("error", fresh, " | ", 0, 0, 10000);
        ASSERT_TRUE(m_log.WriteInfo("error", "first"));
        EXPECT_EQ(readFile(fresh), QByteArray("first\r\n"));
    }

    TEST_F(SimpleLogTest, UnregisteredLogIsAnErrorAndWritesNothing)
    {
        m_log.RegisterLog("info", path("info.log"), " | ", 127, 0, 10000);
        QString error;
        EXPECT_FALSE(m_log.Write("Info", "x", 3, &error));
        EXPECT_EQ(error, QStringLiteral("Log \"Info\" is not registered"));
        EXPECT_FALSE(m_log.WriteInfo("nope", "x"));
        EXPECT_TRUE(filesIn(m_dir.path()).isEmpty());
    }

    TEST_F(SimpleLogTest, FileErrorsComeBackAsFalse)
    {
        writeFile(path("blocker"), "a file where a folder should be");
        m_log.RegisterLog("error", path("blocker/error.log"), " | ", 127, 0, 10000);
        QString error;
        EXPECT_FALSE(m_log.Write("error", "x", 0, &error));
        EXPECT_FALSE(error.isEmpty());
    }

    TEST_F(SimpleLogTest, RotatesOnlyPastTheLimit)
    {
        struct Case
        {
            qsizetype existing;
            bool rotates;
        };
        for (const Case c : {Case{1024, false}, Case{1025, true}, Case{0, false}}) {
            SCOPED_TRACE(c.existing);
            QTemporaryDir dir;
            const QString file = dir.path() + "/error.log";
            const QByteArray before(c.existing, 'x');
            writeFile(file, before);
            TSimpleLog log(m_host);
            log.RegisterLog("error", file, " | ", 0, 0, 1);
            ASSERT_TRUE(log.WriteInfo("error", "line"));
            const QString rotated = dir.path() + "/error_20240305T070809.log";
            if (c.rotates) {
                EXPECT_EQ(readFile(rotated), before);
                EXPECT_EQ(readFile(file), QByteArray("line\r\n"));
            } else {
                EXPECT_FALSE(QFile::exists(rotated));
                EXPECT_EQ(readFile(file), before + "line\r\n");
            }
        }
    }

    TEST_F(SimpleLogTest, NoLimitNeverRotates)
    {
        const QString file = path("info.log");
        writeFile(file, QByteArray(5000, 'x'));
        m_log.RegisterLog("info", file, " | ", 0, 0, 0);
        ASSERT_TRUE(m_log.WriteInfo("info", "line"));
        EXPECT_EQ(filesIn(m_dir.path()), QStringList{"info.log"});
    }

    TEST_F(SimpleLogTest, KeptFilesLimitTheRotatedFiles)
    {
        struct Case
        {
            int kept;
            QStringList remaining;
        };
        const std::vector<Case> cases = {
            {2, {"error.log", "error_20240305T070813.log", "error_20240305T070814.log"}},
            {0,
             {"error.log",
              "error_20240305T070811.log",
              "error_20240305T070812.log",
              "error_20240305T070813.log",
              "error_20240305T070814.log"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kept);
            QTemporaryDir dir;
            auto host = std::make_shared<FakeHost>();
            TSimpleLog log(host);
            log.RegisterLog("error", dir.path() + "/error.log", " | ", 0, c.kept, 1);
            // Another log's rotated files in the same folder are never touched.
            writeFile(dir.path() + "/info_20000101T000000.log", "other");
            for (int i = 0; i < 5; ++i) {
                host->advance(1);
                ASSERT_TRUE(log.WriteInfo("error", QString(1100, QChar(u'a' + i))));
            }
            QStringList remaining = c.remaining;
            remaining.append("info_20000101T000000.log");
            EXPECT_EQ(filesIn(dir.path()), remaining);
            // The newest line is in the live file, the one before it in the newest rotated file.
            EXPECT_EQ(readFile(dir.path() + "/error.log"), QByteArray(1100, 'e') + "\r\n");
            EXPECT_EQ(readFile(dir.path() + "/error_20240305T070814.log"), QByteArray(1100, 'd') + "\r\n");
        }
    }

    TEST_F(SimpleLogTest, RotationsWithinOneSecondKeepEveryFile)
    {
        m_log.RegisterLog("info", path("info.log"), " | ", 0, 0, 1);
        for (char c : {'a', 'b', 'c', 'd'}) {
            ASSERT_TRUE(m_log.WriteInfo("info", QString(1100, QChar(c))));
        }
        EXPECT_EQ(filesIn(m_dir.path()),
                  (QStringList{"info.log",
                               "info_20240305T070809.log",
                               "info_20240305T070809_001.log",
                               "info_20240305T070809_002.log"}));
        EXPECT_EQ(readFile(path("info_20240305T070809.log")), QByteArray(1100, 'a') + "\r\n");
        EXPECT_EQ(readFile(path("info_20240305T070809_002.log")), QByteArray(1100, 'c') + "\r\n");
    }

    TEST_F(SimpleLogTest, ReRegisteringMovesTheLogAndKeepsItsSettings)
    {
        TLogInstance* first = m_log.RegisterLog("info", path("old/info.log"), " | ", TLogInstance::FlagLevel, 3, 10);
        TLogInstance* again = m_log.RegisterLog("info", path("new/info.log"), "#", 0, 0, 0);
        EXPECT_EQ(first, again);
        EXPECT_EQ(again->FileName(), path("new/info.log"));
        EXPECT_EQ(again->Separator(), QStringLiteral(" | "));
        EXPECT_EQ(again->Flags(), TLogInstance::FlagLevel);
        EXPECT_EQ(again->KeptFiles(), 3);
        EXPECT_EQ(again->MaxSizeKB(), 10);
        ASSERT_TRUE(m_log.WriteInfo("info", "moved"));
        EXPECT_EQ(readFile(path("new/info.log")), QByteArray("Info | moved\r\n"));
        EXPECT_FALSE(QFile::exists(path("old/info.log")));
    }

    TEST_F(SimpleLogTest, ConcurrentWritersKeepWholeLinesInEveryLockMode)
    {
        for (uint8_t mode : {TSimpleLog::LockNone, TSimpleLog::LockInProcess, TSimpleLog::LockSystemWide}) {
            SCOPED_TRACE(int(mode));
            QTemporaryDir dir;
            TSimpleLog log(m_host);
            log.SetLockMode(mode);
            log.RegisterLog("info", dir.path() + "/info.log", " | ", TLogInstance::AllFlags, 0, 10000);
            constexpr int Threads = 4;
            constexpr int Lines = 100;
            std::atomic<int> failures{0};
            std::vector<std::thread> workers;
            for (int t = 0; t < Threads; ++t) {
                workers.emplace_back([&, t] {
                    for (int i = 0; i < Lines; ++i) {
                        if (!log.WriteInfo(
                                "info", QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(QString(200, u'z')))) {
                            ++failures;
                        }
                    }
                });
            }
            for (auto& w : workers) {
                w.join();
            }
            EXPECT_EQ(failures.load(), 0);
            const QStringList lines = Gbk::decodeLines(readFile(dir.path() + "/info.log"));
            ASSERT_EQ(lines.size(), Threads * Lines);
            for (const QString& line : lines) {
                ASSERT_TRUE(line.startsWith("05-03-2024 07:08:09:045 | Info | PC-01 | ")) << line.toStdString();
                ASSERT_TRUE(line.endsWith(QString(200, u'z'))) << line.toStdString();
            }
        }
    }

    TEST_F(SimpleLogTest, SystemWideModeWaitsForTheLockFile)
    {
        m_log.SetLockMode(TSimpleLog::LockSystemWide);
        m_log.RegisterLog("error", path("error.log"), " | ", 0, 0, 10000);
        // Another process writing the same log holds its lock file.
        auto other = std::make_unique<LockHolder>(path("CSL_MUTEX_error.log"));
        ASSERT_TRUE(other->holding());
        auto pending = std::async(std::launch::async, [&] {
            return m_log.WriteInfo("error", "after");
        });
        EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        EXPECT_FALSE(QFile::exists(path("error.log")));
        other.reset();
        EXPECT_TRUE(pending.get());
        EXPECT_EQ(readFile(path("error.log")), QByteArray("after\r\n"));
        EXPECT_FALSE(QFile::exists(path("CSL_MUTEX_error.log")));

        // A lock file that names a live process (this one) which does not lock it is no lock.
        writeFile(path("CSL_MUTEX_error.log"), QByteArray::number(::getpid()) + "\nlantu\n");
        auto next = std::async(std::launch::async, [&] {
            return m_log.WriteInfo("error", "next");
        });
        ASSERT_EQ(next.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_TRUE(next.get());
        EXPECT_EQ(readFile(path("error.log")), QByteArray("after\r\nnext\r\n"));
    }

    TEST(StandardLogs, ThreeLogsInTheDataFolderOfTheContext)
    {
        TestContext tc;
        TSimpleLog& log = GetSimpleLog();
        EXPECT_EQ(&log, &GetSimpleLog());
        EXPECT_EQ(&log, tc.ctx().part<TSimpleLog>());

        const QString data = tc.folder() + "/config/qm/lantu";
        RegisterStandardLogs(data);
        for (const char* name : {"info", "stack", "error"}) {
            SCOPED_TRACE(name);
            TLogInstance* instance = log.Find(QString::fromLatin1(name));
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->FileName(), data + u'/' + QString::fromLatin1(name) + ".log");
            EXPECT_EQ(instance->Separator(), QStringLiteral(" | "));
            EXPECT_EQ(instance->Flags(), 127);
            EXPECT_EQ(instance->KeptFiles(), 0);
            EXPECT_EQ(instance->MaxSizeKB(), 10000);
        }
        ASSERT_TRUE(log.WriteInfo("error", "下载失败"));
        const QString line = Gbk::decode(readFile(data + "/error.log"));
        const QStringList fields = line.split(QStringLiteral(" | "));
        ASSERT_EQ(fields.size(), 8);
        EXPECT_EQ(fields[1], QStringLiteral("Info"));
        EXPECT_EQ(fields[2], QSysInfo::machineHostName());
        EXPECT_EQ(fields[4], QString::number(QCoreApplication::applicationPid()));
        EXPECT_EQ(fields[7], QStringLiteral("下载失败\r\n"));
    }

    TEST(DefaultHost, FactsOfThisProcess)
    {
        const LogHost host;
        EXPECT_FALSE(host.userName().isEmpty());
        EXPECT_FALSE(host.computerName().isEmpty());
        EXPECT_EQ(host.processId(), QCoreApplication::applicationPid());
        EXPECT_EQ(host.moduleName(), QStringLiteral("test_services"));
        qint64 other = 0;
        std::thread([&] {
            other = host.threadId();
        }).join();
        EXPECT_NE(other, host.threadId());
        EXPECT_EQ(host.threadId(), qint64(::gettid()));
    }

} // namespace
