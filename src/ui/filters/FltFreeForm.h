#pragma once

// "定位过滤": a pattern of 14 lists "*", "0", "1", "3" ("*" any outcome) and whether the bets that
// match it stay or go, "D|pattern". Patterns also come from the single bets of a file and from
// every drawn result.

#include "ui/common/SupFltBaseForm.h"

class QRadioButton;
class TfraLotDsChip;

class TfrmFltFree : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltFree(QWidget* parent = nullptr);
    ~TfrmFltFree() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    TfraLotDsChip* ChipFrame() const
    {
        return m_fraChip;
    }

private:
    QString prefix() const;
    void btnImportClick();
    void btnKjResultClick();

    TfraLotDsChip* m_fraChip = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
};
