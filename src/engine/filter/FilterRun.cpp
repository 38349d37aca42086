#include "engine/filter/FilterRun.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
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
    // for about a hundred progress steps on a small list.
    constexpr int64_t kChunk = 4096;

    // Tests bets [from, to); 1 in flags marks a removed bet. Returns the number removed.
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
            flags[i] = r;
            removed += r;
        }
        return removed;
    }

    // Runs body(c) for every chunk c on up to `threads` threads, the calling one included.
    void forEachChunk(int threads, int64_t chunks, const std::function<void(int64_t)>& body)
    {
        std::atomic<int64_t> next{0};
        const auto work = [&] {
            for (int64_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
                body(c);
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < std::min<int64_t>(threads, chunks); ++t) {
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
    std::vector<uint8_t> flags(static_cast<size_t>(count));
    if (step < 1) {
        step = 1;
    }
    const int64_t chunks = (count + kChunk - 1) / kChunk;
    std::vector<int64_t> removedIn(static_cast<size_t>(chunks));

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
                const int64_t from = next.fetch_add(kChunk);
                if (from >= count) {
                    return;
                }
                const int64_t to = std::min(count, from + kChunk);
                removedIn[size_t(from / kChunk)] = testRange(m_filters, records, from, to, flags.data());
                done.fetch_add(to - from);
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
        for (int64_t from = 0; from < count && !cancelled; from += kChunk) {
            const int64_t to = std::min(count, from + kChunk);
            removedIn[size_t(from / kChunk)] = testRange(m_filters, records, from, to, flags.data());
            report(to);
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
                return done.load() != finished;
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
        return result;
    }

    // Each chunk's bets go to their places in the two lists, worked out from the counts before it,
    // so the chunks can be copied side by side and still come out in record order.
    std::vector<int64_t> keptAt(static_cast<size_t>(chunks));
    std::vector<int64_t> removedAt(static_cast<size_t>(chunks));
    int64_t kept = 0;
    int64_t removed = 0;
    for (int64_t c = 0; c < chunks; ++c) {
        keptAt[size_t(c)] = kept;
        removedAt[size_t(c)] = removed;
        const int64_t size = std::min(count, (c + 1) * kChunk) - c * kChunk;
        removed += removedIn[size_t(c)];
        kept += size - removedIn[size_t(c)];
    }
    result.keptCount = kept;
    result.removedCount = removed;
    const bool onePass = m_threads == 1;
    result.kept = TChipStreamBase::NewBlock(kept, onePass);
    result.removed = TChipStreamBase::NewBlock(removed, onePass);
    uint8_t* keptBase = reinterpret_cast<uint8_t*>(result.kept.data()) + TChipStreamBase::HeaderSize;
    uint8_t* removedBase = reinterpret_cast<uint8_t*>(result.removed.data()) + TChipStreamBase::HeaderSize;
    forEachChunk(m_threads, chunks, [&](int64_t c) {
        uint8_t* out[2] = {keptBase + keptAt[size_t(c)] * kLine, removedBase + removedAt[size_t(c)] * kLine};
        const int64_t to = std::min(count, (c + 1) * kChunk);
        for (int64_t i = c * kChunk; i < to; ++i) {
            const uint8_t f = flags[size_t(i)];
            std::memcpy(out[f], records + i * kLine, kLine);
            out[f] += kLine;
        }
    });
    result.completed = true;
    return result;
}
