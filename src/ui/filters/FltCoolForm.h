#pragma once

// "冷门过滤": a chip of unlikely outcomes, picked among the outcomes of the current bet, and how
// many of them a bet may hit: "chip:min~max".

#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class TfraLotCodeChip;

class TfrmFltCool : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltCool(QWidget* parent = nullptr);
    ~TfrmFltCool() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    TfraLotCodeChip* ChipFrame() const
    {
        return m_fraChip;
    }

private:
    TfraLotCodeChip* m_fraChip = nullptr;
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
};
