/*
 * Builds the check page for a batch of super-media filters. BuildReport first makes sure there are
 * bets and a filter list, then gives WriteReport a callback that fills the page.
 */
#include "ui/analysis/BatZsmFltValidateForm.h"

#include "analysis/FltCheckReport.h"
#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/stream/ChipStream.h"

TfrmBatZsmFltValidate::TfrmBatZsmFltValidate(QWidget* parent)
    : TfrmFltValidateBase(parent)
{
    setObjectName(QStringLiteral("frmBatZsmFltValidate"));
    setWindowTitle(QStringLiteral("批量超媒过滤校验"));
}

TfrmBatZsmFltValidate::~TfrmBatZsmFltValidate() = default;

bool TfrmBatZsmFltValidate::BuildReport(const QString& betFile, bool, QString& reportFile)
{
    const TChipStream* current = CurrentResultStream();
    if (!current || current->RecordCount() == 0) {
        // On this refusal reportFile carries the message to show, not a path. The wording depends
        // on whether the filter result file or another bet file was to be checked.
        reportFile = betFile == LotteryState().WorkFiles.FltTZ
                         ? QStringLiteral("过滤结果为空，请先进行投注和过滤操作！")
                         : QStringLiteral("投注结果为空，请先进行投注操作！");
        return false;
    }
    TFilterFactoryBase* plan = CheckList();
    if (!plan) {
        return false;
    }
    return WriteReport(
        betFile,
        [&](TChipStream& bets, const QString& page, QString* error) {
            return TFltCheckReport::WriteBatchMediaReport(*plan, bets, page, error);
        },
        reportFile);
}
