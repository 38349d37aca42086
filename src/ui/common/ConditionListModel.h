#pragma once

// The condition lines of a list editor as an item model: row i is line i. A list box shows the
// line itself; a list view asks its owner for the text of each column.

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

class QAbstractItemView;

class TConditionList;

class TConditionListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The text of a column of a line.
    using CellText = std::function<QString(const QString& line, int row, int column)>;

    TConditionListModel(const TConditionList& lines, QObject* parent = nullptr);
    ~TConditionListModel() override;

    // Column titles and cell texts; without them one column holds the line.
    void SetColumns(const QStringList& titles, CellText cellText);
    // The line's full text as its tool tip.
    void SetHints(bool on);
    // Tells the views that the lines changed in number (selections are lost).
    void Reload();
    // Tells the views that the texts of the lines changed (selections stay).
    void Repaint();

    // The view's row the controls belong to: its current row while that is selected, else its
    // first selected row; -1 when none.
    static int SelectedRow(const QAbstractItemView* view);
    // The selected rows, ascending.
    static QList<int> SelectedRows(const QAbstractItemView* view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TConditionList& m_lines;
    QStringList m_titles;
    CellText m_cellText;
    bool m_hints = true;
};
