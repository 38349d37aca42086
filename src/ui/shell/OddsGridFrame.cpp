/*
 * Shows a table with one row per match, whose first row and first column are labels and whose
 * other cells hold odds typed by the user. The constructor creates an item for every cell, and the
 * other methods rely on that when they use item() without a null check. RefreshTeams writes only
 * the label column, while GetOddsText and SetOddsText touch only the odds cells, so changing the
 * issue leaves the odds as they are. Both text methods walk the cells in the same order, which
 * lets the text of one be read back by the other.
 */
#include "ui/shell/OddsGridFrame.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "engine/model/CurLotDef.h"

namespace {

    constexpr int OddsColumns = 3;

    // Digits and one decimal point.
    class OddsDelegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

        // The validator limits typing only: "2.35" and an empty cell pass, "1.2.3" does not.
        // SetOddsText writes to the items directly and does not go through it. The validator is a
        // child of the editor and is deleted with it.
        QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
        {
            auto* edit = new QLineEdit(parent);
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edit));
            return edit;
        }
    };

} // namespace

TfraOddsGrid::TfraOddsGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fraBet"));
    auto* caption = new QLabel(QStringLiteral("胜负赔率"), this);
    // Like a string grid: the first row and the first column are fixed cells.
    m_sgPL = new QTableWidget(1 + CurLotDef::MatchCount, 1 + OddsColumns, this);
    m_sgPL->setObjectName(QStringLiteral("sgPL"));
    m_sgPL->setToolTip(QStringLiteral("请输入各场比赛的赔率"));
    m_sgPL->horizontalHeader()->hide();
    m_sgPL->verticalHeader()->hide();
    m_sgPL->verticalHeader()->setDefaultSectionSize(22);
    m_sgPL->setColumnWidth(0, 200);
    // This call sets the mode of all columns, so the exception for the label column has to follow
    // it; in the reverse order the labels would stretch too.
    m_sgPL->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_sgPL->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_sgPL->setItemDelegate(new OddsDelegate(m_sgPL));
    m_sgPL->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_sgPL->setSelectionMode(QAbstractItemView::SingleSelection);
    const QBrush fixed = palette().brush(QPalette::Button);
    const QString heads[] = {
        QStringLiteral("         对阵表"), QStringLiteral(" 主胜"), QStringLiteral("  平"), QStringLiteral(" 客胜")};
    for (int r = 0; r <= CurLotDef::MatchCount; ++r) {
        for (int c = 0; c <= OddsColumns; ++c) {
            auto* cell = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                // Without the editable flag no editor opens here, although the table reacts to
                // every edit trigger.
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(fixed);
            } else {
                cell->setTextAlignment(Qt::AlignCenter);
            }
            if (r == 0) {
                cell->setText(heads[c]);
            }
            m_sgPL->setItem(r, c, cell);
        }
    }
    m_sgPL->setCurrentCell(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(m_sgPL);
    // No issue is kept yet, so this fills the label column with numbered placeholders.
    RefreshTeams();
}

TfraOddsGrid::~TfraOddsGrid() = default;

void TfraOddsGrid::Init(const QString& issue)
{
    m_issue = issue;
    RefreshTeams(issue);
}

void TfraOddsGrid::RefreshTeams(const QString& issue)
{
    // An issue passed here is used for this call only. Init alone stores it, so a later call
    // without an argument returns to the kept issue.
    const QString which = issue.isEmpty() ? m_issue : issue;
    const TArrTeamVs lines = which.isEmpty() ? TArrTeamVs() : TLotIssue::GetTeamVsList(which);
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        QString text;
        // The list may be shorter than the table. With 10 fixtures, k = 10 writes the placeholder
        // numbered 11 into row 11, and so on to the last row; surplus fixtures are ignored.
        if (size_t(k) < lines.size()) {
            const TTeamVs& line = lines[size_t(k)];
            // Both team names go in through one arg call, so a "%3" inside the host's name is not
            // taken for a placeholder.
            text = QStringLiteral("%1 %2 VS %3").arg(line.ItemID).arg(line.sHostTeam, line.sVisitTeam);
        } else {
            text = QStringLiteral("%1 主队 VS 客队").arg(k + 1);
        }
        m_sgPL->item(k + 1, 0)->setText(text);
    }
}

QString TfraOddsGrid::GetOddsText() const
{
    QString text;
    for (int r = 1; r <= CurLotDef::MatchCount; ++r) {
        for (int c = 1; c <= OddsColumns; ++c) {
            // An empty cell still adds its "#", which keeps later values in position: a row with
            // 2.10, 3.25 and no third value gives "2.10#3.25##".
            text += m_sgPL->item(r, c)->text().trimmed() + u'#';
        }
    }
    return text;
}

void TfraOddsGrid::SetOddsText(const QString& text)
{
    qsizetype pos = 0;
    bool ended = false;
    for (int r = 1; r <= CurLotDef::MatchCount; ++r) {
        for (int c = 1; c <= OddsColumns; ++c) {
            QString value;
            if (!ended) {
                // A value counts only if a "#" closes it. "1.5#3#" fills the first two cells and
                // blanks the rest; "1.5#3" fills only the first, since the unclosed 3 is dropped.
                // Values beyond the last cell are ignored.
                const qsizetype hash = text.indexOf(u'#', pos);
                if (hash < 0) {
                    ended = true;
                } else {
                    value = text.mid(pos, hash - pos);
                    pos = hash + 1;
                }
            }
            m_sgPL->item(r, c)->setText(value);
        }
    }
}
