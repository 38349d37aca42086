// "批量方案过滤" and "批量批量方案过滤": the batch windows over the current result list, from the
// result menu and the filter menu. The second command stays hidden, its window works all the same.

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
    form.exec();
}

void TfrmMainBase::actBatBatFilterExecute()
{
    TfrmBatBatFlt form(this);
    form.SetOnResultChanged([this] {
        ShowResultPage(CurrentResultFileName(), 1, true);
    });
    form.exec();
}
