/*
 * Runs a list build on the progress window's worker thread and turns its outcome into a result and
 * an optional error text.
 */
#include "ui/shell/ResultToolHost.h"

#include "engine/base/Progress.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/ProgressForm.h"

bool RunResultBuild(const QString& info,
                    bool animation,
                    const std::function<bool(TChipStream& out, QString* error)>& build,
                    TChipStream& out,
                    QString* error)
{
    bool done = false;
    QString message;
    // The run blocks until the worker has ended, so the locals outlive it.
    TfrmProgress::RunWorkThread(
        [&] {
            done = build(out, &message);
            return done;
        },
        [&] {
            Progress().SetPosition(0);
            Progress().SetInfo(info);
            Progress().ShowAnimation(animation);
        },
        [] {});
    // Cleared on success, so a message left by a completed build never reaches the caller; after a
    // cancel the build leaves it empty.
    if (error) {
        *error = done ? QString() : message;
    }
    return done;
}
