// "中奖查询": the prize query of the current result list, from the result menu and the tool bar.

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "ui/analysis/ShotQueryForm.h"
#include "ui/common/SkinModule.h"
#include "ui/shell/MainBaseForm.h"

void TfrmMainBase::buildQueryTools(QToolBar* toolBar)
{
    actQueryWinResult = new QAction(TdtmdlSkin::icon(QStringLiteral("find")), QStringLiteral("中奖查询"), this);
    actQueryWinResult->setObjectName(QStringLiteral("actQueryWinResult"));
    actQueryWinResult->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(actQueryWinResult);
    connect(actQueryWinResult, &QAction::triggered, this, &TfrmMainBase::actQueryWinResultExecute);
    mnuResult->addSeparator();
    mnuResult->addAction(actQueryWinResult);
    QAction* button = toolBar->addAction(actQueryWinResult->icon(), QStringLiteral("中奖查询"));
    button->setObjectName(QStringLiteral("tbtnQueryWinResult"));
    button->setToolTip(actQueryWinResult->text());
    connect(button, &QAction::triggered, actQueryWinResult, &QAction::trigger);
}

void TfrmMainBase::actQueryWinResultExecute()
{
    TfrmShotQuery form(this);
    form.exec();
}
