#pragma once

// What the result tools ("自由选注", "过滤回收", "合并投注", "投注结果替换") need of the main window:
// putting a list they built beside the current result list in its place, with an undo snapshot
// first, and the rows selected in its result grid. Tests give the windows a host of their own.

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

class TChipStream;

class TResultToolHost
{
public:
    virtual ~TResultToolHost() = default;

    // Takes an undo snapshot of the current result list, swaps the built list in and shows page 1
    // of the result grid, with the bet and page counts when refreshCounts is set.
    virtual void CommitResult(TChipStream& built, bool refreshCounts) = 0;
    // The 1-based serial numbers of the first and last selected rows of the result grid; {0, 0}
    // without a selection.
    virtual std::pair<int64_t, int64_t> SelectedSerials() const = 0;
};

// Builds a new result list on a worker behind the modal progress window, with `info` as its text and
// the indeterminate bar when `animation` is set. True when the build completed; false after a Cancel
// (error empty) or a failure (error says why).
bool RunResultBuild(const QString& info,
                    bool animation,
                    const std::function<bool(TChipStream& out, QString* error)>& build,
                    TChipStream& out,
                    QString* error);
