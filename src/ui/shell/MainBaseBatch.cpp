// "批量方案过滤" and "批量批量方案过滤": the batch windows over the current result list, from the
// result menu and the filter menu. The second command stays hidden, its window works all the same.
// A run that puts new lists in place is a step of the undo ring, as a filter run is.

#include <QAction>

#include "engine/stream/ChipStream.h"
#include "ui/analysis/BatchFltForm.h"
#include "ui/shell/MainBaseForm.h"

void TfrmMainBase::actBatchFilterExecute()
{
    TfrmBatchFlt form(this);
    form.SetOnResultChanged([this] {
        ShowResultPage(CurrentResultFileName(), 1, true);
    });
    form.SetOnBackupDone([this](bool backedUp) {
        setUnDoEnabled(backedUp);
    });
    form.exec();
}

void TfrmMainBase::actBatBatFilterExecute()
{
    TfrmBatBatFlt form(this);
    form.SetOnResultChanged([this] {
        ShowResultPage(CurrentResultFileName(), 1, true);
    });
    form.SetOnBackupDone([this](bool backedUp) {
        setUnDoEnabled(backedUp);
    });
    form.exec();
}
