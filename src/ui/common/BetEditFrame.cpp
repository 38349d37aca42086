/*
 * Builds the odds table and moves its text between the cells and the one-string form, with
 * TBetEntryText doing the conversion both ways. Every cell gets its item in the constructor, so
 * the later methods write texts without checking for null. Init keeps an issue and RefreshTeams
 * fills the fixture column from it. Typed characters are filtered in two places: in the delegate's
 * line edit, and in the event filter while the grid itself has the focus.
 */
#include "ui/common/BetEditFrame.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "data/LotTeamRows.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/BetEntryText.h"
#include "ui/common/EditKeyFilter.h"

namespace {

    // 14 match rows by 3 odds columns give 42, the number of cells SetOddsText walks through.
    constexpr int CellCount = (TfraBetEdit::RowCount - 1) * (TfraBetEdit::ColCount - 1);
    constexpr int BetFixtureWidth = 200;
    constexpr int OddsWidth = 64;
    constexpr int BetRowHeight = 22;

    // Odds cells are edited in a line edit that takes only a decimal number and hands every change
    // to the grid at once, so the odds text always holds what the user sees.
    class OddsDelegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

        QWidget*
        createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                EditKeyFilter::install(edit, EditKeyFilter::Kind::Number);
                // textEdited fires for typing but not for setText, so loading the editor from the
                // model commits nothing. The const_cast is needed because createEditor is const
                // while the commitData signal is not.
                connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                    emit const_cast<OddsDelegate*>(this)->commitData(edit);
                });
            }
            return editor;
        }
    };

} // namespace

TfraBetEdit::TfraBetEdit(QWidget* parent)
    : TfraBase(parent)
{
    setObjectName(QStringLiteral("fraBetEdit"));
    m_lblTitle = new QLabel(QStringLiteral("胜负赔率"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));

    m_sgPL = new QTableWidget(RowCount, ColCount, this);
    m_sgPL->setObjectName(QStringLiteral("sgPL"));
    m_sgPL->setToolTip(QStringLiteral("请输入各场比赛的赔率"));
    m_sgPL->horizontalHeader()->hide();
    m_sgPL->verticalHeader()->hide();
    m_sgPL->verticalHeader()->setDefaultSectionSize(BetRowHeight);
    m_sgPL->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_sgPL->setColumnWidth(0, BetFixtureWidth);
    for (int c = 1; c < ColCount; ++c) {
        m_sgPL->setColumnWidth(c, OddsWidth);
    }
    m_sgPL->setSelectionMode(QAbstractItemView::SingleSelection);
    // An editor opens whenever an editable cell becomes current, is clicked or gets a key, so no
    // double click is needed.
    m_sgPL->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_sgPL->setItemDelegate(new OddsDelegate(m_sgPL));
    m_sgPL->installEventFilter(this);

    const QBrush fixed = palette().brush(QPalette::Button);
    for (int r = 0; r < RowCount; ++r) {
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                // The header row and the fixture column cannot be edited or selected.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixed);
            } else {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_sgPL->setItem(r, c, item);
        }
    }
    m_sgPL->setCurrentCell(1, 1);
    writeHeader();
    for (int k = 1; k < RowCount; ++k) {
        m_sgPL->item(k, 0)->setText(QString::number(k) + u' ' + TLotTeamRows::NoTeams());
    }

    // Wide enough for every cell without scrolling.
    const int frame = 2 * m_sgPL->frameWidth();
    // Without the frame this is 200 + 3 * 64 = 392 by 15 * 22 = 330 pixels.
    m_sgPL->setMinimumSize(BetFixtureWidth + (ColCount - 1) * OddsWidth + frame, RowCount * BetRowHeight + frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_lblTitle);
    layout->addWidget(m_sgPL, 1);
}

TfraBetEdit::~TfraBetEdit() = default;

void TfraBetEdit::writeHeader()
{
    const QString heads[ColCount] = {
        QStringLiteral("         对阵表"), QStringLiteral(" 主胜"), QStringLiteral("  平"), QStringLiteral(" 客胜")};
    for (int c = 0; c < ColCount; ++c) {
        m_sgPL->item(0, c)->setText(heads[c]);
    }
}

void TfraBetEdit::Init(const QString& issue)
{
    m_sgPL->setColumnWidth(0, BetFixtureWidth);
    fillFixture();
    writeHeader();
    // Kept before RefreshTeams, which falls back on m_issue when it gets an empty issue.
    m_issue = issue;
    RefreshTeams(issue);
}

void TfraBetEdit::RefreshTeams(const QString& issue)
{
    // A given issue is shown but not kept: after Init(A), RefreshTeams(B) shows B and a later call
    // with an empty issue shows A again.
    const QString own = issue.isEmpty() ? m_issue : issue;
    const QStringList captions = TLotTeamRows::OddsGridCaptions(own, BetEntry().matchList);
    for (int k = 1; k < RowCount; ++k) {
        // Row k takes caption k - 1, so the list has to hold 14 entries.
        m_sgPL->item(k, 0)->setText(captions[k - 1]);
        m_sgPL->item(k, 0)->setToolTip(PlainHint(captions[k - 1]));
    }
}

QString TfraBetEdit::GetOddsText() const
{
    QStringList cells;
    for (int r = 1; r < RowCount; ++r) {
        for (int c = 1; c < ColCount; ++c) {
            cells.append(m_sgPL->item(r, c)->text());
        }
    }
    return TBetEntryText::CellsToOddsText(cells);
}

void TfraBetEdit::SetOddsText(const QString& text)
{
    const QStringList cells = TBetEntryText::OddsTextToCells(text, CellCount);
    int k = 0;
    for (int r = 1; r < RowCount; ++r) {
        for (int c = 1; c < ColCount; ++c) {
            // k runs in the same row-by-row order as GetOddsText, so row 2, column 1 takes
            // cells[3].
            m_sgPL->item(r, c)->setText(cells[k++]);
        }
    }
}

void TfraBetEdit::SetTitleVisible(bool visible)
{
    m_lblTitle->setVisible(visible);
}

void TfraBetEdit::SetFixtureFill(bool on)
{
    m_fixtureFill = on;
    // Turning the fill off leaves the column at its last width; Init sets it back to 200.
    fillFixture();
}

void TfraBetEdit::fillFixture()
{
    if (m_fixtureFill) {
        // A viewport of 600 pixels gives 600 - 192 - 5 = 403; at 390 the difference is 193 and the
        // column stays at 200.
        m_sgPL->setColumnWidth(0,
                               std::max(BetFixtureWidth, m_sgPL->viewport()->width() - (ColCount - 1) * OddsWidth - 5));
    }
}

bool TfraBetEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sgPL && event->type() == QEvent::Resize) {
        fillFixture();
    }
    // Keys typed on the grid before a cell editor opens follow the same rule as in the editor.
    if (watched == m_sgPL && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Arrows, Enter, Backspace and Ctrl shortcuts pass on untouched, since they carry no
        // printable text or hold Ctrl.
        if (!text.isEmpty() && text.front().isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            QChar c = text.front();
            const QTableWidgetItem* item = m_sgPL->currentItem();
            // NumberKeyPress gets the typed character together with the current cell's text; when
            // the character comes back null, returning true keeps the key from the grid.
            TShareFunc::NumberKeyPress(item ? item->text() : QString(), c);
            return c.isNull();
        }
    }
    return TfraBase::eventFilter(watched, event);
}
