/*
 * Presents a statistics table to Qt views, read-only. Columns and table may be set in either
 * order, because both setters match the wanted columns against the table again within a model
 * reset. Cells are then read through that match.
 */
#include "ui/common/StatTableModel.h"

TStatTableModel::TStatTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TStatTableModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    resolve();
    endResetModel();
}

void TStatTableModel::setTable(TStatTable table)
{
    beginResetModel();
    m_table = std::move(table);
    resolve();
    endResetModel();
}

// Without chosen columns the whole table is shown under its own column names, with two decimals.
void TStatTableModel::resolve()
{
    m_shown.clear();
    if (m_columns.isEmpty()) {
        for (qsizetype i = 0; i < m_table.columns.size(); ++i) {
            m_shown.append({int(i), m_table.columns[i], 2});
        }
        return;
    }
    for (const Column& c : m_columns) {
        m_shown.append({m_table.column(c.field), c.caption, c.decimals});
    }
}

// Looks the field up in the table itself, so columns that are not shown can be read too.
QVariant TStatTableModel::value(int row, const QString& field) const
{
    return row >= 0 ? m_table.value(size_t(row), field) : QVariant();
}

// Cells have no children, so a valid parent has no rows.
int TStatTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int TStatTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant TStatTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return QVariant();
    }
    const Shown& shown = m_shown[index.column()];
    // A negative source leaves the cell empty.
    const QVariant v = shown.source >= 0 ? m_table.rows[size_t(index.row())].value(shown.source) : QVariant();
    const bool real = v.typeId() == QMetaType::Double;
    const bool number = real || v.typeId() == QMetaType::LongLong;
    if (role == Qt::DisplayRole) {
        // Only doubles are rounded: 3.14159 with two decimals shows as 3.14.
        return real ? QString::number(v.toDouble(), 'f', shown.decimals) : v.toString();
    }
    if (role == Qt::TextAlignmentRole) {
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant TStatTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return section >= 0 && section < m_shown.size() ? m_shown[section].caption : QVariant();
}
