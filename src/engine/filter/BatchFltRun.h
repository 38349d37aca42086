#pragma once

// The batch run: every single bet of the current result is put to the plans of a batch, in plan
// order until one decides (TBatchFltFactory::IsRejected), on the filter run's threads. Kept bets
// become the new current result and removed bets the removed-bet list. Both are built beside the
// old lists and put in place only when every bet has been decided: a plan that fails to prepare,
// a Cancel or an error leave both lists as they were. A complete run is one step of the undo ring.
//
// The steps: the plans are loaded and prepared on the main thread before the worker starts (the
// user may be asked about a filter that does not prepare); the worker expands compound records
// into single bets and decides every bet; the end step swaps the lists in and shows page 1.

#include <QString>

#include <functional>

#include "engine/base/WorkThread.h"
#include "engine/filter/FilterRun.h"
#include "engine/stream/ChipStream.h"

class TBatchFltFactory;

class TBatchFltRun : public TWorkerBase
{
    Q_OBJECT

public:
    // The batch to run; prepared by the run when it is not yet.
    explicit TBatchFltRun(TBatchFltFactory& batch, QObject* parent = nullptr);

    // Threads of the per-bet loop; one per core unless set.
    void setThreads(int threads);
    // Main thread, once the new lists are in place: show page 1 of the result list.
    void setLoadResult(std::function<void()> loadResult);
    // Main thread, right before a complete run puts its lists in place: whether the list as it was
    // went into the undo ring, so that "投注结果恢复" brings it back.
    void setBackupDone(std::function<void(bool)> backupDone);

    // After the run: the text to show ("过滤前为：..." after a complete run, else why it stopped).
    const QString& message() const;
    // After the run: the lists took the outcome.
    bool completed() const;

    // The texts of the run.
    static const QString& CancelledMessage();
    static QString SummaryMessage(int64_t before, int64_t after);

protected:
    bool prepareRun() override;
    void execute() override;
    void finishRun() override;

private:
    TBatchFltFactory& m_batch;
    int m_threads = 0;
    std::function<void()> m_loadResult;
    std::function<void(bool)> m_backupDone;
    TChipStream m_bets;
    TFilterRun::Result m_result;
    bool m_ran = false;
    bool m_completed = false;
    QString m_message;
};
