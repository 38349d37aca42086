#pragma once

// The per-bet loop of a filter run: every single bet of a block of records is tested by the filter
// list, on several threads at once, and the kept and removed bets come out in record order, so the
// result does not depend on the number of threads.

#include <QByteArray>

#include <cstdint>
#include <functional>

class TFilterFactoryBase;
struct TBetView;

class TFilterRun
{
public:
    struct Result
    {
        // Header room (zero) followed by the kept, respectively removed, 14-byte records. A block
        // may have room beyond them, for TChipStreamBase::TakeRecords to give back.
        QByteArray kept;
        QByteArray removed;
        int64_t keptCount = 0;
        int64_t removedCount = 0;
        // False when Cancel ended the loop; kept and removed are then empty.
        bool completed = false;
    };

    // Called with bet numbers b (1-based) where b mod step == 1, in order, from the thread that calls
    // run(); returns false to stop the run (Cancel).
    using StepFn = std::function<bool(int64_t b)>;

    // The verdict on one bet, asked from several threads at once: true removes it.
    using TestFn = bool (*)(const void* judge, const TBetView& bet);

    // threads <= 0: one per core.
    explicit TFilterRun(const TFilterFactoryBase& filters, int threads = 0);
    // A run that asks test(judge, bet) instead of a filter list, such as a batch of plans.
    TFilterRun(TestFn test, const void* judge, int threads = 0);

    // records: count single-bet lines of 14 bytes. step: the progress step, N div 100 + 1.
    Result run(const uint8_t* records, int64_t count, int64_t step, const StepFn& onStep) const;

    int threads() const
    {
        return m_threads;
    }

private:
    TestFn m_test;
    const void* m_judge;
    int m_threads;
};
