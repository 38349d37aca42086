#include "ui/common/MatchTableModel.h"

#include "data/DayNumber.h"

namespace {

    QVariant optionalValue(const std::optional<int>& v)
    {
        return v ? QVariant(*v) : QVariant();
    }

} // namespace

TMatchTableModel::TMatchTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TMatchTableModel::setRows(TMatchRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TMatchTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TMatchTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TMatchTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return QVariant();
    }
    const TMatchRow& r = m_rows[size_t(index.row())];
    if (role == Qt::TextAlignmentRole) {
        const bool text = index.column() == ColHostTeam || index.column() == ColVisitTeam;
        return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignHCenter));
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (index.column()) {
    case ColMatchID:
        return r.MatchID;
    case ColHostTeam:
        return r.HostTeam;
    case ColVisitTeam:
        return r.VisitTeam;
    case ColMatchDate:
        return r.MatchDate == 0 ? QString()
                                : DayNumber::toDateTime(r.MatchDate).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case ColWinning:
        return optionalValue(r.Winning);
    case ColLosing:
        return optionalValue(r.Losing);
    case ColResult310:
        return optionalValue(r.Result310);
    default:
        return QVariant();
    }
}

QVariant TMatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const Captions[ColumnCount] = {
        "比赛编号", "主队", "客队", "比赛时间", "主队得分", "客队得分", "胜负结果"};
    if (section < 0 || section >= ColumnCount) {
        return QVariant();
    }
    return QString::fromUtf8(Captions[section]);
}
