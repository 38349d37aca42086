// The main window's system commands: "系统设置", "过滤插件管理", "关于" and the function
// plug-ins that work on the lottery database.

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/LotteryState.h"
#include "engine/filter/DllFuncBase.h"
#include "engine/stream/UnDoList.h"
#include "ui/common/SkinModule.h"
#include "ui/shell/AboutForm.h"
#include "ui/shell/ConfigForm.h"
#include "ui/shell/DllFltManageForm.h"
#include "ui/shell/MainBaseForm.h"

void TfrmMainBase::buildSystemCommands(QMenu* sysMenu, QMenu* helpMenu, QToolBar* toolBar)
{
    actSysConfig = new QAction(TdtmdlSkin::icon(QStringLiteral("settings")), QStringLiteral("系统设置"), this);
    actSysConfig->setObjectName(QStringLiteral("actSysConfig"));
    connect(actSysConfig, &QAction::triggered, this, &TfrmMainBase::actSysConfigExecute);
    // The manager opens in the mode of the item's tag: 0, the filter plug-ins.
    actSysFilterDll = new QAction(QStringLiteral("过滤插件管理"), this);
    actSysFilterDll->setObjectName(QStringLiteral("actSysFilterDll"));
    actSysFilterDll->setData(0);
    connect(actSysFilterDll, &QAction::triggered, this, [this] {
        actSysFilterDllExecute(actSysFilterDll->data().toInt());
    });
    addAction(actSysConfig);
    addAction(actSysFilterDll);

    QAction* first = sysMenu->actions().value(0);
    sysMenu->insertAction(first, actSysConfig);
    sysMenu->insertAction(first, actSysFilterDll);
    sysMenu->insertSeparator(first);
    popFilter->addSeparator();
    popFilter->addAction(actSysFilterDll);

    helpMenu->addSeparator();
    QAction* mnuAbout = helpMenu->addAction(QStringLiteral("关于 ..."));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    connect(mnuAbout, &QAction::triggered, this, &TfrmMainBase::mnuAboutClick);
    QAction* tbtnExit = toolBar->addAction(TdtmdlSkin::icon(QStringLiteral("help")), QStringLiteral("关于"));
    tbtnExit->setObjectName(QStringLiteral("tbtnExit"));
    tbtnExit->setToolTip(QStringLiteral("关于 ") + AppInfo::productName());
    connect(tbtnExit, &QAction::triggered, this, &TfrmMainBase::mnuAboutClick);
}

void TfrmMainBase::actSysConfigExecute()
{
    TfrmConfig::Execute(this);
    // A ring switched off, or resized and so started anew, has no step to undo or redo.
    const TUnDoList& ring = UnDoList();
    if (!ring.Enabled() || ring.Top() == 0) {
        actUnDo->setEnabled(false);
        actReDo->setEnabled(false);
    }
}

void TfrmMainBase::actSysFilterDllExecute(int mode)
{
    TfrmDllFltManage::Execute(mode, this);
}

void TfrmMainBase::mnuAboutClick()
{
    TfrmAbout::Execute(this);
}

void TfrmMainBase::RunDllFunc(const QString& fileName)
{
    TDllFuncBase plugin(fileName);
    if (!plugin.IsLoaded()) {
        return;
    }
    // The plug-in gets the database file only: a password of the connection stays here.
    QString database;
    QString password;
    TdmLottery::ParseConnectString(LotConnectString(), database, password);
    plugin.PassConnectionString(database);
    plugin.ShowPluginWindow(LtFuncWindow(window()->winId()));
}
