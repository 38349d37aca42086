#pragma once

// "命中场次过滤": a chip, a range of hits and whether the bets in the range stay or go,
// "K|chip:min~max". Chips also come from a bet file, from every drawn result, and the ranges of
// all lines from a bet of expected outcomes ("批量设置").

#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class QRadioButton;
class TfraLotCodeChip;

class TfrmFltShotNum : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltShotNum(QWidget* parent = nullptr);
    ~TfrmFltShotNum() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    TfraLotCodeChip* ChipFrame() const
    {
        return m_fraChip;
    }

private:
    // The range lists in order, else a warning.
    bool rangeInOrder();
    QString prefix() const;
    // "导入文件": a line per bet of a bet file, with the prefix and range of the controls.
    void btnImportClick();
    // "开奖结果": a line per drawn result.
    void btnKjResultClick();
    // "批量设置": every range from the expected hits of its chip on a bet the user gives.
    void btnBatchSetClick();

    TfraLotCodeChip* m_fraChip = nullptr;
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
};
