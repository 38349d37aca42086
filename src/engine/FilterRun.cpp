#include "engine/FilterRun.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ChipStreamBase.h"
#include "engine/CurrentBet.h"
#include "engine/FilterFactoryBase.h"
#include "engine/Progress.h"

namespace {

    constexpr int kLine = TChipStreamBase::LineSize;
    // Bets a thread takes at a time: large enough to keep the shared counter cold, small enough
    // for about a hundred progress steps on a small list.
    constexpr int64_t kChunk = 4096;

    // Tests bets [from, to) on the calling thread's current bet; 1 in flags marks a removed bet.
    void testRange(const TFilterFactoryBase& filters, const uint8_t* records, int64_t from, int64_t to, uint8_t* flags)
    {
        TBetView& bet = CurrentBet();
        TBinChipF line;
        for (int64_t i = from; i < to; ++i) {
            std::memcpy(line.data(), records + i * kLine, kLine);
            bet.fill(line);
            flags[i] = filters.IsRejected(bet) ? 1 : 0;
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
                testRange(m_filters, records, from, to, flags.data());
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

    const int64_t chunks = (count + kChunk - 1) / kChunk;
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
            testRange(m_filters, records, from, to, flags.data());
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
            progressed.wait_for(lock, std::chrono::milliseconds(20), [&] { return done.load() != finished; });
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

    int64_t removed = 0;
    for (uint8_t f : flags) {
        removed += f;
    }
    result.keptCount = count - removed;
    result.removedCount = removed;
    result.kept = QByteArray(TChipStreamBase::HeaderSize + result.keptCount * kLine, Qt::Uninitialized);
    result.removed = QByteArray(TChipStreamBase::HeaderSize + result.removedCount * kLine, Qt::Uninitialized);
    uint8_t* out[2] = {reinterpret_cast<uint8_t*>(result.kept.data()) + TChipStreamBase::HeaderSize,
                       reinterpret_cast<uint8_t*>(result.removed.data()) + TChipStreamBase::HeaderSize};
    for (int64_t i = 0; i < count; ++i) {
        std::memcpy(out[flags[size_t(i)]], records + i * kLine, kLine);
        out[flags[size_t(i)]] += kLine;
    }
    result.completed = true;
    return result;
}
