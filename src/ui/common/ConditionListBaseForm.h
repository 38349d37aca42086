#pragma once

// The editing that the two condition-list editor bases share: SupFltBaseForm.h shows the lines in a
// list box, SupFltBase2Form.h in a list view with columns. Here are the lines (a TConditionList),
// the list buttons "添加 =>", "替换 >= ", "删除 <=", "全删 <<" and the simulation's "删除选定过滤条件",
// the selection and its count label, the refusal of lines that do not fit a plan file, and the
// round trip between a line and the kind's controls. A kind's editor derives from one of the two
// bases, not from this one.
//
// What a kind's editor provides, besides NewFilter (FltBaseForm.h):
// - ConditionToControls(line) and ControlsToCondition(): required. ControlsToCondition returns an
//   empty text when the controls do not make a valid line, after showing the kind's own warning. A
//   line holding ";" or a line break is refused here, since plan files keep settings on one line.
// In its constructor it puts its controls into ConditionLayout(), shows HisFltButton() when it has
// a filter assistant, and hides SimulationDeleteButton() unless its explanation has one item per
// line, in line order. A command of the kind that changes Conditions() ends with RefreshList.

#include "filters/shared/ConditionList.h"
#include "ui/common/FltBaseForm.h"

class QAbstractItemView;
class TConditionListModel;

class TfrmConditionListBase : public TfrmFltBase
{
    Q_OBJECT

public:
    ~TfrmConditionListBase() override;

    QString GetConditionText() const override;
    // Also takes the one-line form of plan and ".flt" files; the list then has no selection.
    void SetConditionText(const QString& text) override;

    virtual void ConditionToControls(const QString& line) = 0;
    virtual QString ControlsToCondition() = 0;

    const TConditionList& Conditions() const
    {
        return m_conditions;
    }
    TConditionList& Conditions()
    {
        return m_conditions;
    }
    // Shows the lines; index >= 0 selects that row and scrolls it into view. fullRefresh reads the
    // view's columns again. The count label is rewritten, "替换 >= " enabled exactly while a row is
    // selected, and a simulation of older lines is cleared.
    void RefreshList(int index, bool fullRefresh = false);
    // The row the controls belong to (the current row while it is selected); -1 when none.
    int SelectedRow() const;
    // The selected rows, ascending.
    QList<int> SelectedRows() const;

    // Adding a line the list already holds asks first.
    void SetDuplicateQuestion(bool on)
    {
        m_duplicateQuestion = on;
    }

protected:
    // countCaption: the count label's text before "selected/count".
    TfrmConditionListBase(const QString& countCaption, QWidget* parent);

    // Where the kind's controls go, left of the buttons.
    QVBoxLayout* ConditionLayout() const
    {
        return m_conditionLayout;
    }
    // "过滤助手", hidden.
    QPushButton* HisFltButton() const
    {
        return m_btnHisFlt;
    }
    QPushButton* SimulationDeleteButton() const
    {
        return m_btnDeleteByValidate;
    }

    // For the two bases: the column of list buttons between the controls and the list, a button of
    // their own in it under "过滤助手", the count label, and the model that their view shows.
    QWidget* ButtonColumn() const
    {
        return m_pnlButtons;
    }
    void AddListButton(QPushButton* button);
    QLabel* CountLabel() const
    {
        return m_lblFltCountInfo;
    }
    TConditionListModel* ListModel() const
    {
        return m_model;
    }
    // The view of the lines, showing ListModel(); set once, in the base's constructor.
    void BindListView(QAbstractItemView* view);
    // The columns of a full refresh (RefreshList); the base's model as it is by default.
    virtual void ReloadColumns();
    // The texts of the lines changed but not their number: the view repainted, the simulation
    // cleared, the count rewritten.
    void RepaintList();

private:
    QWidget* createButtonColumn();
    void lineSelected();
    void updateCount();
    void updateReplace();
    bool acceptLine(const QString& line);
    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void btnDeleteAllClick();
    void btnDeleteByValidateClick();

    TConditionList m_conditions;
    QString m_countCaption;
    bool m_duplicateQuestion = false;
    bool m_refreshing = false;
    bool m_keepSimulation = false;

    TConditionListModel* m_model = nullptr;
    QAbstractItemView* m_view = nullptr;
    QVBoxLayout* m_conditionLayout = nullptr;
    QWidget* m_pnlButtons = nullptr;
    QVBoxLayout* m_buttonLayout = nullptr;
    QPushButton* m_btnReplace = nullptr;
    QPushButton* m_btnHisFlt = nullptr;
    QLabel* m_lblFltCountInfo = nullptr;
    QPushButton* m_btnDeleteByValidate = nullptr;
};
