#pragma once

// The condition-list editor on a list view whose columns the descendant supplies: the line editing
// of ConditionListBaseForm.h without bound buttons, last-draw lines, batch assistant or duplicate
// question. OK asks ValidateInput as in FltBaseForm.h.
//
// What a descendant provides: ConditionToControls and ControlsToCondition
// (ConditionListBaseForm.h), and ListColumns / ListCell for the view (one column "过滤条件" with
// the whole line in the base; a descendant with columns of its own ends its constructor with
// RefreshList(-1, true)). ConditionGrid() is a hidden grid with the columns "选择" ... "注" for
// the descendant's use.

#include "ui/common/ConditionListBaseForm.h"

class QTableWidget;
class QTreeView;

class TfrmSupFltBase2 : public TfrmConditionListBase
{
    Q_OBJECT

public:
    explicit TfrmSupFltBase2(QWidget* parent = nullptr);
    ~TfrmSupFltBase2() override;

    // The titles of the view's columns.
    virtual QStringList ListColumns() const;
    // The text of a column of a line.
    virtual QString ListCell(const QString& line, int row, int column) const;

protected:
    QTreeView* ListView() const
    {
        return m_lvwFilter;
    }
    QTableWidget* ConditionGrid() const
    {
        return m_sgFilter;
    }

    void ReloadColumns() override;

private:
    QTreeView* m_lvwFilter = nullptr;
    QTableWidget* m_sgFilter = nullptr;
};
