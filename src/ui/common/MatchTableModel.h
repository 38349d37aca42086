#pragma once

// The read-only rows of a match lookup: id, teams, kick-off, score and result.

#include <QAbstractTableModel>

#include "data/Match.h"

class TMatchTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColMatchID,
        ColHostTeam,
        ColVisitTeam,
        ColMatchDate,
        ColWinning,
        ColLosing,
        ColResult310,
        ColumnCount
    };

    explicit TMatchTableModel(QObject* parent = nullptr);

    void setRows(TMatchRows rows);
    const TMatchRows& rows() const
    {
        return m_rows;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TMatchRows m_rows;
};
