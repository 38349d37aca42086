#pragma once

// "历史指标排除过滤": a line removes the bets that share an indicator's value with the draw of an
// earlier issue. "全部 =>", "前10期 =>" and "前20期 =>" add every indicator for one, ten or twenty
// issues from the chosen one back, never a line twice and never past the earliest issue listed.

#include "ui/common/SupFltBaseForm.h"

class QComboBox;

class TfrmFltHisItem : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltHisItem(QWidget* parent = nullptr);
    ~TfrmFltHisItem() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // The chosen indicator.
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

private:
    void addRounds(int rounds);
    void btnHisFltClick();

    QComboBox* m_cbxHisIssue = nullptr;
    QComboBox* m_cbxFzType = nullptr;
};
