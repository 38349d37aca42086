#pragma once

// "数字特征过滤": a line is a per-match pattern of big/small or odd/even outcomes ("*" for any);
// the bets that match it stay or go. "上期 =>" adds the two delete lines of the last draw.

#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class QRadioButton;
class TfraChipEigen;

class TfrmFltCodeEigen : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltCodeEigen(QWidget* parent = nullptr);
    ~TfrmFltCodeEigen() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // The type, ":" and the feature.
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;
    int AddLastDrawExclusions(const TBinChipD& draw) override;

private:
    void cbxFltTypeChange();
    void btnHisFltClick();

    QComboBox* m_cbxFltType = nullptr;
    TfraChipEigen* m_fraChipEigen = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
};
