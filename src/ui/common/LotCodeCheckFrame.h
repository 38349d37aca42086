#pragma once

// One box per match ("01" to "14", all checked at first) under the head "[号码选择]" with the button
// "全": a match mask. Every change calls the callback; there is no linked-label step.

#include "engine/model/CodeCheckModel.h"
#include "ui/common/LotTeamFrame.h"

class QCheckBox;
class QPushButton;

class TfraLotCodeCheck : public TfraLotTeam
{
    Q_OBJECT

public:
    explicit TfraLotCodeCheck(QWidget* parent = nullptr);
    ~TfraLotCodeCheck() override;

    // "Y" where a box is checked and enabled.
    QString GetSelMask() const;
    void SetSelMask(const QString& mask);
    // Box i is enabled exactly when mask character i is "Y".
    void EnableByMask(const QString& mask);
    void SetAllChecked(bool state);
    // "全": every enabled box takes the opposite of the first one's state.
    void ToggleAll();

    // The head caption, which owners may change ("[胆注选择]").
    QLabel* HeadLabel() const
    {
        return m_lblHead;
    }
    QCheckBox* TeamBox(int i) const
    {
        return m_chkTeam[size_t(i - 1)];
    }
    // "全".
    QPushButton* AllButton() const
    {
        return m_btnAll;
    }
    // Puts an owner's control into the rows, so that it lines up with them: row 0 is the row above
    // the matches, rows 1 to 14 the matches; column 0 is the first right of the team names.
    void AddRowWidget(QWidget* widget, int row, int column, Qt::Alignment alignment = {});

private:
    void showBoxes();

    TCodeCheckModel m_model;
    std::array<QCheckBox*, CurLotDef::MatchCount> m_chkTeam{};
    QLabel* m_lblHead = nullptr;
    QPushButton* m_btnAll = nullptr;
};
