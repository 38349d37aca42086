/*
 * Runs a change on a copy of a bet list and swaps it in only on success. prepareRun fills the
 * copy, execute records the outcome in m_done, and finishRun acts on it. The three steps depend on
 * that order.
 */
#include "engine/stream/ResultListRun.h"

#include <utility>

#include "engine/base/Progress.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"

TResultListRun::TResultListRun(TChipStream& list, QString info, Work work, QObject* parent)
    : TWorkerBase(parent)
    , m_list(list)
    , m_info(std::move(info))
    , m_work(std::move(work))
    , m_copy(std::make_unique<TChipStream>())
{
}

TResultListRun::~TResultListRun() = default;

bool TResultListRun::swapped() const
{
    return m_swapped;
}

bool TResultListRun::undoSaved() const
{
    return m_undoSaved;
}

bool TResultListRun::prepareRun()
{
    RunMessage().clear();
    Progress().SetInfo(m_info);
    Progress().ShowAnimation(true);
    Progress().SetPosition(0);
    // The hold is taken before the backup so that the new snapshot is not written while the run
    // lasts.
    m_writeHold.emplace(UnDoList());
    m_undoSaved = UnDoList().Backup();
    m_copy->CopyFrom(m_list);
    return true;
}

void TResultListRun::execute()
{
    // An empty work function counts as a failure, and a throw leaves m_done as it was.
    m_done = m_work && m_work(*m_copy, progress());
}

void TResultListRun::finishRun()
{
    if (m_done) {
        m_list.Swap(*m_copy);
        m_swapped = true;
    } else if (RunMessage().isEmpty()) {
        RunMessage() = m_copy->ErrorString();
    }
    // The copy now holds the list's old blocks (or the unfinished change): they are the next run's.
    m_copy->ClearBets();
    m_writeHold.reset();
}
