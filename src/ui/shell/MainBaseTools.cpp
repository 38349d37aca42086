// The result tools of the main window: "自由选注", "过滤回收", "合并投注", "投注结果替换" and
// "号码分布统计", with the preparation they need, and the host through which their lists are put in
// place (an undo snapshot first, then page 1 of the grid).

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"
#include "ui/shell/AllInOneForm.h"
#include "ui/shell/CodeStatForm.h"
#include "ui/shell/FltCallbackForm.h"
#include "ui/shell/MainBaseForm.h"
#include "ui/shell/RandSelectForm.h"
#include "ui/shell/ResultAdjustForm.h"
#include "ui/shell/ResultPageModel.h"
#include "ui/shell/ResultToolHost.h"

// Puts a finished list in place of the current one. The caller's stream is empty afterwards;
// without a current list it is left as it was and nothing happens.
void TfrmMainBase::CommitResult(TChipStream& built, bool refreshCounts)
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    // The snapshot has to hold the old bets, so it cannot be taken after the swap.
    setUnDoEnabled(UnDoList().Backup());
    list->Swap(built);
    // After the swap this stream holds the replaced bets; they are dropped here, as the undo
    // snapshot already covers them.
    built.ClearBets();
    ShowResultPage(CurrentResultFileName(), 1, refreshCounts);
}

// Returns the first and last selected bet as serial numbers counted from 1, or {0, 0} when there
// is nothing to select from. Gaps are not kept: selected rows 2 and 5 give a range that also takes
// in rows 3 and 4.
std::pair<int64_t, int64_t> TfrmMainBase::SelectedSerials() const
{
    QModelIndexList rows = lstResult->selectionModel()->selectedRows();
    // With no full row selected, the row of the current cell counts as the selection.
    if (rows.isEmpty() && lstResult->currentIndex().isValid()) {
        rows.append(lstResult->currentIndex());
    }
    // The grid's own model, whichever part of the window holds it.
    const auto* model = qobject_cast<const TResultPageModel*>(lstResult->model());
    if (rows.isEmpty() || !model || model->betRows() == 0) {
        return {0, 0};
    }
    // The selection model lists rows in no promised order, so the smallest and largest are
    // searched for.
    int first = rows.first().row();
    int last = first;
    for (const QModelIndex& index : rows) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    // Records count from 0 and serials from 1: a row that shows record 100 gives serial 101.
    return {model->recordOfRow(first) + 1, model->recordOfRow(last) + 1};
}

// Returns true only when the current list holds no compounds any more. No list, a refused question
// or a failed split gives false, and the caller then must not open its tool.
bool TfrmMainBase::splitForTool()
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return false;
    }
    if (list->CompoundCount() == 0) {
        return true;
    }
    if (TShareFunc::QuestionBox(QStringLiteral("执行该操作前需要执行分解复式操作，继续吗？"),
                                Prompter::Yes | Prompter::No,
                                Prompter::Yes,
                                this) != Prompter::Yes) {
        return false;
    }
    // The split is built in a separate stream, so a failed run leaves the shown list and the undo
    // ring untouched.
    TChipStream split;
    QString error;
    if (!RunResultBuild(
            QStringLiteral("正在进行复式分解，请稍等 ..."),
            true,
            [list](TChipStream& out, QString* e) {
                out.CopyFrom(*list);
                const bool done = out.ExpandCompounds();
                if (!done && e) {
                    *e = out.ErrorString();
                }
                return done;
            },
            split,
            &error)) {
        // A run can end without a message; then there is nothing to show and the tool just does
        // not open.
        if (!error.isEmpty()) {
            TShareFunc::WarningBox(error, this);
        }
        return false;
    }
    CommitResult(split, true);
    return true;
}

void TfrmMainBase::actRandSelectExecute()
{
    // The window is passed twice: as the host that takes the resulting list and as the parent of
    // the dialog.
    TfrmRandSelect::Execute(*this, this);
}

void TfrmMainBase::actFltCallbackExecute()
{
    TfrmFltCallback::Execute(*this, this);
}

void TfrmMainBase::actResultUniteExecute()
{
    TfrmAllInOne::Execute(*this, this);
}

void TfrmMainBase::actResultAdjustExecute()
{
    // Works on single bets, so a refused or failed split keeps the dialog closed.
    if (splitForTool()) {
        TfrmResultAdjust::Execute(*this, this);
    }
}

void TfrmMainBase::actResultCodeStatExecute()
{
    if (splitForTool()) {
        TfrmCodeStat::ShowStat(this);
    }
}
