#pragma once

// A report-style list that sorts by the clicked column: numerically when both values are integers,
// otherwise as text without regard to letter case; equal values keep their former order. A second
// click on the same column reverses the order; the header marks the sort column and direction.

#include <QTreeWidget>

class TTevListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TTevListView(QWidget* parent = nullptr);
    ~TTevListView() override;

    // The column the rows are sorted by (-1: none yet) and its direction.
    int SortColumn() const
    {
        return m_sortColumn;
    }
    bool Ascending() const
    {
        return m_ascending;
    }
    // What a click on the column header does.
    void ColClick(int column);
    // Forgets the sort column (after the rows were rebuilt).
    void ResetSort();

    static bool IsInt(const QString& text);

private:
    int m_sortColumn = -1;
    bool m_ascending = true;
};
