#pragma once

// One page of the result list for the grid: column 0 the record number, column 1 its compact bet
// text. The page keeps the 14-byte records it was drawn from (at most one page of them) and makes
// the texts only when the grid asks, so a page costs one small copy and no strings per row; a run
// that replaces the list on a worker never touches what the grid reads.
//
// A page without bets shows a single empty row, as the grid always has: a screen reader asking for
// the first cell of the grid then gets one rather than an invalid index.

#include <QAbstractTableModel>
#include <QByteArray>

#include <cstdint>

class TChipStream;

class TResultPageModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColNumber = 0,
        ColBet = 1,
    };

    explicit TResultPageModel(QObject* parent = nullptr);

    // Shows records (page - 1) * 1000 .. + 999 of the list; an empty page for no list, no bets or a
    // page outside it.
    void showPage(const TChipStream* list, int page);
    // Puts a record's new text on its row when the page shows it.
    void updateRecord(int64_t index, const uint8_t* line);

    int page() const
    {
        return m_page;
    }
    // The record a row shows (0-based), -1 outside the page.
    int64_t recordOfRow(int row) const;
    QString betText(int row) const;
    // The rows that show a bet: 0 for the empty row of a page without bets.
    int betRows() const
    {
        return m_rows;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QByteArray m_lines;
    int64_t m_first = 0;
    int m_rows = 0;
    int m_page = 1;
};
