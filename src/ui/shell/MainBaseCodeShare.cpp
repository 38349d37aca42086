// The main window's code sharing: the submenu "云端号码" of the result menu. Its two windows live in
// ui/services; this file hands them the current list and takes a downloaded one in as the new list.

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"
#include "services/AppPath.h"
#include "services/CodeShare.h"
#include "ui/common/WaitCursor.h"
#include "ui/services/CodeShareForm.h"
#include "ui/services/ToolsCodeShareForm.h"
#include "ui/shell/MainBaseForm.h"

namespace {

    // The game the service keeps lists for.
    const QString CodeShareGame = QStringLiteral("任选9场");

} // namespace

void TfrmMainBase::buildCodeShareMenu(QMenu* yun)
{
    QAction* save = yun->addAction(QStringLiteral("保存投注结果"));
    save->setObjectName(QStringLiteral("fYunSave"));
    QAction* open = yun->addAction(QStringLiteral("调出投注结果"));
    open->setObjectName(QStringLiteral("NYUnOpen"));
    connect(save, &QAction::triggered, this, &TfrmMainBase::fYunSaveClick);
    connect(open, &QAction::triggered, this, &TfrmMainBase::NYUnOpenClick);
}

void TfrmMainBase::fYunSaveClick()
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    TfrmCodeShare form(this);
    form.SetIssue(BetEntry().issue);
    form.SetLotName(CodeShareGame);
    form.SetCodes(list->GetText(QStringLiteral("\r\n")));
    form.SetCount(list->TotalBets());
    form.SetMoney(qint64(list->TotalBets()) * 2);
    form.exec();
}

void TfrmMainBase::NYUnOpenClick()
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    TTfmToolsCodeShare form(this);
    form.SetLotName(CodeShareGame);
    if (form.exec() != QDialog::Accepted || form.ShareCode().Codes().isEmpty()) {
        return;
    }
    TWaitCursor wait;
    // The bet-file reader takes the list in every format it knows; read beside the list, so a list
    // it refuses leaves the current one as it was.
    QTemporaryDir fallback;
    const QString file = AppPath().IsInitialized() ? GetAppPathTempFile(QStringLiteral("y.txt"))
                                                   : fallback.filePath(QStringLiteral("y.txt"));
    TChipStream loaded;
    if (!TCodeShare::SaveCodes(file, form.ShareCode().Codes()) || !loaded.LoadBets(file) || loaded.RecordCount() == 0) {
        QFile::remove(file);
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
        return;
    }
    QFile::remove(file);
    setUnDoEnabled(UnDoList().Backup());
    list->Swap(loaded);
    ShowResultPage(CurrentResultFileName(), 1, true);
}
