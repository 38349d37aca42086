#pragma once

// "批量超媒过滤校验": the check of a batch of super-media files. The filter list holds one
// "超级媒体过滤" per file, as the super media editor's batch page made it; the page shows for every
// bet which file keeps it (√) or fails it (×), how the batch's total tolerance decides and how many
// files fail it. The super media editor opens it modally (TFilterRunHooks::ShowBatchMediaCheck).

#include "ui/analysis/FltValidateBaseForm.h"

class TfrmBatZsmFltValidate : public TfrmFltValidateBase
{
    Q_OBJECT

public:
    explicit TfrmBatZsmFltValidate(QWidget* parent = nullptr);
    ~TfrmBatZsmFltValidate() override;

    // Refused with a message while the current result list is empty; showAll is not used.
    bool BuildReport(const QString& betFile, bool showAll, QString& reportFile) override;
};
