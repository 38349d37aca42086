#pragma once

// The editor base of most kinds whose settings are a list of condition lines, shown in a list box:
// the kind's controls describe one condition; "添加 =>" turns them into a line and appends it,
// clicking a line shows it in the controls again, "替换 >= " writes the controls back over the
// selected line, and lines are deleted one by one or all at once (ConditionListBaseForm.h). Here
// also the buttons that move the bounds of the selected lines, the lines excluding the last draw
// and the batch assistant.
//
// What a kind's dialog provides, besides NewFilter (FltBaseForm.h) and the two conversions
// ConditionToControls / ControlsToCondition (ConditionListBaseForm.h):
// - GetBoundLimits(line, lo, hi): the values a bound of the line may take for the bound buttons;
//   0 and 14 in the base. AdjustSelectedBounds moves "a~b" after the line's last ":" (or the range
//   after "|" with the "容错范围" toggle down); a kind with another line form overrides it.
// - AddLastDrawExclusions(draw): lines built from the last draw for "上期 =>"; the number added.
// In its constructor the dialog puts its controls into ConditionLayout() and shows the parts it
// uses: HisFltButton(), LastIssueButton(), BatchButton(), BoundBar() (and ErrBoundButton() when
// its lines carry a second range). It hides SimulationDeleteButton() unless its explanation has one
// item per line, in line order. A command of the kind that changes Conditions() ends with
// RefreshList.
//
// OK closes with Cancelled off at once, without ValidateInput.

#include "engine/model/ChipTypes.h"
#include "ui/common/ConditionListBaseForm.h"

class QListView;
class QToolButton;

class TfrmSupFltBase : public TfrmConditionListBase
{
    Q_OBJECT

public:
    explicit TfrmSupFltBase(QWidget* parent = nullptr);
    ~TfrmSupFltBase() override;

    // upperBound: 0 the minimum, 1 the maximum; step +1 or -1.
    virtual void AdjustSelectedBounds(bool onTolerancePart, int upperBound, int step);
    virtual void GetBoundLimits(const QString& line, int& lo, int& hi) const;
    virtual int AddLastDrawExclusions(const TBinChipD& draw);

    // The batch-assistant settings keep the draw source they open with.
    void SetLockSource(bool on)
    {
        m_lockSource = on;
    }

protected:
    QLabel* InfoLabel() const
    {
        return m_lblInfo;
    }
    QPushButton* LastIssueButton() const
    {
        return m_btnDeleteLastIssueAll;
    }
    QPushButton* BatchButton() const
    {
        return m_btnBatFltAide;
    }
    QWidget* BoundBar() const
    {
        return m_pnlBound;
    }
    QToolButton* ErrBoundButton() const
    {
        return m_btnErrBound;
    }
    QListView* ListBox() const
    {
        return m_lstFilter;
    }

    void btnOKClick() override;

private:
    QWidget* createListPanel();
    void boundButtonClick(int upperBound, int step);
    void btnDeleteLastIssueAllClick();
    void btnBatFltAideClick();

    bool m_lockSource = false;
    bool m_hints = true;

    QLabel* m_lblInfo = nullptr;
    QPushButton* m_btnDeleteLastIssueAll = nullptr;
    QWidget* m_pnlBound = nullptr;
    QToolButton* m_btnErrBound = nullptr;
    QListView* m_lstFilter = nullptr;
    QPushButton* m_btnBatFltAide = nullptr;
};
