#pragma once

// The one way a tool changes the current result list: the list is copied, the copy is changed on a
// worker behind the progress window, and the list takes the copy only when the change completed. A
// failure, an exception or a Cancel leave the list as it was.
//
//   TResultListRun run(*CurrentResultStream(), QStringLiteral("正在合成复式，请稍等 ..."),
//                      [](TChipStream& copy, ProgressSink&) { return copy.CombineToCompounds(); });
//   TfrmProgress::RunThread(run, {});   // a window; below the windows RunThread(run)
//   if (run.swapped()) { ... show the list again ... }
//
// The steps (TWorkerBase):
// - prepareRun, main thread: shows the info line, takes the undo snapshot (undoSaved()) and copies
//   the list (the copy shares the list's blocks until one side writes);
// - the work, on the worker: changes the copy, reports through the run's progress sink, and may set
//   RunMessage(); it must not touch the list itself, the undo ring or any window;
// - finishRun, main thread: swaps the copy in when the work returned true; otherwise the run message
//   is the copy's error text when the work left none. The blocks the list gave up are kept for the
//   next run of about their size.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "engine/base/WorkThread.h"
#include "engine/stream/UnDoList.h"

class ProgressSink;
class TChipStream;

class TResultListRun : public TWorkerBase
{
    Q_OBJECT

public:
    // The change of the copy, on the worker: true when the copy is the new list.
    using Work = std::function<bool(TChipStream& copy, ProgressSink& progress)>;

    TResultListRun(TChipStream& list, QString info, Work work, QObject* parent = nullptr);
    ~TResultListRun() override;

    // After the run: the list took the changed copy.
    bool swapped() const;
    // After the run: an undo snapshot of the list was taken before the change.
    bool undoSaved() const;

protected:
    bool prepareRun() override;
    void execute() override;
    void finishRun() override;

private:
    TChipStream& m_list;
    QString m_info;
    Work m_work;
    std::unique_ptr<TChipStream> m_copy;
    bool m_done = false;
    bool m_swapped = false;
    bool m_undoSaved = false;
    // The run's snapshot is written once the run is over and its result in place.
    std::optional<TUnDoList::WriteHold> m_writeHold;
};
