#pragma once

// The condition-list editor on a list view whose columns the descendant supplies: the same line
// editing as SupFltBaseForm.h without bound buttons, last-draw lines, batch assistant or duplicate
// question. OK asks ValidateInput as in the base.
//
// What a descendant provides: ConditionToControls and ControlsToCondition (as in
// SupFltBaseForm.h), and ListColumns / ListCell for the view (one column "过滤条件" with the whole
// line in the base; a descendant with columns of its own ends its constructor with
// RefreshList(-1, true)). It hides SimulationDeleteButton() unless its explanation has one item
// per line, in line order. A command of the descendant that changes Conditions() ends with
// RefreshList.
// ConditionGrid() is a hidden grid with the columns "选择" ... "注" for the descendant's use.

#include "filters/shared/ConditionList.h"
#include "ui/filters/FltBaseForm.h"

class QTableWidget;
class QTreeView;
class TConditionListModel;

class TfrmSupFltBase2 : public TfrmFltBase
{
    Q_OBJECT

public:
    explicit TfrmSupFltBase2(QWidget* parent = nullptr);
    ~TfrmSupFltBase2() override;

    QString GetConditionText() const override;
    void SetConditionText(const QString& text) override;

    virtual void ConditionToControls(const QString& line) = 0;
    virtual QString ControlsToCondition() = 0;
    // The titles of the view's columns.
    virtual QStringList ListColumns() const;
    // The text of a column of a line.
    virtual QString ListCell(const QString& line, int row, int column) const;

    const TConditionList& Conditions() const
    {
        return m_conditions;
    }
    TConditionList& Conditions()
    {
        return m_conditions;
    }
    // Shows the lines; index >= 0 selects that row and scrolls it into view. fullRefresh reads the
    // columns again. The count label is rewritten and a simulation of older lines is cleared.
    void RefreshList(int index, bool fullRefresh = false);
    int SelectedRow() const;
    QList<int> SelectedRows() const;

protected:
    QVBoxLayout* ConditionLayout() const
    {
        return m_conditionLayout;
    }
    QPushButton* HisFltButton() const
    {
        return m_btnHisFlt;
    }
    QPushButton* SimulationDeleteButton() const
    {
        return m_btnDeleteByValidate;
    }
    QTreeView* ListView() const
    {
        return m_lvwFilter;
    }
    QTableWidget* ConditionGrid() const
    {
        return m_sgFilter;
    }

private:
    void lineSelected();
    void updateCount();
    bool acceptLine(const QString& line);
    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void btnDeleteAllClick();
    void btnDeleteByValidateClick();

    TConditionList m_conditions;
    bool m_refreshing = false;
    bool m_keepSimulation = false;

    TConditionListModel* m_model = nullptr;
    QVBoxLayout* m_conditionLayout = nullptr;
    QPushButton* m_btnReplace = nullptr;
    QPushButton* m_btnHisFlt = nullptr;
    QTreeView* m_lvwFilter = nullptr;
    QLabel* m_lblFltCountInfo = nullptr;
    QTableWidget* m_sgFilter = nullptr;
    QPushButton* m_btnDeleteByValidate = nullptr;
};
