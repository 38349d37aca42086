#include "engine/filter/FilterRun.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/base/Progress.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStreamBase.h"

namespace {

    constexpr int kLine = TChipStreamBase::LineSize;
    // Bets a thread takes at a time: large enough to keep the shared counter cold, small enough
    // for about a hundred progress steps on a small list and for a chunk's records to stay in the
    // cache between its test and its copy.
    constexpr int64_t kChunk = 4096;
    // Tested chunks a thread keeps while the chunks before them are still being tested elsewhere.
    constexpr int kHeld = 8;
    // Words of one chunk's flags at one bit a bet.
    constexpr int64_t kWords = kChunk / 64;

    // A chunk's count before it is known, and after its test failed.
    constexpr int64_t kPending = -1;
    constexpr int64_t kFailed = -2;

    // The removed bets of one chunk, published as soon as it is tested, and of all chunks up to and
    // including it, published when it is written. A chunk's places in the two lists follow from the
    // chunks before it, so it is written straight to them once those are tested.
    struct ChunkCounts
    {
        std::atomic<int64_t> own{kPending};
        std::atomic<int64_t> upTo{kPending};
    };

    // A tested chunk waiting for its places.
    struct Held
    {
        int64_t chunk = 0;
        uint8_t flags[kChunk];
    };

    // Tests bets [from, to); flags[i - from] is 1 for a removed bet. Returns the number removed.
    int64_t testRange(
        TFilterRun::TestFn test, const void* judge, const uint8_t* records, int64_t from, int64_t to, uint8_t* flags)
    {
        TBetView bet;
        int64_t removed = 0;
        for (int64_t i = from; i < to; ++i) {
            bet.fill(records + i * kLine);
            const uint8_t r = test(judge, bet) ? 1 : 0;
            flags[i - from] = r;
            removed += r;
        }
        return removed;
    }

    enum class Before
    {
        Known,
        Later,
        Failed
    };

    // The removed bets of all chunks before c, from the counts published so far. Never waits: a
    // thread of the run that the system has put aside must not hold up the others.
    Before removedBefore(const ChunkCounts* counts, int64_t c, int64_t& before)
    {
        before = 0;
        for (int64_t j = c - 1; j >= 0; --j) {
            const int64_t upTo = counts[j].upTo.load(std::memory_order_acquire);
            if (upTo >= 0) {
                before += upTo;
                return Before::Known;
            }
            const int64_t own = counts[j].own.load(std::memory_order_acquire);
            if (own == kPending) {
                return Before::Later;
            }
            if (own == kFailed) {
                return Before::Failed;
            }
            before += own;
        }
        return Before::Known;
    }

    // Copies the records of [from, to) to the kept and removed lists by their flags. Both write
    // positions stay in registers and move by the flag without a branch: the flags of a filter
    // that removes about half the bets are unpredictable.
    void
    copyRange(const uint8_t* records, int64_t from, int64_t to, const uint8_t* flags, uint8_t* kept, uint8_t* removed)
    {
        const uint8_t* in = records + from * kLine;
        for (int64_t i = 0; i < to - from; ++i, in += kLine) {
            const int64_t f = flags[i];
            uint8_t* const out = f ? removed : kept;
            std::memcpy(out, in, kLine);
            kept += (1 - f) * kLine;
            removed += f * kLine;
        }
    }

    // Threads kept for the runs of the whole program. A new thread costs its start and the page
    // faults of its stack (the system takes a finished thread's stack pages back), which on all
    // cores is a good part of a run that takes a few milliseconds. One run uses them at a time.
    class HelperPool
    {
    public:
        // Never destroyed: its threads wait in it until the process ends.
        static HelperPool& shared()
        {
            static auto* pool = new HelperPool;
            return *pool;
        }

        // Runs job on n of the pool's threads; false, with nothing started, while another run has
        // the pool or when no thread can be made.
        bool start(int n, const std::function<void()>& job)
        {
            std::lock_guard guard(m_mutex);
            if (m_busy) {
                return false;
            }
            try {
                while (int(m_threads.size()) < n) {
                    m_threads.emplace_back([this] {
                        serve();
                    });
                    m_threads.back().detach();
                }
            } catch (const std::system_error&) {
                return false;
            }
            m_busy = true;
            m_job = &job;
            m_toTake = n;
            m_running = n;
            m_wake.notify_all();
            return true;
        }

        // Until every thread given the job has returned from it.
        void wait()
        {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [this] {
                return m_running == 0;
            });
            m_job = nullptr;
            m_busy = false;
        }

    private:
        void serve()
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [this] {
                    return m_toTake > 0;
                });
                --m_toTake;
                const std::function<void()>* job = m_job;
                lock.unlock();
                // The job catches what it throws.
                (*job)();
                lock.lock();
                if (--m_running == 0) {
                    m_done.notify_all();
                }
            }
        }

        std::mutex m_mutex;
        std::condition_variable m_wake;
        std::condition_variable m_done;
        std::vector<std::thread> m_threads;
        const std::function<void()>* m_job = nullptr;
        int m_toTake = 0;
        int m_running = 0;
        bool m_busy = false;
    };

    // A job on n threads of the pool, or on threads of its own while the pool is taken; the
    // destructor waits for them.
    class Helpers
    {
    public:
        Helpers(int n, const std::function<void()>& job)
        {
            if (n <= 0) {
                return;
            }
            m_pooled = HelperPool::shared().start(n, job);
            if (!m_pooled) {
                m_own.reserve(size_t(n));
                for (int t = 0; t < n; ++t) {
                    m_own.emplace_back(job);
                }
            }
        }
        Helpers(const Helpers&) = delete;
        Helpers& operator=(const Helpers&) = delete;
        ~Helpers()
        {
            join();
        }

        void join()
        {
            if (m_pooled) {
                HelperPool::shared().wait();
                m_pooled = false;
            }
            for (std::thread& th : m_own) {
                th.join();
            }
            m_own.clear();
        }

    private:
        bool m_pooled = false;
        std::vector<std::thread> m_own;
    };

    // Runs body(i) for i in [0, n) on up to `threads` threads, the calling one included.
    template <typename Body> void forEach(int threads, int64_t n, const Body& body)
    {
        std::atomic<int64_t> next{0};
        const std::function<void()> work = [&] {
            for (int64_t i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
                body(i);
            }
        };
        Helpers helpers(int(std::min<int64_t>(threads, n)) - 1, work);
        work();
    }

} // namespace

TFilterRun::TFilterRun(const TFilterFactoryBase& filters, int threads)
    : TFilterRun(
          [](const void* judge, const TBetView& bet) {
              return static_cast<const TFilterFactoryBase*>(judge)->IsRejected(bet);
          },
          &filters,
          threads)
{
}

TFilterRun::TFilterRun(TestFn test, const void* judge, int threads)
    : m_test(test)
    , m_judge(judge)
    , m_threads(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()))
{
}

TFilterRun::Result TFilterRun::run(const uint8_t* records, int64_t count, int64_t step, const StepFn& onStep) const
{
    Result result;
    if (step < 1) {
        step = 1;
    }
    const int64_t chunks = (count + kChunk - 1) / kChunk;

    // Each list has room for every bet; the room a list does not use is never touched, and its
    // pages go back when the list takes the block.
    QByteArray kept = TChipStreamBase::NewBlock(count);
    QByteArray removed = TChipStreamBase::NewBlock(count);
    uint8_t* const keptBase = reinterpret_cast<uint8_t*>(kept.data()) + TChipStreamBase::HeaderSize;
    uint8_t* const removedBase = reinterpret_cast<uint8_t*>(removed.data()) + TChipStreamBase::HeaderSize;
    const std::unique_ptr<ChunkCounts[]> counts(new ChunkCounts[size_t(std::max<int64_t>(chunks, 1))]);
    // The flags of chunks left over when their threads are done, one bit a bet, written once the
    // run is done; only the pages of such chunks are ever touched.
    const std::unique_ptr<uint64_t[]> leftFlags(new uint64_t[size_t(std::max<int64_t>(chunks, 1) * kWords)]);
    std::vector<uint8_t> left(size_t(chunks), 0);

    const auto range = [count](int64_t c) {
        return std::pair<int64_t, int64_t>(c * kChunk, std::min(count, (c + 1) * kChunk));
    };
    // Writes a tested chunk's bets to their places in record order; false while a chunk before it
    // is still being tested (true, with nothing written, once a chunk's test failed: the run ends).
    const auto place = [&](const Held& h) {
        int64_t before = 0;
        switch (removedBefore(counts.get(), h.chunk, before)) {
        case Before::Later:
            return false;
        case Before::Failed:
            return true;
        case Before::Known:
            break;
        }
        const auto [from, to] = range(h.chunk);
        counts[size_t(h.chunk)].upTo.store(before + counts[size_t(h.chunk)].own.load(std::memory_order_relaxed),
                                           std::memory_order_release);
        copyRange(records, from, to, h.flags, keptBase + (from - before) * kLine, removedBase + before * kLine);
        return true;
    };
    const auto leave = [&](const Held& h) {
        const auto [from, to] = range(h.chunk);
        uint64_t* bits = leftFlags.get() + h.chunk * kWords;
        std::fill(bits, bits + kWords, 0);
        for (int64_t i = 0; i < to - from; ++i) {
            bits[i / 64] |= uint64_t(h.flags[i]) << (i % 64);
        }
        left[size_t(h.chunk)] = 1;
    };

    // One thread's share: the chunks nextChunk() gives, each tested and then written as soon as the
    // chunks before it are tested. A chunk that has to wait is held, and tried again after each
    // further chunk, while its records are likely still in the cache; the few still held at the end
    // are left for the end of the run. afterChunk(from, to) follows each test.
    const auto testChunks = [&](const auto& nextChunk, const auto& afterChunk) {
        Held held[kHeld];
        int first = 0;
        int holding = 0;
        for (int64_t c = nextChunk(); c >= 0; c = nextChunk()) {
            if (holding == kHeld) {
                leave(held[first]);
                first = (first + 1) % kHeld;
                --holding;
            }
            Held& h = held[(first + holding) % kHeld];
            h.chunk = c;
            const auto [from, to] = range(c);
            try {
                counts[size_t(c)].own.store(testRange(m_test, m_judge, records, from, to, h.flags),
                                            std::memory_order_release);
            } catch (...) {
                counts[size_t(c)].own.store(kFailed, std::memory_order_release);
                throw;
            }
            ++holding;
            // In chunk order: a chunk that cannot be written yet holds up the ones after it too.
            while (holding > 0 && place(held[first])) {
                first = (first + 1) % kHeld;
                --holding;
            }
            afterChunk(from, to);
        }
        for (; holding > 0; --holding) {
            leave(held[first]);
            first = (first + 1) % kHeld;
        }
    };

    // Chunks are taken in order from a shared counter; `done` counts the bets tested, and the
    // calling thread reports the progress steps they have passed.
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable progressed;
    // The bet whose test makes a progress step due; the tests before it do not wake the caller.
    std::atomic<int64_t> due{1};

    std::exception_ptr failure;
    const std::function<void()> work = [&] {
        try {
            testChunks(
                [&]() -> int64_t {
                    if (stop.load(std::memory_order_relaxed)) {
                        return -1;
                    }
                    const int64_t c = next.fetch_add(1);
                    return c < chunks ? c : -1;
                },
                [&](int64_t from, int64_t to) {
                    const int64_t finished = done.fetch_add(to - from) + (to - from);
                    if (finished >= due.load(std::memory_order_relaxed) || finished >= count) {
                        std::lock_guard guard(mutex);
                        progressed.notify_one();
                    }
                });
        } catch (...) {
            // An exception must not end the process from a pool thread: the run stops and the
            // calling thread rethrows it.
            std::lock_guard guard(mutex);
            if (!failure) {
                failure = std::current_exception();
            }
            stop = true;
            progressed.notify_one();
        }
    };

    const int helpers = (m_threads > 1 && chunks > 1) ? int(std::min<int64_t>(m_threads, chunks)) : 0;
    // Declared after everything the work reads: however this thread leaves, the helpers are told
    // to stop and waited for before any of it goes.
    struct Stopped
    {
        std::atomic<bool>& stop;
        Helpers helpers;
        ~Stopped()
        {
            stop = true;
        }
    } pool{stop, Helpers(helpers, work)};

    // Bets are finished in chunks, so the steps a chunk passes are reported together; the first
    // step (bet 1) is reported before any work, as a one-thread loop would.
    int64_t nextStep = 1;
    bool cancelled = false;
    const auto report = [&](int64_t finished) {
        while (!cancelled && nextStep <= finished && nextStep <= count) {
            if (!onStep(nextStep) || StopRequested()) {
                cancelled = true;
                stop = true;
            }
            nextStep += step;
        }
        due.store(nextStep, std::memory_order_relaxed);
    };
    if (count > 0) {
        report(1);
    }
    if (helpers == 0) {
        // One thread: this one, chunk by chunk, with the steps between chunks.
        int64_t c = 0;
        testChunks(
            [&]() -> int64_t {
                return (c < chunks && !cancelled) ? c++ : -1;
            },
            [&](int64_t, int64_t to) {
                report(to);
            });
    } else {
        for (;;) {
            const int64_t finished = done.load();
            report(finished);
            if (cancelled || finished >= count || stop.load()) {
                break;
            }
            std::unique_lock lock(mutex);
            progressed.wait_for(lock, std::chrono::milliseconds(20), [&] {
                return done.load() != finished || stop.load();
            });
        }
        stop = true;
        pool.helpers.join();
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    if (cancelled) {
        TChipStreamBase::RecycleBlock(std::move(kept));
        TChipStreamBase::RecycleBlock(std::move(removed));
        return result;
    }

    // The chunks left over, now that every count is known.
    std::vector<int64_t> late;
    int64_t removedCount = 0;
    for (int64_t c = 0; c < chunks; ++c) {
        if (left[size_t(c)]) {
            counts[size_t(c)].upTo.store(removedCount + counts[size_t(c)].own.load());
            late.push_back(c);
        }
        removedCount = counts[size_t(c)].upTo.load();
    }
    forEach(late.size() > 8 ? m_threads : 1, int64_t(late.size()), [&](int64_t i) {
        Held h;
        h.chunk = late[size_t(i)];
        const auto [from, to] = range(h.chunk);
        const uint64_t* bits = leftFlags.get() + h.chunk * kWords;
        for (int64_t j = 0; j < to - from; ++j) {
            h.flags[j] = uint8_t((bits[j / 64] >> (j % 64)) & 1);
        }
        const int64_t before = h.chunk > 0 ? counts[size_t(h.chunk - 1)].upTo.load() : 0;
        copyRange(records, from, to, h.flags, keptBase + (from - before) * kLine, removedBase + before * kLine);
    });

    result.keptCount = count - removedCount;
    result.removedCount = removedCount;
    kept.resize(TChipStreamBase::HeaderSize + result.keptCount * kLine);
    removed.resize(TChipStreamBase::HeaderSize + removedCount * kLine);
    result.kept = std::move(kept);
    result.removed = std::move(removed);
    result.completed = true;
    return result;
}
