#pragma once

// The editor of "分组赔率过滤": the odds of the 14 matches in the grid, and a list of lines that each
// name one of the ten odds items, a group of matches and a range, keeping or deleting the bets
// inside it. "一赔均值：" shows the average of the lowest odds over the ticked matches.

#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TfraBetEdit;
class TfraLotCodeCheck;

class TfrmFltOddFz : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltOddFz(QWidget* parent = nullptr);
    ~TfrmFltOddFz() override;

    // The odds, ";" and the lines; empty, after the warning, for incomplete odds.
    QString GetConditionText() const override;
    void SetConditionText(const QString& text) override;
    // Item name + ":" + group; empty, after the warning, without a ticked match.
    QString GetAssistItem() const override;
    std::unique_ptr<TFilter> NewFilter() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    // "一赔均值：" over the ticked matches.
    void ShowFirstOddsAvg();

protected:
    TfraBetEdit* OddsGrid() const
    {
        return m_fraBet;
    }
    // "导入数据": the data window's odds of an issue; the SP editor takes the match list's.
    virtual void btnLoadDBClick();
    // Closes only with complete odds.
    void btnOKClick() override;

private:
    void btnHisFltClick();

    TfraBetEdit* m_fraBet = nullptr;
    TfraLotCodeCheck* m_fraCheck = nullptr;
    QLabel* m_lblBetAvg1 = nullptr;
    QComboBox* m_cbxFZType = nullptr;
    QLineEdit* m_edtMinVal = nullptr;
    QLineEdit* m_edtMaxVal = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
};
