/*
 * Presents the owner's condition lines to item views without copying them. The owner changes the
 * lines first and then calls Reload or Repaint, which makes the views read them again through
 * data(). The static helpers turn a view's cell selection into row numbers.
 */
#include "ui/common/ConditionListModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

#include "filters/shared/ConditionList.h"

TConditionListModel::TConditionListModel(const TConditionList& lines, QObject* parent)
    : QAbstractTableModel(parent)
    , m_lines(lines)
{
}

TConditionListModel::~TConditionListModel() = default;

void TConditionListModel::SetColumns(const QStringList& titles, CellText cellText)
{
    beginResetModel();
    m_titles = titles;
    m_cellText = std::move(cellText);
    endResetModel();
}

void TConditionListModel::SetHints(bool on)
{
    m_hints = on;
}

void TConditionListModel::Reload()
{
    // The lines have already changed by now, so the insert and remove signals, which must bracket
    // a change, do not fit; a reset makes views read the counts anew.
    beginResetModel();
    endResetModel();
}

void TConditionListModel::Repaint()
{
    // Without rows the last index would be row -1, which is invalid.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int TConditionListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : m_lines.Count();
}

int TConditionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max<int>(int(m_titles.size()), 1);
}

QVariant TConditionListModel::data(const QModelIndex& index, int role) const
{
    // A view may ask for a row that is already gone, such as row 4 after five lines became three
    // but before Reload.
    if (!index.isValid() || index.row() >= m_lines.Count()) {
        return QVariant();
    }
    const QString line = m_lines.At(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_cellText ? m_cellText(line, index.row(), index.column()) : line;
    case Qt::ToolTipRole:
        return m_hints ? QVariant(line) : QVariant();
    default:
        return QVariant();
    }
}

QVariant TConditionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QVariant();
    }
    return section < m_titles.size() ? QVariant(m_titles[section]) : QVariant(QStringLiteral("过滤条件"));
}

int TConditionListModel::SelectedRow(const QAbstractItemView* view)
{
    const QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row can be deselected, for instance by Ctrl+click: with rows 2 and 5 selected
    // and 4 current, the result is 2.
    if (current.isValid() && selection->isSelected(current)) {
        return current.row();
    }
    const QList<int> rows = SelectedRows(view);
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> TConditionListModel::SelectedRows(const QAbstractItemView* view)
{
    QList<int> rows;
    // The selection lists cells, not rows: rows 4 and 1 selected over two columns may give 4, 4,
    // 1, 1, which becomes 1, 4.
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
