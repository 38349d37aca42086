#pragma once

// The editor of "胜负赔率过滤": the odds of the 14 matches in the grid, and up to four parts — the
// range of the bet's odds sum, and for the first, second and third choice per match (by ascending
// odds) the counts of matches where the bet may take it. The condition text is built and read by
// TOddsConditionText (filters/shared/OddsConditionText.h).

#include <array>

#include "ui/common/FltBaseForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TfraBetEdit;

class TfrmFltEuroBet : public TfrmFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltEuroBet(QWidget* parent = nullptr);
    ~TfrmFltEuroBet() override;

    // Empty, after the warning, for incomplete odds, empty sum bounds or no part chosen.
    QString GetConditionText() const override;
    void SetConditionText(const QString& text) override;
    std::unique_ptr<TFilter> NewFilter() const override;

protected:
    TfraBetEdit* OddsGrid() const
    {
        return m_fraBet;
    }
    // "导入数据": the data window's odds of an issue; the SP editor takes the match list's.
    virtual void btnLoadDBClick();
    // The three choice boxes from the grid's odds.
    void ShowFavourites();
    void btnOKClick() override;

private:
    void chkBet1Click();

    TfraBetEdit* m_fraBet = nullptr;
    QCheckBox* m_chkBetSum = nullptr;
    QLineEdit* m_edtMinVal = nullptr;
    QLineEdit* m_edtMaxVal = nullptr;
    std::array<QCheckBox*, 3> m_chkBet{};
    std::array<QLineEdit*, 3> m_edtChip{};
    std::array<QGroupBox*, 3> m_grpShot{};
    std::array<std::array<QCheckBox*, 15>, 3> m_shots{};
};
