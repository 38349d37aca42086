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
#include <thread>
#include <vector>

#include "engine/base/Progress.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStreamBase.h"

namespace {

    constexpr int kLine = TChipStreamBase::LineSize;
    // Bets a thread takes at a time: large enough to keep the shared counter cold, small enough
    // for about a hundred progress steps on a small list and for the chunk's records to stay in the
    // cache between the test and the copy.
    constexpr int64_t kChunk = 4096;

    // A chunk's count before it is known, and after its test failed.
    constexpr int64_t kPending = -1;
    constexpr int64_t kFailed = -2;

    // The removed bets of one chunk, published as soon as it is tested, and of all chunks up to and
    // including it, published once the chunks before it are tested. A chunk's place in the two lists
    // follows from the chunks before it, so it writes its bets straight to their places while its
    // records are still in the cache.
    struct ChunkCounts
    {
        std::atomic<int64_t> own{kPending};
        std::atomic<int64_t> upTo{kPending};
    };

    using Clock = std::chrono::steady_clock;

    // Tests bets [from, to); flags[i - from] is 1 for a removed bet. Returns the number removed.
    int64_t
    testRange(const TFilterFactoryBase& filters, const uint8_t* records, int64_t from, int64_t to, uint8_t* flags)
    {
        TBetView bet;
        TBinChipF line;
        int64_t removed = 0;
        for (int64_t i = from; i < to; ++i) {
            std::memcpy(line.data(), records + i * kLine, kLine);
            bet.fill(line);
            const uint8_t r = filters.IsRejected(bet) ? 1 : 0;
            flags[i - from] = r;
            removed += r;
        }
        return removed;
    }

    inline void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    enum class Before
    {
        Known,
        Later,
        Failed
    };

    // The removed bets of all chunks before c, from the counts the others published. A chunk before
    // that is still being tested is waited for until the deadline, no longer: a thread of the run
    // that the system has put aside must not hold up the others.
    Before removedBefore(const ChunkCounts* counts, int64_t c, Clock::time_point deadline, int64_t& before)
    {
        before = 0;
        for (int64_t j = c - 1; j >= 0; --j) {
            const int64_t upTo = counts[j].upTo.load(std::memory_order_acquire);
            if (upTo >= 0) {
                before += upTo;
                return Before::Known;
            }
            int64_t own = counts[j].own.load(std::memory_order_acquire);
            for (int spin = 1; own == kPending; ++spin) {
                if (spin % 64 == 0 && Clock::now() >= deadline) {
                    return Before::Later;
                }
                pause();
                own = counts[j].own.load(std::memory_order_acquire);
            }
            if (own == kFailed) {
                return Before::Failed;
            }
            before += own;
        }
        return Before::Known;
    }

    // Copies the records of [from, to) to the kept and removed lists by their flags.
    void
    copyRange(const uint8_t* records, int64_t from, int64_t to, const uint8_t* flags, uint8_t* kept, uint8_t* removed)
    {
        uint8_t* out[2] = {kept, removed};
        for (int64_t i = from; i < to; ++i) {
            const uint8_t f = flags[i - from];
            std::memcpy(out[f], records + i * kLine, kLine);
            out[f] += kLine;
        }
    }

    // Runs body(i) for i in [0, n) on up to `threads` threads, the calling one included.
    template <typename Body> void forEach(int threads, int64_t n, const Body& body)
    {
        std::atomic<int64_t> next{0};
        const auto work = [&] {
            for (int64_t i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
                body(i);
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < std::min<int64_t>(threads, n); ++t) {
            pool.emplace_back(work);
        }
        work();
        for (std::thread& th : pool) {
            th.join();
        }
    }

} // namespace

TFilterRun::TFilterRun(const TFilterFactoryBase& filters, int threads)
    : m_filters(filters)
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
    // The flags of chunks whose place was not known in time, one bit a bet, kept until the run is
    // done; only the pages of such chunks are ever touched.
    constexpr int64_t kWords = kChunk / 64;
    const std::unique_ptr<uint64_t[]> parked(new uint64_t[size_t(std::max<int64_t>(chunks, 1) * kWords)]);

    // Tests chunk c and writes its bets to their places in the two lists, in record order, or parks
    // its flags when the chunks before it are not all tested yet.
    const auto runChunk = [&](int64_t c) {
        const int64_t from = c * kChunk;
        const int64_t to = std::min(count, from + kChunk);
        uint8_t flags[kChunk];
        const Clock::time_point started = Clock::now();
        int64_t own = 0;
        try {
            own = testRange(m_filters, records, from, to, flags);
        } catch (...) {
            counts[size_t(c)].own.store(kFailed, std::memory_order_release);
            throw;
        }
        counts[size_t(c)].own.store(own, std::memory_order_release);
        // The chunks before are usually a few bets from done: worth a wait of a fraction of a
        // chunk's time, which is less than copying the chunk again later.
        const Clock::time_point now = Clock::now();
        int64_t before = 0;
        switch (removedBefore(counts.get(), c, now + (now - started) / 4, before)) {
        case Before::Known:
            counts[size_t(c)].upTo.store(before + own, std::memory_order_release);
            copyRange(records, from, to, flags, keptBase + (from - before) * kLine, removedBase + before * kLine);
            break;
        case Before::Later: {
            uint64_t* bits = parked.get() + c * kWords;
            std::fill(bits, bits + kWords, 0);
            for (int64_t i = 0; i < to - from; ++i) {
                bits[i / 64] |= uint64_t(flags[i]) << (i % 64);
            }
            break;
        }
        case Before::Failed:
            break;
        }
    };

    // Chunks are taken in order from a shared counter; `done` counts the bets finished, and the
    // calling thread reports the progress steps the finished bets have passed.
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable progressed;

    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (;;) {
                if (stop.load(std::memory_order_relaxed)) {
                    return;
                }
                const int64_t c = next.fetch_add(1);
                if (c >= chunks) {
                    return;
                }
                runChunk(c);
                done.fetch_add(std::min(count, (c + 1) * kChunk) - c * kChunk);
                std::lock_guard guard(mutex);
                progressed.notify_one();
            }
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
    std::vector<std::thread> pool;
    pool.reserve(size_t(helpers));
    for (int t = 0; t < helpers; ++t) {
        pool.emplace_back(work);
    }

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
    if (helpers == 0) {
        // One thread: this one, chunk by chunk, with the steps between chunks.
        for (int64_t c = 0; c < chunks && !cancelled; ++c) {
            runChunk(c);
            report(std::min(count, (c + 1) * kChunk));
        }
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
        for (std::thread& th : pool) {
            th.join();
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    if (cancelled) {
        TChipStreamBase::RecycleBlock(std::move(kept));
        TChipStreamBase::RecycleBlock(std::move(removed));
        return result;
    }

    // The parked chunks, now that every count is known.
    std::vector<int64_t> late;
    int64_t removedCount = 0;
    for (int64_t c = 0; c < chunks; ++c) {
        if (counts[size_t(c)].upTo.load() < 0) {
            counts[size_t(c)].upTo.store(removedCount + counts[size_t(c)].own.load());
            late.push_back(c);
        }
        removedCount = counts[size_t(c)].upTo.load();
    }
    forEach(late.size() > 8 ? m_threads : 1, int64_t(late.size()), [&](int64_t i) {
        const int64_t c = late[size_t(i)];
        const int64_t from = c * kChunk;
        const int64_t to = std::min(count, from + kChunk);
        const uint64_t* bits = parked.get() + c * kWords;
        uint8_t flags[kChunk];
        for (int64_t j = 0; j < to - from; ++j) {
            flags[j] = uint8_t((bits[j / 64] >> (j % 64)) & 1);
        }
        const int64_t before = c > 0 ? counts[size_t(c - 1)].upTo.load() : 0;
        copyRange(records, from, to, flags, keptBase + (from - before) * kLine, removedBase + before * kLine);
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
