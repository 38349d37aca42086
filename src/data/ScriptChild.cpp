#include "data/ScriptChild.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "data/Database.h"
#include "data/EngineMemory.h"
#include "data/LotterySchema.h"
#include "data/ScriptRun.h"
#include "data/ScriptWire.h"

#include <poll.h>
#include <sqlcipher/sqlite3.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

    using ChildStop = TScriptRun::Stop;

    // The progress handler runs every so many virtual-machine steps: often enough that the memory
    // is seen within a fraction of a second also when each step works on values of a megabyte,
    // seldom enough to cost a few percent of a run of small steps.
    constexpr int StepsPerCheck = 100;

    // Room for what is no engine memory: the batch of lines being run, the texts of the replies.
    constexpr int64_t OwnRoomBytes = int64_t(16) << 20;

    bool readFully(int fd, char* to, size_t n)
    {
        while (n > 0) {
            const ssize_t got = ::read(fd, to, n);
            if (got > 0) {
                to += got;
                n -= size_t(got);
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                return false;
            }
        }
        return true;
    }

    bool writeFully(int fd, const QByteArray& bytes)
    {
        const char* from = bytes.constData();
        size_t n = size_t(bytes.size());
        while (n > 0) {
            const ssize_t put = ::send(fd, from, n, MSG_NOSIGNAL);
            if (put > 0) {
                from += put;
                n -= size_t(put);
            } else if (put < 0 && errno == EINTR) {
                continue;
            } else {
                return false;
            }
        }
        return true;
    }

    bool readFrame(QByteArray& payload)
    {
        QByteArray head(4, Qt::Uninitialized);
        if (!readFully(ScriptWire::SocketFd, head.data(), 4)) {
            return false;
        }
        const qint64 n = ScriptWire::frameLength(head);
        if (n < 0) {
            return false;
        }
        payload.resize(n);
        return readFully(ScriptWire::SocketFd, payload.data(), size_t(n));
    }

    // The program's end of the socket closes when it ends, however it ends: then nothing of the run
    // may stay, whatever the engine is doing.
    void endWithTheProgram()
    {
        std::thread([] {
            pollfd p{ScriptWire::SocketFd, POLLRDHUP, 0};
            for (;;) {
                if (::poll(&p, 1, -1) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) {
                    ::_exit(3);
                }
            }
        }).detach();
    }

    int64_t addressSpaceBytes()
    {
        FILE* f = std::fopen("/proc/self/statm", "r");
        if (!f) {
            return -1;
        }
        long long pages = -1;
        const int n = std::fscanf(f, "%lld", &pages);
        std::fclose(f);
        return n == 1 ? pages * ::sysconf(_SC_PAGESIZE) : -1;
    }

    // Test-only functions, named only when the program says so, never for a downloaded script: a
    // crash of the engine, and memory taken beside the engine's counting.
    void testAbort(sqlite3_context*, int, sqlite3_value**)
    {
        std::abort();
    }

    // Kept for the rest of the process, where the compiler cannot take the memory away unused.
    void* volatile g_held = nullptr;

    void testHold(sqlite3_context* context, int, sqlite3_value** argv)
    {
        const sqlite3_int64 bytes = sqlite3_value_int64(argv[0]);
        void* p = bytes > 0 ? std::malloc(size_t(bytes)) : nullptr;
        if (!p) {
            sqlite3_result_error_nomem(context);
            return;
        }
        // Touched, so that the pages are really used.
        std::memset(p, 1, size_t(bytes));
        g_held = p;
        sqlite3_result_int64(context, bytes);
    }

    class TChildRun
    {
    public:
        explicit TChildRun(ScriptWire::SharedPage* page)
            : m_page(page)
        {
        }

        QByteArray open(QDataStream& in)
        {
            QString fileName;
            QString key;
            QStringList tables;
            QStringList functions;
            qint32 maxValueBytes = 0;
            qint64 maxGrowthBytes = 0;
            qint64 diskRoomBytes = 0;
            bool testFunctions = false;
            in >> fileName >> key >> tables >> functions >> maxValueBytes >> m_maxSteps >> maxGrowthBytes >>
                diskRoomBytes >> m_maxMemoryBytes >> testFunctions;
            const auto failed = [this](const QString& why) {
                m_db.close();
                return ScriptWire::message(ScriptWire::Kind::Opened, false, why, false);
            };
            if (in.status() != QDataStream::Ok) {
                return failed(QStringLiteral("脚本进程收到的数据不完整"));
            }
            const bool opened = m_db.open(fileName, key);
            key.fill(u'\0');
            if (!opened) {
                return failed(m_db.lastError());
            }
            sqlite3* db = m_db.handle();
            sqlite3_limit(db, SQLITE_LIMIT_LENGTH, maxValueBytes);
            sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, maxValueBytes);
            // The growth bound: the pages the file has now and as many again as the bound allows.
            Statement pages = m_db.prepare(QStringLiteral("PRAGMA page_count"));
            const int64_t pageCount = pages.next() ? pages.int64(0) : 0;
            pages = m_db.prepare(QStringLiteral("PRAGMA page_size"));
            const int64_t pageSize = pages.next() ? pages.int64(0) : 0;
            pages = Statement();
            m_growthByDisk = diskRoomBytes >= 0 && diskRoomBytes < maxGrowthBytes;
            const int64_t growth = m_growthByDisk ? diskRoomBytes : maxGrowthBytes;
            if (pageSize <= 0 ||
                !m_db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pageCount + growth / pageSize)) ||
                !m_db.beginTransaction()) {
                return failed(m_db.lastError());
            }
            if (testFunctions) {
                sqlite3_create_function(db, "lantu_test_abort", 0, SQLITE_UTF8, nullptr, testAbort, nullptr, nullptr);
                sqlite3_create_function(db, "lantu_test_hold", 1, SQLITE_UTF8, nullptr, testHold, nullptr, nullptr);
                functions << QStringLiteral("lantu_test_abort") << QStringLiteral("lantu_test_hold");
            }
            m_db.restrictToTables(tables, functions);
            // The soft limit makes the engine give back cached pages before the bound is reached;
            // the hard limit refuses what one step would take far beyond it.
            m_memoryAtBegin = sqlite3_memory_used();
            sqlite3_soft_heap_limit64(m_memoryAtBegin + m_maxMemoryBytes);
            EngineMemory::setHardLimit(EngineMemory::used() + m_maxMemoryBytes + m_maxMemoryBytes / 4);
            sqlite3_int64 current = 0;
            sqlite3_int64 peak = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &peak, 1);
            // What the process really takes, the allocator's own share and everything beside the
            // engine included: an allocation beyond it fails, and the engine stops for lack of
            // memory. (A sanitizer reserves terabytes of address space; there the program watches
            // what is resident instead.)
            if (const int64_t now = addressSpaceBytes(); now > 0 && !ScriptWire::Sanitized) {
                const rlimit bound{rlim_t(now + m_maxMemoryBytes + OwnRoomBytes),
                                   rlim_t(now + m_maxMemoryBytes + OwnRoomBytes)};
                ::setrlimit(RLIMIT_AS, &bound);
            }
            sqlite3_progress_handler(db, StepsPerCheck, &TChildRun::onProgress, this);
            return ScriptWire::message(ScriptWire::Kind::Opened, true, QString(), m_growthByDisk);
        }

        QByteArray run(QDataStream& in)
        {
            QList<quint32> numbers;
            QStringList lines;
            in >> numbers >> lines;
            qint32 ran = 0;
            if (in.status() != QDataStream::Ok || numbers.size() != lines.size()) {
                m_stop = ChildStop::Failed;
                m_lineError = QStringLiteral("脚本进程收到的数据不完整");
            }
            for (qsizetype i = 0; i < lines.size() && m_stop == ChildStop::None; ++i) {
                m_page->line.store(numbers[i], std::memory_order_relaxed);
                if (runLine(lines[i])) {
                    ++ran;
                } else if (m_stop != ChildStop::None) {
                    m_stopLine = numbers[i];
                }
            }
            sqlite3_int64 current = 0;
            sqlite3_int64 peak = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &peak, 0);
            return ScriptWire::message(ScriptWire::Kind::Ran,
                                       ran,
                                       qint32(m_stop),
                                       m_stopLine,
                                       m_refusedFunction,
                                       m_lineError,
                                       qint64(peak - m_memoryAtBegin));
        }

        QByteArray commit(QDataStream& in)
        {
            QString runMark;
            in >> runMark;
            sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
            m_db.clearRestriction();
            EngineMemory::setHardLimit(0);
            const auto failed = [this] {
                const QString why = m_db.lastError();
                m_db.rollback();
                return ScriptWire::message(ScriptWire::Kind::Committed, false, why);
            };
            if (m_stop != ChildStop::None || in.status() != QDataStream::Ok) {
                m_db.rollback();
                return ScriptWire::message(ScriptWire::Kind::Committed, false, QStringLiteral("脚本没有执行完"));
            }
            if (!runMark.isEmpty() &&
                !m_db.exec(QStringLiteral("INSERT INTO %1 (RunID) VALUES (?)").arg(LotterySchema::UpdateRunTable()),
                           {runMark})) {
                return failed();
            }
            if (!m_db.commit()) {
                return failed();
            }
            return ScriptWire::message(ScriptWire::Kind::Committed, true, QString());
        }

    private:
        static int onProgress(void* self)
        {
            auto* run = static_cast<TChildRun*>(self);
            run->m_steps += StepsPerCheck;
            if (run->m_steps > run->m_maxSteps) {
                run->m_stop = ChildStop::OverBudget;
                return 1;
            }
            if (sqlite3_memory_used() - run->m_memoryAtBegin > run->m_maxMemoryBytes) {
                run->m_stop = ChildStop::OutOfMemory;
                return 1;
            }
            return 0;
        }

        // True when the line ran; a line that fails is skipped unless it stops the run.
        bool runLine(const QString& line)
        {
            Statement st = m_db.prepare(line);
            if (st.isValid() && !st.hasError() && st.exec()) {
                return true;
            }
            m_lineError = st.isValid() ? st.errorString() : m_db.lastError();
            if (!m_db.refusedFunction().isEmpty()) {
                m_refusedFunction = m_db.refusedFunction();
                m_stop = ChildStop::FunctionRefused;
                return false;
            }
            const int code = sqlite3_errcode(m_db.handle()) & 0xff;
            if (m_stop == ChildStop::None) {
                switch (code) {
                case SQLITE_TOOBIG:
                    m_stop = ChildStop::ValueTooLarge;
                    break;
                case SQLITE_FULL:
                    m_stop = m_growthByDisk ? ChildStop::DiskFull : ChildStop::DatabaseFull;
                    break;
                case SQLITE_NOMEM:
                    // The hard limit or the address space refused an allocation.
                    m_stop = ChildStop::OutOfMemory;
                    break;
                default:
                    break;
                }
            }
            if (m_stop == ChildStop::None && !m_db.inTransaction()) {
                m_stop = ChildStop::Failed;
            }
            return false;
        }

        ScriptWire::SharedPage* m_page;
        Database m_db;
        qint64 m_maxSteps = 0;
        qint64 m_maxMemoryBytes = 0;
        int64_t m_steps = 0;
        int64_t m_memoryAtBegin = 0;
        bool m_growthByDisk = false;
        ChildStop m_stop = ChildStop::None;
        quint32 m_stopLine = 0;
        QString m_refusedFunction;
        QString m_lineError;
    };

} // namespace

int TScriptChild::Main(int argc, char** argv)
{
    // A program gone before this process looked has nothing for it.
    if (argc < 3 || std::strtoll(argv[2], nullptr, 10) != ::getppid()) {
        return 2;
    }
    // A crash leaves no core file: the memory holds the database key.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Nothing of the program's but the socket and the page.
    ::close_range(ScriptWire::PageFd + 1, ~0U, 0);
    void* mapped =
        ::mmap(nullptr, sizeof(ScriptWire::SharedPage), PROT_READ | PROT_WRITE, MAP_SHARED, ScriptWire::PageFd, 0);
    if (mapped == MAP_FAILED) {
        return 2;
    }
    endWithTheProgram();
    TChildRun run(static_cast<ScriptWire::SharedPage*>(mapped));
    QByteArray payload;
    while (readFrame(payload)) {
        QDataStream in(payload);
        ScriptWire::setUp(in);
        quint8 kind = 0;
        in >> kind;
        QByteArray reply;
        switch (ScriptWire::Kind(kind)) {
        case ScriptWire::Kind::Open:
            reply = run.open(in);
            break;
        case ScriptWire::Kind::Run:
            reply = run.run(in);
            break;
        case ScriptWire::Kind::Commit:
            reply = run.commit(in);
            if (!writeFully(ScriptWire::SocketFd, reply)) {
                return 1;
            }
            return 0;
        default:
            // The end, or a broken peer: nothing stays.
            return 0;
        }
        if (!writeFully(ScriptWire::SocketFd, reply)) {
            return 1;
        }
    }
    return 0;
}
