#pragma once

// The rows of a statistics statement in a grid: the chosen columns under their captions, or all
// of them under their field names, numbers with a fixed count of decimals.

#include <QAbstractTableModel>
#include <QList>

#include "analysis/OddsMediaStat.h"

class TStatTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption;
        // For numbers with a fraction.
        int decimals = 2;
    };

    explicit TStatTableModel(QObject* parent = nullptr);

    // Empty: every field as it comes, reals with two decimals.
    void setColumns(const QList<Column>& columns);
    void setTable(TStatTable table);
    const TStatTable& table() const
    {
        return m_table;
    }
    // The value of a field in a row; null outside the rows.
    QVariant value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void resolve();

    QList<Column> m_columns;
    TStatTable m_table;
    // Per shown column: its place in the table (-1 when the table lacks it), caption, decimals.
    struct Shown
    {
        int source = -1;
        QString caption;
        int decimals = 2;
    };
    QList<Shown> m_shown;
};
