/*
 * Runs a prepared batch over a private copy of the current result and swaps the outcome in at the
 * end. prepareRun makes the batch ready and takes the copy, execute splits the copy into single
 * bets and leaves the kept and removed records in m_result, and finishRun publishes them or works
 * out why there are none. The phases pass state through members without a lock, so they must not
 * overlap. Nothing here resets m_ran or m_completed, so each run needs a new object.
 */
#include "engine/filter/BatchFltRun.h"

#include <stdexcept>

#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/filter/BatchFltFactory.h"
#include "engine/model/BetView.h"
#include "engine/stream/UnDoList.h"

TBatchFltRun::TBatchFltRun(TBatchFltFactory& batch, QObject* parent)
    : TWorkerBase(parent)
    , m_batch(batch)
{
}

void TBatchFltRun::setThreads(int threads)
{
    m_threads = threads;
}

void TBatchFltRun::setLoadResult(std::function<void()> loadResult)
{
    m_loadResult = std::move(loadResult);
}

void TBatchFltRun::setBackupDone(std::function<void(bool)> backupDone)
{
    m_backupDone = std::move(backupDone);
}

const QString& TBatchFltRun::message() const
{
    return m_message;
}

bool TBatchFltRun::completed() const
{
    return m_completed;
}

const QString& TBatchFltRun::CancelledMessage()
{
    static const QString text = QStringLiteral("批量过滤操作被取消！");
    return text;
}

QString TBatchFltRun::SummaryMessage(int64_t before, int64_t after)
{
    QString text = QStringLiteral("过滤前为：%1 注。\r\n过滤后为：%2 注。\r\n\r\n").arg(before).arg(after);
    if (after == 0) {
        text += QStringLiteral("特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析：您可以使用过滤校验功能对"
                               "过滤条件进行检验！");
    } else {
        text +=
            QStringLiteral("特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！");
    }
    return text;
}

bool TBatchFltRun::prepareRun()
{
    // finishRun takes a text found here as an error from the worker, so one left by an earlier run
    // must go.
    RunMessage().clear();
    const bool lists = m_batch.Items() == TBatchItems::Lists;
    Progress().SetInfo(lists ? QStringLiteral("正在进行批量批量过滤准备，请稍等 ...")
                             : QStringLiteral("正在进行批量过滤准备，请稍等 ..."));
    Progress().ShowAnimation(true);
    Progress().SetPosition(0);
    if (!m_batch.IsPrepared() && !m_batch.Prepare()) {
        // A plan that does not load or prepare says which; a missing file or a bad range says why.
        m_message = m_batch.Message();
        // A settings failure is worded anew for this run from the path and detail; the other kinds
        // keep the batch's own text.
        if (m_batch.FailureKind() == TBatchFltFactory::Failure::Settings) {
            m_message = QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\n") + m_batch.FailedPath();
            if (!m_batch.FailureDetail().isEmpty()) {
                m_message += QStringLiteral("\r\n") + m_batch.FailureDetail();
            }
        }
        return false;
    }
    // The run works on its own copy (shared until one side writes): the split into single bets
    // happens there too, so a stopped run leaves the list as the user saw it.
    if (TChipStream* current = CurrentResultStream()) {
        m_bets.CopyFrom(*current);
    }
    return true;
}

void TBatchFltRun::execute()
{
    // Set before anything can throw, so finishRun can tell a run that began from one refused in
    // preparation, whose message is already set.
    m_ran = true;
    if (!m_bets.ExpandCompounds()) {
        throw std::runtime_error(m_bets.ErrorString().toStdString());
    }
    // Counted after the split, since one compound record can become many single bets.
    const int64_t n = m_bets.RecordCount();
    ProgressSink& sink = progress();
    sink.ToggleAnimation();
    sink.SetMax(n);
    sink.SetInfo(QStringLiteral("正在进行批量过滤处理，请稍等 ..."));
    sink.SetPosition(0);
    // The lambda captures nothing; the batch reaches it through the untyped pointer passed beside
    // it.
    const TFilterRun run(
        [](const void* batch, const TBetView& bet) {
            return static_cast<const TBatchFltFactory*>(batch)->IsRejected(bet);
        },
        &m_batch,
        m_threads);
    // The records start behind the stream's header. The step n / 100 + 1 is never 0: 50 bets give
    // 1 and 250 give 3.
    m_result = run.run(reinterpret_cast<const uint8_t*>(m_bets.Data()) + TChipStreamBase::HeaderSize,
                       n,
                       n / 100 + 1,
                       [&sink](int64_t b) {
                           sink.SetPosition(b);
                           return !StopRequested();
                       });
}

void TBatchFltRun::finishRun()
{
    try {
        if (m_ran && m_result.completed) {
            // Both counts are in single bets, so the figure before can exceed the number of
            // records the list held.
            const int64_t before = m_result.keptCount + m_result.removedCount;
            const int64_t after = m_result.keptCount;
            // The backup must come before TakeRecords replaces the list it saves. A failed backup
            // is only reported through the callback; the run still goes on.
            const bool backedUp = UnDoList().Backup();
            if (m_backupDone) {
                m_backupDone(backedUp);
            }
            if (TChipStream* current = CurrentResultStream()) {
                current->TakeRecords(std::move(m_result.kept), m_result.keptCount, 0, m_result.keptCount);
            }
            if (TChipStream* removed = RemovedBetsStream()) {
                removed->TakeRecords(std::move(m_result.removed), m_result.removedCount, 0, m_result.removedCount);
            }
            // The record buffers were moved out above, so the counts left behind no longer
            // describe anything.
            m_result = {};
            m_completed = true;
            m_message = SummaryMessage(before, after);
            if (m_loadResult) {
                // Called last, so the callback already finds the new lists, completed() and
                // message() in place.
                m_loadResult();
            }
        } else if (m_ran && m_message.isEmpty()) {
            // An exception on the worker left its text in the run message.
            m_message = RunMessage().isEmpty() ? CancelledMessage() : RunMessage();
        }
    } catch (const std::exception& e) {
        reportFailure(e.what());
        m_message = RunMessage();
    }
    // The working copy is released after success, cancel and failure alike.
    m_bets.ClearBets();
    RunMessage() = m_message;
}
