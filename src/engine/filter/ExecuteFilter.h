#pragma once

// The filter run worker: applies the filter list to every bet of the current result behind the
// modal progress window. Kept bets become the new current result and removed bets the removed-bet
// list; both are built beside the old lists and put in place only when the run completes, so a
// Cancel or a failure leaves both lists as they were.
//
// The template of a long run on a bet list: the plan is prepared and the undo snapshot taken on the
// main thread before the worker starts; the worker expands and filters a copy of the list and shows
// its progress without waiting for the main thread; the end step on the main thread puts the result
// in place and builds the run message.

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

#include "engine/base/WorkThread.h"
#include "engine/filter/FilterRun.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"

class TFilterFactoryBase;

class TExecuteFilterThread : public TWorkerBase
{
    Q_OBJECT

public:
    // Main-thread steps of the caller: Prepare builds and prepares the filter list (false: nothing to
    // run); End shows the outcome; Message is kept and not called.
    using Prepare = std::function<bool()>;
    using End = std::function<void()>;
    using Message = std::function<void(const QString&)>;

    TExecuteFilterThread(Message message, End end, Prepare prepare, QObject* parent = nullptr);

    // The filter list to run; the global one unless set.
    void setFilters(const TFilterFactoryBase* filters);
    // Threads of the per-bet loop; one per core unless set.
    void setThreads(int threads);
    // Main-thread hooks of the window: the count it showed before the run ("过滤前为"), the undo
    // command to enable from the backup's result, and showing page 1 of the new result.
    void setBeforeCount(std::function<QString()> beforeCount);
    void setBackupDone(std::function<void(bool)> backupDone);
    void setLoadResult(std::function<void()> loadResult);

    // The loop over the bets, on the worker; msg is empty after a complete run and "过滤操作被取消！"
    // after a cancelled one. The result waits for the end step, which puts it in place.
    void RunFilter(QString& msg);

protected:
    bool prepareRun() override;
    void execute() override;
    void finishRun() override;

private:
    // After a complete run: the kept and removed bets become the two lists, page 1 is shown and the
    // run message built.
    void putResultInPlace();
    QString buildMessage(qint64 elapsedMs) const;

    Message m_message;
    End m_end;
    Prepare m_prepare;
    const TFilterFactoryBase* m_filters = nullptr;
    int m_threads = 0;
    std::function<QString()> m_beforeCount;
    std::function<void(bool)> m_backupDone;
    std::function<void()> m_loadResult;
    QElapsedTimer m_clock;
    // "过滤前为": the count the window showed, or TotalBets of the current result without a window.
    QString m_before;
    // The copy of the current result the worker filters, taken on the main thread.
    TChipStream m_bets;
    bool m_ran = false;
    QString m_msg;
    TFilterRun::Result m_result;
    // The run's snapshot is written once the run is over and its result in place.
    std::optional<TUnDoList::WriteHold> m_writeHold;
};

// Runs the filter worker behind the modal progress window; cancel runs after a Cancel, once the
// worker has stopped.
void RunFilterThread(TExecuteFilterThread::Prepare prepare,
                     TExecuteFilterThread::End end,
                     TExecuteFilterThread::Message message,
                     const std::function<void()>& cancel);
