/*
 * Serves one page of a result list to a grid from a private copy of the page's records. showPage
 * replaces the copy and resets the view, updateRecord patches a single record in it, and data
 * decodes a record's text when the view asks for it. No pointer to the list is kept, so a change
 * to the list appears only after one of these two calls. m_first and m_rows tie grid rows to
 * record indexes.
 */
#include "ui/shell/ResultPageModel.h"

#include <algorithm>
#include <cstring>

#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

TResultPageModel::TResultPageModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TResultPageModel::showPage(const TChipStream* list, int page)
{
    // The reset encloses every change to the page, since the view must not ask for rows while the
    // records and their count disagree.
    beginResetModel();
    m_page = page;
    m_lines.clear();
    m_rows = 0;
    // Widened before multiplying, so a high page number cannot overflow an int. Page 3 at 1000
    // records a page starts at record 2000; a page below 1 gives 0 here and is turned away by the
    // next test.
    m_first = int64_t(std::max(page, 1) - 1) * TChipStream::PageSize;
    if (list && list->TotalBets() > 0 && page >= 1 && m_first < list->RecordCount()) {
        // The last page may be short: of 2300 records, page 3 holds 300.
        const int64_t rows = std::min<int64_t>(TChipStream::PageSize, list->RecordCount() - m_first);
        m_lines = QByteArray(reinterpret_cast<const char*>(list->RecordData(m_first)),
                             qsizetype(rows * TChipStream::LineSize));
        m_rows = int(rows);
    }
    endResetModel();
}

void TResultPageModel::updateRecord(int64_t index, const uint8_t* line)
{
    // The index counts from 0 over the whole list. A record on another page is ignored, as
    // showPage will copy it when its page comes up.
    const int64_t row = index - m_first;
    if (row < 0 || row >= m_rows) {
        return;
    }
    std::memcpy(m_lines.data() + row * TChipStream::LineSize, line, TChipStream::LineSize);
    // Only the bet cell is announced, because the record's number does not change with its text.
    const QModelIndex cell = this->index(int(row), ColBet);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

int64_t TResultPageModel::recordOfRow(int row) const
{
    return row >= 0 && row < m_rows ? m_first + row : -1;
}

QString TResultPageModel::betText(int row) const
{
    if (row < 0 || row >= m_rows) {
        return QString();
    }
    TBinChipF line{};
    std::memcpy(line.data(), m_lines.constData() + qsizetype(row) * TChipStream::LineSize, line.size());
    return TAChipFunc::MasksToCompact(line);
}

int TResultPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(m_rows, 1);
}

int TResultPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TResultPageModel::data(const QModelIndex& index, int role) const
{
    // Also covers the placeholder row, which counts in rowCount but has no record behind it.
    if (!index.isValid() || index.row() >= m_rows) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (index.column() == ColNumber) {
            return QString::number(m_first + index.row() + 1);
        }
        return betText(index.row());
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColNumber) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags TResultPageModel::flags(const QModelIndex& index) const
{
    // The empty row of a page without bets cannot be chosen.
    if (!index.isValid() || index.row() >= m_rows) {
        return Qt::NoItemFlags;
    }
    return QAbstractTableModel::flags(index);
}

QVariant TResultPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return section == ColNumber ? QStringLiteral(" 注号") : QStringLiteral(" 投注结果");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
