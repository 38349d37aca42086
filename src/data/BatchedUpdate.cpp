#include "data/BatchedUpdate.h"

#include "data/AdoBaseModule.h"
#include "data/Database.h"
#include "engine/base/Progress.h"

namespace {

    constexpr size_t CommitEvery = 200;

} // namespace

bool RunBatchedUpdates(
    TdmAdoBase& dm, size_t count, const QString& info, const std::function<void(size_t)>& update, bool* cancelled)
{
    ProgressSink& progress = Progress();
    progress.SetMax(int64_t(count));
    progress.SetInfo(info);
    progress.SetPosition(0);

    Database& db = dm.conShare();
    // Inside a caller's transaction the rows go with it; otherwise they are committed in batches.
    const bool batched = !db.inTransaction();
    bool inBatch = batched && db.beginTransaction();
    bool completed = true;
    for (size_t i = 0; i < count; ++i) {
        update(i);
        if (inBatch && (i + 1) % CommitEvery == 0) {
            if (!db.commit()) {
                dm.SetLastError(db.lastError());
            }
            inBatch = db.beginTransaction();
        }
        progress.SetPosition(int64_t(i + 1));
        if (StopRequested()) {
            if (cancelled) {
                *cancelled = true;
            }
            completed = false;
            break;
        }
    }
    if (inBatch && !db.commit()) {
        dm.SetLastError(db.lastError());
        db.rollback();
    }
    progress.CloseProgress();
    return completed;
}
