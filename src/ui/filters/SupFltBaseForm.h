#pragma once

// The editor base of the kinds whose settings are a list of condition lines: the kind's controls
// describe one condition; "添加 =>" turns them into a line and appends it, clicking a line shows it
// in the controls again, "替换 >= " writes the controls back over the selected line, and lines are
// deleted one by one or all at once. The lines are a TConditionList shown by a list box.
//
// What a kind's dialog provides, besides NewFilter (FltBaseForm.h):
// - ConditionToControls(line) and ControlsToCondition(): required. ControlsToCondition returns an
//   empty text when the controls do not make a valid line, after showing the kind's own warning. A
//   line holding ";" or a line break is refused here, since plan files keep settings on one line.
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
#include "filters/shared/ConditionList.h"
#include "ui/filters/FltBaseForm.h"

class QListView;
class QModelIndex;
class QToolButton;
class TConditionListModel;

class TfrmSupFltBase : public TfrmFltBase
{
    Q_OBJECT

public:
    explicit TfrmSupFltBase(QWidget* parent = nullptr);
    ~TfrmSupFltBase() override;

    QString GetConditionText() const override;
    void SetConditionText(const QString& text) override;

    virtual void ConditionToControls(const QString& line) = 0;
    virtual QString ControlsToCondition() = 0;
    // upperBound: 0 the minimum, 1 the maximum; step +1 or -1.
    virtual void AdjustSelectedBounds(bool onTolerancePart, int upperBound, int step);
    virtual void GetBoundLimits(const QString& line, int& lo, int& hi) const;
    virtual int AddLastDrawExclusions(const TBinChipD& draw);

    // Adding a line the list already holds asks first.
    void SetDuplicateQuestion(bool on)
    {
        m_duplicateQuestion = on;
    }
    // The batch-assistant settings keep the draw source they open with.
    void SetLockSource(bool on)
    {
        m_lockSource = on;
    }

    const TConditionList& Conditions() const
    {
        return m_conditions;
    }
    TConditionList& Conditions()
    {
        return m_conditions;
    }
    // Shows the lines; index >= 0 selects that row. The count label is rewritten and a simulation
    // of older lines is cleared.
    void RefreshList(int index);
    // The row the controls belong to (the current row while it is selected); -1 when none.
    int SelectedRow() const;
    QList<int> SelectedRows() const;

protected:
    // Where the kind's controls go, left of the buttons.
    QVBoxLayout* ConditionLayout() const
    {
        return m_conditionLayout;
    }
    QLabel* InfoLabel() const
    {
        return m_lblInfo;
    }
    QPushButton* HisFltButton() const
    {
        return m_btnHisFlt;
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
    QPushButton* SimulationDeleteButton() const
    {
        return m_btnDeleteByValidate;
    }
    QListView* ListBox() const
    {
        return m_lstFilter;
    }

    void btnOKClick() override;

private:
    QWidget* createButtonColumn();
    QWidget* createListPanel();
    void lineSelected();
    void updateCount();
    void repaintList();
    bool acceptLine(const QString& line);
    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void btnDeleteAllClick();
    void boundButtonClick(int upperBound, int step);
    void btnDeleteLastIssueAllClick();
    void btnBatFltAideClick();
    void btnDeleteByValidateClick();

    TConditionList m_conditions;
    bool m_duplicateQuestion = false;
    bool m_lockSource = false;
    bool m_hints = true;
    bool m_refreshing = false;
    bool m_keepSimulation = false;

    TConditionListModel* m_model = nullptr;
    QVBoxLayout* m_conditionLayout = nullptr;
    QLabel* m_lblInfo = nullptr;
    QPushButton* m_btnReplace = nullptr;
    QPushButton* m_btnHisFlt = nullptr;
    QPushButton* m_btnDeleteLastIssueAll = nullptr;
    QWidget* m_pnlBound = nullptr;
    QToolButton* m_btnErrBound = nullptr;
    QListView* m_lstFilter = nullptr;
    QLabel* m_lblFltCountInfo = nullptr;
    QPushButton* m_btnBatFltAide = nullptr;
    QPushButton* m_btnDeleteByValidate = nullptr;
};
