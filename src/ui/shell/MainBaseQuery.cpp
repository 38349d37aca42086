// "中奖查询": the prize query of the current result list, from the result menu and the tool bar.

#include <QAction>

#include "ui/analysis/ShotQueryForm.h"
#include "ui/shell/MainBaseForm.h"

void TfrmMainBase::actQueryWinResultExecute()
{
    TfrmShotQuery form(this);
    form.exec();
}
