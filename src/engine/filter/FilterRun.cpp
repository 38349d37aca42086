#include "engine/filter/FilterRun.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Progress.h"
#include "engine/base/ThreadRegistry.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStreamBase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

    // Bets a thread takes at a time: large enough to keep the shared counter cold, small enough
    // for about a hundred progress steps on a small list and for a chunk's records to stay in the
    // cache between its test and its copy.
    constexpr int64_t kChunk = 4096;
    // Tested chunks a thread keeps while the chunks before them are still being tested elsewhere:
    // enough to ride out another thread put aside for a few milliseconds (by the system or by a
    // page fault), after which the held chunks are written from the cache in one go; a chunk held
    // longer is left, and written from memory after the tests.
    constexpr int kHeld = 32;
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
        // Set when the thread that tested the chunk left it, its flags in the left-over bits.
        std::atomic<bool> left{false};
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
            bet.fill(records + i * TChipStreamBase::LineSize);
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
        const uint8_t* in = records + from * TChipStreamBase::LineSize;
        for (int64_t i = 0; i < to - from; ++i, in += TChipStreamBase::LineSize) {
            const int64_t f = flags[i];
            uint8_t* const out = f ? removed : kept;
            std::memcpy(out, in, TChipStreamBase::LineSize);
            kept += (1 - f) * TChipStreamBase::LineSize;
            removed += f * TChipStreamBase::LineSize;
        }
    }

    // Lets another thread of the run go on while this one waits a moment for it.
    void relax(int& spins)
    {
        if (++spins < 256) {
#if defined(__SSE2__)
            _mm_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }

    // Threads kept for the runs of the whole program. A new thread costs its start and the page
    // faults of its stack (the system takes a finished thread's stack pages back), which on all
    // cores is a good part of a run that takes a few milliseconds. One run uses them at a time.
    // Each thread sleeps on a word of its own, so that a start wakes them all at once rather than
    // one after another through a shared lock.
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
                while (int(m_slots.size()) < n) {
                    Slot* slot = m_slots.emplace_back(std::make_unique<Slot>()).get();
                    try {
                        std::thread([this, slot] {
                            serve(*slot);
                        }).detach();
                    } catch (...) {
                        m_slots.pop_back();
                        throw;
                    }
                }
            } catch (const std::exception&) {
                return false;
            }
            m_busy = true;
            m_running.store(n, std::memory_order_relaxed);
            for (int i = 0; i < n; ++i) {
                Slot& slot = *m_slots[size_t(i)];
                slot.job = &job;
                slot.turn.fetch_add(1, std::memory_order_release);
                slot.turn.notify_one();
            }
            return true;
        }

        // Until every thread given the job has returned from it. The helpers of a run end within a
        // chunk of the caller, so it spins a little before it sleeps: waking it costs more.
        void wait()
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            for (int spins = 0; m_running.load(std::memory_order_acquire) != 0;) {
                if (spins % 64 == 63 && std::chrono::steady_clock::now() > until) {
                    for (int r = m_running.load(std::memory_order_acquire); r != 0;
                         r = m_running.load(std::memory_order_acquire)) {
                        m_running.wait(r, std::memory_order_acquire);
                    }
                    break;
                }
                relax(spins);
            }
            std::lock_guard guard(m_mutex);
            m_busy = false;
        }

    private:
        struct Slot
        {
            // Counts the jobs given to the thread; it sleeps while the count is the one it has seen.
            std::atomic<uint32_t> turn{0};
            const std::function<void()>* job = nullptr;
        };

        void serve(Slot& slot)
        {
            const TThreadRegistration registration("TFilterRun", "FilterHelper");
            uint32_t seen = 0;
            for (;;) {
                slot.turn.wait(seen, std::memory_order_acquire);
                seen = slot.turn.load(std::memory_order_acquire);
                // The job catches what it throws.
                (*slot.job)();
                if (m_running.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                    m_running.notify_one();
                }
            }
        }

        std::mutex m_mutex;
        std::vector<std::unique_ptr<Slot>> m_slots;
        std::atomic<int> m_running{0};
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
                    m_own.emplace_back([&job] {
                        const TThreadRegistration registration("TFilterRun", "FilterHelper");
                        job();
                    });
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
    // The flags of the chunks left over, one bit a bet, until placeLeft writes their bets; only
    // the pages of such chunks are ever touched.
    const std::unique_ptr<uint64_t[]> leftFlags(new uint64_t[size_t(std::max<int64_t>(chunks, 1) * kWords)]);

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
        copyRange(records,
                  from,
                  to,
                  h.flags,
                  keptBase + (from - before) * TChipStreamBase::LineSize,
                  removedBase + before * TChipStreamBase::LineSize);
        return true;
    };
    const auto leave = [&](const Held& h) {
        const auto [from, to] = range(h.chunk);
        uint64_t* bits = leftFlags.get() + h.chunk * kWords;
        std::fill(bits, bits + kWords, 0);
        for (int64_t i = 0; i < to - from; ++i) {
            bits[i / 64] |= uint64_t(h.flags[i]) << (i % 64);
        }
        counts[size_t(h.chunk)].left.store(true, std::memory_order_release);
    };

    // One thread's share: the chunks nextChunk() gives, each tested and then written as soon as the
    // chunks before it are tested. A chunk that has to wait is held, and tried again after each
    // further chunk, while its records are likely still in the cache; a chunk held too long, and
    // those still held at the end, are left for placeLeft. afterChunk(from, to) follows each test.
    const auto testChunks = [&](const auto& nextChunk, const auto& afterChunk) {
        // On the heap: a run may be called on a thread with a small stack.
        const std::unique_ptr<Held[]> held(new Held[kHeld]);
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
        while (holding > 0 && place(held[first])) {
            first = (first + 1) % kHeld;
            --holding;
        }
        for (; holding > 0; --holding) {
            leave(held[first]);
            first = (first + 1) % kHeld;
        }
    };

    // Chunks are taken in order from a shared counter; `done` counts the bets tested. The calling
    // thread takes chunks as the helpers do and reports the progress steps between its own chunks,
    // so no helper ever wakes it and it keeps a core of the run busy.
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> done{0};
    std::atomic<bool> stop{false};
    const auto nextChunk = [&]() -> int64_t {
        if (stop.load(std::memory_order_relaxed)) {
            return -1;
        }
        const int64_t c = next.fetch_add(1, std::memory_order_relaxed);
        return c < chunks ? c : -1;
    };
    const auto tested = [&](int64_t from, int64_t to) {
        return done.fetch_add(to - from, std::memory_order_relaxed) + (to - from);
    };

    // After its last test each thread writes the chunks left over, taken in order from a shared
    // counter, each once its thread has left it and the chunks before it are tested: the threads
    // already running do it, with no further wake-up. between() runs while a thread waits.
    std::atomic<int64_t> nextLeft{0};
    const auto placeLeft = [&](const auto& between) {
        Held h;
        for (int64_t c = nextLeft.fetch_add(1, std::memory_order_relaxed); c < chunks;
             c = nextLeft.fetch_add(1, std::memory_order_relaxed)) {
            const ChunkCounts& counted = counts[size_t(c)];
            // Still tested or held by its thread, which writes it or leaves it.
            for (int spins = 0;
                 counted.upTo.load(std::memory_order_acquire) < 0 && !counted.left.load(std::memory_order_acquire);
                 relax(spins)) {
                if (stop.load(std::memory_order_relaxed)) {
                    return;
                }
                between();
            }
            if (counted.upTo.load(std::memory_order_acquire) >= 0) {
                continue;
            }
            h.chunk = c;
            const auto [from, to] = range(c);
            const uint64_t* bits = leftFlags.get() + c * kWords;
            for (int64_t j = 0; j < to - from; ++j) {
                h.flags[j] = uint8_t((bits[j / 64] >> (j % 64)) & 1);
            }
            for (int spins = 0; !place(h); relax(spins)) {
                if (stop.load(std::memory_order_relaxed)) {
                    return;
                }
                between();
            }
        }
    };

    std::mutex failed;
    std::exception_ptr failure;
    const std::function<void()> work = [&] {
        try {
            testChunks(nextChunk, tested);
            placeLeft([] {});
        } catch (...) {
            // An exception must not end the process from a pool thread: the run stops and the
            // calling thread rethrows it.
            std::lock_guard guard(failed);
            if (!failure) {
                failure = std::current_exception();
            }
            stop = true;
        }
    };

    const int helpers = (m_threads > 1 && chunks > 1) ? int(std::min<int64_t>(m_threads, chunks)) - 1 : 0;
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
    };
    if (count > 0) {
        report(1);
    }
    testChunks(nextChunk, [&](int64_t from, int64_t to) {
        report(tested(from, to));
    });
    placeLeft([&] {
        report(done.load(std::memory_order_relaxed));
    });
    pool.helpers.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    // The steps of the chunks the helpers finished last.
    report(done.load());
    if (cancelled) {
        TChipStreamBase::RecycleBlock(std::move(kept));
        TChipStreamBase::RecycleBlock(std::move(removed));
        return result;
    }

    // Every chunk is written now; the last one's count is the run's.
    const int64_t removedCount = chunks > 0 ? counts[size_t(chunks - 1)].upTo.load() : 0;
    result.keptCount = count - removedCount;
    result.removedCount = removedCount;
    kept.resize(TChipStreamBase::HeaderSize + result.keptCount * TChipStreamBase::LineSize);
    removed.resize(TChipStreamBase::HeaderSize + removedCount * TChipStreamBase::LineSize);
    result.kept = std::move(kept);
    result.removed = std::move(removed);
    result.completed = true;
    return result;
}
