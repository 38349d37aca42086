/*
 * Filters a copy of the current bets on a worker and then moves the kept and removed records into
 * their streams. RunFilterThread hands the worker to RunThread; prepareRun makes the backup and
 * the copy, execute does the long pass, and finishRun installs the result, drops the hold on the
 * undo list and calls the end callback. m_bets, m_result, m_msg and m_ran carry the outcome
 * between these stages, so a cancelled or failed run leaves the streams alone.
 */
#include "engine/filter/ExecuteFilter.h"

#include <exception>
#include <stdexcept>

#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/filter/DllFilterBase.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/filter/FilterRun.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"

TExecuteFilterThread::TExecuteFilterThread(Message message, End end, Prepare prepare, QObject* parent)
    : TWorkerBase(parent)
    , m_message(std::move(message))
    , m_end(std::move(end))
    , m_prepare(std::move(prepare))
{
}

void TExecuteFilterThread::setFilters(const TFilterFactoryBase* filters)
{
    // The list is not owned and must outlive the run; with null, RunFilter uses FilterFactory().
    m_filters = filters;
}

void TExecuteFilterThread::setThreads(int threads)
{
    m_threads = threads;
}

void TExecuteFilterThread::setBeforeCount(std::function<QString()> beforeCount)
{
    m_beforeCount = std::move(beforeCount);
}

void TExecuteFilterThread::setBackupDone(std::function<void(bool)> backupDone)
{
    m_backupDone = std::move(backupDone);
}

void TExecuteFilterThread::setLoadResult(std::function<void()> loadResult)
{
    m_loadResult = std::move(loadResult);
}

bool TExecuteFilterThread::prepareRun()
{
    m_clock.start();
    RunMessage().clear();
    Progress().SetInfo(QStringLiteral("正在准备过滤，请稍等..."));
    Progress().ShowAnimation(true);
    Progress().SetPosition(0);
    // A refusal returns before the hold, the backup and the copy, so nothing has to be undone.
    if (m_prepare && !m_prepare()) {
        return false;
    }
    TChipStream* current = CurrentResultStream();
    // Taken now because buildMessage needs the old count after the stream has received the result.
    m_before = m_beforeCount ? m_beforeCount() : QString::number(current ? current->TotalBets() : 0);
    // The hold begins ahead of the backup and lasts until finishRun has put the result in place.
    m_writeHold.emplace(UnDoList());
    const bool backedUp = UnDoList().Backup();
    if (m_backupDone) {
        m_backupDone(backedUp);
    }
    // The run works on its own copy (shared until one side writes); the lists of the window are
    // replaced only at the end.
    if (current) {
        m_bets.CopyFrom(*current);
    }
    return true;
}

void TExecuteFilterThread::execute()
{
    RunFilter(m_msg);
    // Reached only when RunFilter did not throw. A cancelled run gets here too, which lets its
    // message through.
    m_ran = true;
}

void TExecuteFilterThread::RunFilter(QString& msg)
{
    msg.clear();
    const TFilterFactoryBase& filters = m_filters ? *m_filters : FilterFactory();
    if (!m_bets.ExpandCompounds()) {
        throw std::runtime_error(m_bets.ErrorString().toStdString());
    }
    // Counted after the expansion, which can change the number of records.
    const int64_t n = m_bets.RecordCount();
    // The window takes these calls on its own thread; the worker does not wait for them.
    ProgressSink& sink = progress();
    sink.ToggleAnimation();
    sink.SetMax(n);
    sink.SetActionInfo(QStringLiteral("进行过滤处理"));
    sink.SetPosition(0);

    // About a hundredth of the records, with 1 added so that it is never 0: 250 records give 3,
    // and 50 give 1.
    const int64_t step = n / 100 + 1;
    TFilterRun run(filters, m_threads);
    // The records start HeaderSize bytes into the block. The callback's false return is how a stop
    // request reaches the run.
    m_result = run.run(
        reinterpret_cast<const uint8_t*>(m_bets.Data()) + TChipStreamBase::HeaderSize, n, step, [&sink](int64_t b) {
            sink.SetPosition(b);
            return !StopRequested();
        });
    if (!m_result.completed) {
        msg = QStringLiteral("过滤操作被取消！");
        return;
    }
    // A plug-in that failed on some bet counted no errors for it: say so rather than keep quiet.
    for (int i = 0; i < filters.Count(); ++i) {
        if (const auto* dll = dynamic_cast<const TDllFilterBase*>(filters.GetItem(i))) {
            const QString error = dll->CallError();
            if (!error.isEmpty()) {
                qCWarning(lcWork) << "plug-in filter" << dll->Name << "failed:" << error;
            }
        }
    }
}

void TExecuteFilterThread::finishRun()
{
    // Caught here so that the clean-up below still happens: the copy is emptied, the hold released
    // and m_end called, in that order.
    try {
        putResultInPlace();
    } catch (const std::exception& e) {
        reportFailure(e.what());
    }
    // The list the run replaced (or its expanded copy): its block is the next run's output.
    m_bets.ClearBets();
    m_writeHold.reset();
    if (m_end) {
        m_end();
    }
}

void TExecuteFilterThread::putResultInPlace()
{
    // A run that failed has its message already; one that never started has none.
    if (m_ran) {
        RunMessage() = m_msg;
    }
    if (m_ran && m_result.completed) {
        // The clock started in prepareRun, so the time covers preparation and filtering but not
        // the loading of the result that follows.
        const qint64 elapsed = m_clock.elapsed();
        TChipStream* current = CurrentResultStream();
        TChipStream* removed = RemovedBetsStream();
        if (current) {
            current->TakeRecords(std::move(m_result.kept), m_result.keptCount, 0, m_result.keptCount);
        }
        if (removed) {
            removed->TakeRecords(std::move(m_result.removed), m_result.removedCount, 0, m_result.removedCount);
        }
        m_result = {};
        Progress().SetInfo(QStringLiteral("加载过滤结果，请稍等 ..."));
        Progress().ShowAnimation(true);
        if (m_loadResult) {
            m_loadResult();
        }
        // Built only after TakeRecords, since the count after filtering is read from the current
        // stream.
        RunMessage() = buildMessage(elapsed);
    }
}

QString TExecuteFilterThread::buildMessage(qint64 elapsedMs) const
{
    QString text = QStringLiteral("过滤前为：") + m_before + QStringLiteral(" 注。\r\n");
    const TChipStream* current = CurrentResultStream();
    const int64_t after = current ? current->TotalBets() : 0;
    // 1234 ms becomes 1.234; the text shows up to 8 significant digits.
    const double seconds = double(elapsedMs) / 1000.0;
    text += QStringLiteral("过滤后为：") + QString::number(after) + QStringLiteral(" 注。");
    text += QStringLiteral("\r过滤耗时：") + QString::number(seconds, 'g', 8) + QStringLiteral(" 秒");
    if (after == 0) {
        text += QStringLiteral("\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析：您可以使用过滤校验功能"
                               "对过滤条件进行检验！");
    } else {
        text += QStringLiteral(
            "\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！");
    }
    return text;
}

void RunFilterThread(TExecuteFilterThread::Prepare prepare,
                     TExecuteFilterThread::End end,
                     TExecuteFilterThread::Message message,
                     const std::function<void()>& cancel)
{
    // The worker lives on this stack frame, so RunThread must be finished with it before it
    // returns.
    TExecuteFilterThread worker(std::move(message), std::move(end), std::move(prepare));
    RunThread(worker, cancel);
}
