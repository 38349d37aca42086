#pragma once

// The batch-assistant settings dialog of this program: the chosen draws are cut to the matches of
// the bet, and "导入" reads bet files.

#include <memory>

#include "ui/common/BatFltSetBaseForm.h"

class TfrmBatFltSet : public TfrmBatFltSetBase
{
    Q_OBJECT

public:
    explicit TfrmBatFltSet(QWidget* parent = nullptr);
    ~TfrmBatFltSet() override;

    // The dialog of the class, run once (TfrmBatFltSetBase::Run).
    static bool Execute(TBatFltSet& set, bool lockSource, QWidget* parent = nullptr);
    static std::unique_ptr<TfrmBatFltSetBase> CreateDialog(QWidget* parent);

    // The inherited codes, each cut to the selected matches ("#" outside).
    QString GetDrawCodes() override;
    bool LoadBetFile(const QString& fileName, QStringList& lines, QString* error) override;
};
