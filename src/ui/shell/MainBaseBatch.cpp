// "批量方案过滤" and "批量批量方案过滤": the batch windows over the current result list, from the
// result menu and the filter menu. The second command stays hidden, its window works all the same.

#include <QAction>
#include <QMenu>

#include "engine/stream/ChipStream.h"
#include "ui/analysis/BatchFltForm.h"
#include "ui/shell/MainBaseForm.h"

void TfrmMainBase::buildBatchCommands(QMenu* resultMenu)
{
    actBatchFilter = new QAction(QStringLiteral("批量方案过滤"), this);
    actBatchFilter->setObjectName(QStringLiteral("actBatchFilter"));
    actBatBatFilter = new QAction(QStringLiteral("批量批量方案过滤"), this);
    actBatBatFilter->setObjectName(QStringLiteral("actBatBatFilter"));
    actBatBatFilter->setVisible(false);
    for (QAction* action : {actBatchFilter, actBatBatFilter}) {
        addAction(action);
    }
    connect(actBatchFilter, &QAction::triggered, this, &TfrmMainBase::actBatchFilterExecute);
    connect(actBatBatFilter, &QAction::triggered, this, &TfrmMainBase::actBatBatFilterExecute);
    resultMenu->addSeparator();
    resultMenu->addAction(actBatchFilter);
    resultMenu->addAction(actBatBatFilter);
    popFilter->addSeparator();
    popFilter->addAction(actBatchFilter);
    popFilter->addAction(actBatBatFilter);
}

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
