// The main window's system commands: "系统设置", "过滤插件管理", "关于" and the function
// plug-ins that work on the lottery database.

#include <QAction>

#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/filter/DllFuncBase.h"
#include "engine/stream/UnDoList.h"
#include "ui/shell/AboutForm.h"
#include "ui/shell/ConfigForm.h"
#include "ui/shell/DllFltManageForm.h"
#include "ui/shell/MainBaseForm.h"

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
