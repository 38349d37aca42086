#include "ui/common/IssueTableModel.h"

#include "data/DayNumber.h"

TIssueTableModel::TIssueTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TIssueTableModel::setRows(TIssueRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TIssueTableModel::rowOf(const QString& issue) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].LotIssue == issue) {
            return int(i);
        }
    }
    return -1;
}

int TIssueTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TIssueTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TIssueTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return QVariant();
    }
    const TIssueRow& r = m_rows[size_t(index.row())];
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() >= ColSale;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (index.column()) {
    case ColLotIssue:
        return r.LotIssue;
    case ColEndTime:
        return r.EndTime == 0 ? QString() : DayNumber::toDateText(r.EndTime);
    case ColResult:
        return r.Result;
    case ColSale:
        return qint64(r.Sale);
    case ColCount1:
        return qint64(r.Count1);
    case ColBonus1:
        return qint64(r.Bonus1);
    case ColCount2:
        return qint64(r.Count2);
    case ColBonus2:
        return qint64(r.Bonus2);
    default:
        return QVariant();
    }
}

QVariant TIssueTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const Captions[ColumnCount] = {
        "彩票期号", "开奖日期", "开奖结果", "销售金额", "一等奖", "奖金", "二等奖", "奖金"};
    if (section < 0 || section >= ColumnCount) {
        return QVariant();
    }
    return QString::fromUtf8(Captions[section]);
}
