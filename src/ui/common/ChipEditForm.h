#pragma once

// "投注结果编辑": one line of the result list edited on the outcome toggles, with the summary of the
// bet above them.

#include "ui/common/ChipEditBaseForm.h"

class QLabel;

class TfrmChipEdit : public TfrmChipEditBase
{
    Q_OBJECT

public:
    explicit TfrmChipEdit(QWidget* parent = nullptr);
    ~TfrmChipEdit() override;

    // Also shows the bet's summary.
    bool SetCode(const QString& text) override;

private:
    QLabel* m_lblInfo = nullptr;
};
