#include "engine/filter/ExecuteFilter.h"

#include <QElapsedTimer>

#include <exception>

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

void TExecuteFilterThread::execute()
{
    QElapsedTimer clock;
    clock.start();
    RunMessage().clear();
    try {
        RunOnMainThread([] {
            Progress().SetInfo(QStringLiteral("正在准备过滤，请稍等..."));
            Progress().ShowAnimation(true);
            Progress().SetPosition(0);
        });
        bool prepared = false;
        RunOnMainThread([&] {
            prepared = m_prepare ? m_prepare() : true;
        });
        if (prepared) {
            RunOnMainThread([&] {
                const bool backedUp = UnDoList().Backup();
                if (m_backupDone) {
                    m_backupDone(backedUp);
                }
            });
            QString msg;
            RunFilter(msg);
            RunMessage() = msg;
            if (msg.isEmpty()) {
                RunMessage() = buildMessage(clock.elapsed());
            }
        }
    } catch (const std::exception& e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("unknown error");
    }
    RunOnMainThread(m_end);
}

void TExecuteFilterThread::RunFilter(QString& msg)
{
    msg.clear();
    const TFilterFactoryBase& filters = m_filters ? *m_filters : FilterFactory();
    // The run works on its own copy; the lists of the window are replaced only at the end.
    TChipStream bets;
    RunOnMainThread([&] {
        if (TChipStream* current = CurrentResultStream()) {
            bets.CopyFrom(*current);
        }
    });
    m_countBefore = bets.TotalBets();
    if (!bets.ExpandCompounds()) {
        throw std::runtime_error(bets.ErrorString().toStdString());
    }
    const int64_t n = bets.RecordCount();
    RunOnMainThread([n] {
        Progress().ToggleAnimation();
        Progress().SetMax(n);
        Progress().SetActionInfo(QStringLiteral("进行过滤处理"));
        Progress().SetPosition(0);
    });

    const int64_t step = n / 100 + 1;
    TFilterRun run(filters, m_threads);
    TFilterRun::Result result =
        run.run(reinterpret_cast<const uint8_t*>(bets.Data()) + TChipStreamBase::HeaderSize, n, step, [](int64_t b) {
            RunOnMainThread([b] {
                Progress().SetPosition(b);
            });
            return !StopRequested();
        });
    if (!result.completed) {
        msg = QStringLiteral("过滤操作被取消！");
        return;
    }
    RunOnMainThread([&] {
        TChipStream* current = CurrentResultStream();
        TChipStream* removed = RemovedBetsStream();
        if (current) {
            current->TakeRecords(std::move(result.kept), result.keptCount, 0, result.keptCount);
        }
        if (removed) {
            removed->TakeRecords(std::move(result.removed), result.removedCount, 0, result.removedCount);
        }
    });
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

QString TExecuteFilterThread::buildMessage(qint64 startedMs)
{
    QString before;
    RunOnMainThread([&] {
        before = m_beforeCount ? m_beforeCount() : QString::number(m_countBefore);
    });
    QString text = QStringLiteral("过滤前为：") + before + QStringLiteral(" 注。\r\n");
    RunOnMainThread([this] {
        Progress().SetInfo(QStringLiteral("加载过滤结果，请稍等 ..."));
        Progress().ShowAnimation(true);
        if (m_loadResult) {
            m_loadResult();
        }
    });
    int64_t after = 0;
    RunOnMainThread([&] {
        if (TChipStream* current = CurrentResultStream()) {
            after = current->TotalBets();
        }
    });
    const double seconds = double(startedMs) / 1000.0;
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
    TExecuteFilterThread worker(std::move(message), std::move(end), std::move(prepare));
    RunThread(worker, cancel);
}
