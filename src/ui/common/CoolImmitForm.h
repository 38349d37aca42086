#pragma once

// "冷号注水": the cold outcomes of each match and how many of them a bet may hold, the parameter of
// the bet mode of the same name ("0(013)3(01)31(03)10(013)1(03)33:0-2").

#include "ui/common/ChipEditBaseForm.h"

class QComboBox;

class TfrmCoolImmit : public TfrmChipEditBase
{
    Q_OBJECT

public:
    explicit TfrmCoolImmit(QWidget* parent = nullptr);
    ~TfrmCoolImmit() override;

    // The bet, ":", the least and "-" the most cold outcomes as the lists show them.
    QString GetCondition() const;
    // A text whose ":" stands before its 14th character changes nothing; a bound that is no item
    // leaves its list without a choice.
    void SetCondition(const QString& text);

protected:
    // The count range in order (else a warning), then the inherited check.
    void btnOKClick() override;

private:
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
};
