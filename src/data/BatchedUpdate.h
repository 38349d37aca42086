#pragma once

// The loop of the statistics runs: one update per row behind the progress window, committed every
// 200 rows, stopping after the current row on Cancel (the rows not reached are picked up by the
// next run).

#include <QString>

#include <cstddef>
#include <functional>

class TdmAdoBase;

// update(i) for i in 0..count-1 with info in the progress window. True when every row was done.
bool RunBatchedUpdates(
    TdmAdoBase& dm, size_t count, const QString& info, const std::function<void(size_t)>& update, bool* cancelled);
