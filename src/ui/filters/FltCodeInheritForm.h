#pragma once

// "号码遗传过滤": a line counts how many outcomes a bet inherits from the draw of an earlier issue
// (the same outcome, odd/even class or big/small class) and bounds the count. The chip frame takes
// the chosen issue's teams and draw; its lists may then be changed ("*" for any outcome).

#include <QStringList>

#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class TfraLotDsChip;

class TfrmFltCodeInherit : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltCodeInherit(QWidget* parent = nullptr);
    ~TfrmFltCodeInherit() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // The type ("YC", "JO", "DX") and the history index.
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    // The issues before the current issue, newest first, with their results (empty or short when
    // not drawn): history index n is row n, as the kinds that read it count.
    struct TEarlierIssues
    {
        QStringList Issues;
        QStringList Results;
    };
    static TEarlierIssues EarlierIssues();

private:
    void cbxHisIssueChange();
    void btnHisFltClick();

    TEarlierIssues m_history;
    QComboBox* m_cbxFzType = nullptr;
    QComboBox* m_cbxHisIssue = nullptr;
    TfraLotDsChip* m_fraChip = nullptr;
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
};
