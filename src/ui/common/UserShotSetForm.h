#pragma once

// "正确度批量命中范围设置": a reference result, which may be a compound, and the two offsets with which
// the hit ranges of media tips are set in bulk: each range runs from the tip's expected hits on
// the reference minus the lower offset to the expected hits plus the upper offset. The offsets
// are kept in "lantu.ini" between uses.

#include "engine/base/Currency.h"
#include "ui/common/ChipEditBaseForm.h"

class QLineEdit;

class TfrmUserShotSet : public TfrmChipEditBase
{
    Q_OBJECT

public:
    explicit TfrmUserShotSet(QWidget* parent = nullptr);
    ~TfrmUserShotSet() override;

    // Shows the dialog over parent with the code (when not empty); on OK the code and the two
    // offsets come back and the result is true.
    static bool Execute(QString& code, Currency& lower, Currency& upper, QWidget* parent = nullptr);

protected:
    // Both offsets must lie in 0 to 14; they are saved and the dialog closes. No bet check.
    void btnOKClick() override;

private:
    QLineEdit* m_edtMinVal = nullptr;
    QLineEdit* m_edtMaxVal = nullptr;
};
