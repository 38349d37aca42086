#pragma once

// The read-only issue list of the lottery data window: issue, closing day, result, sales and the
// first and second prizes, newest first.

#include <QAbstractTableModel>

#include "data/LotteryData.h"

class TIssueTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColLotIssue,
        ColEndTime,
        ColResult,
        ColSale,
        ColCount1,
        ColBonus1,
        ColCount2,
        ColBonus2,
        ColumnCount
    };

    explicit TIssueTableModel(QObject* parent = nullptr);

    void setRows(TIssueRows rows);
    const TIssueRows& rows() const
    {
        return m_rows;
    }
    // -1 when the list has no such issue.
    int rowOf(const QString& issue) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TIssueRows m_rows;
};
