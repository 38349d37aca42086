#pragma once

// "特征串过滤": a line bounds how often a digit string occurs in the bet's outcomes, keeping or
// removing the bets within the range. "全部2码" and "全部3码" add the 9 two-digit or 27 three-digit
// patterns at once with the range and action shown.

#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class QRadioButton;

class TfrmFltCharacter : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltCharacter(QWidget* parent = nullptr);
    ~TfrmFltCharacter() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // The trimmed pattern.
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    // Empty, after a warning, for an empty pattern.
    QString ControlsToCondition() override;

private:
    // The range lists in order, else a warning.
    bool rangeInOrder();
    void btnAddAllClick(int length);
    void btnHisFltClick();

    QComboBox* m_cbxCharacter = nullptr;
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
};
