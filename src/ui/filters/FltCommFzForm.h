#pragma once

// The editor of the six group count kinds ("分组场次过滤", "号码和值过滤", "连续场次过滤", "断点过滤",
// "号码间隔过滤", "胜平负场数差过滤"): an indicator of the kind, the group of ticked matches, the
// range and keep or delete make a line "K|item:mask:min~max". The kinds differ only in the
// indicators offered (SetGroupKind).

#include "ui/common/FzFltBaseForm.h"

class QComboBox;

class TfrmFltCommFz : public TfrmFzFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltCommFz(QWidget* parent = nullptr);
    ~TfrmFltCommFz() override;

    // The kind's indicators (0 to 5, TCommGroupFilter::Indicators), its help page, the first
    // indicator with its full range.
    void SetGroupKind(int kind);
    int GroupKind() const
    {
        return m_groupKind;
    }

    std::unique_ptr<TFilter> NewFilter() const override;
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;
    void GetBoundLimits(const QString& line, int& lo, int& hi) const override;
    int AddLastDrawExclusions(const TBinChipD& draw) override;

private:
    // The range lists take the indicator's values over the chosen matches.
    void cbxFZTypeChange();
    // "全部 =>": a line per indicator with its full range.
    void btnAddAllClick();

    int m_groupKind = 0;
    QComboBox* m_cbxFZType = nullptr;
};
