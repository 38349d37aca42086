#pragma once

// "场次选择": the matches that the export of results keeps, and whether the others are written as
// "#".

#include "ui/common/BaseForm.h"

class QCheckBox;
class TfraLotCodeCheck;

class TfrmFieldSelect : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmFieldSelect(QWidget* parent = nullptr);
    ~TfrmFieldSelect() override;

    // 14 characters, "Y" for a kept match.
    QString GetMask() const;
    // "未选择场次以 # 号补齐".
    bool AutoFill() const;

    TfraLotCodeCheck* Frame() const
    {
        return m_fraCodeCheck;
    }

private:
    void btnRand9Click();

    TfraLotCodeCheck* m_fraCodeCheck = nullptr;
    QCheckBox* m_chkAutoFill = nullptr;
};
