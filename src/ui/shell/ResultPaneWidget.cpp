/*
 * Shows the current result list page by page in a grid, with buttons and an edit box to move
 * between pages. Paging requests go through goToPage, which checks the target, and showPage, which
 * has the model copy the records. runOnList is the way to change the whole list: it runs the work
 * behind a progress form, reports the undo state, and on a swap returns the grid to page 1 before
 * telling its listeners. The list is fetched anew by CurrentResultStream at each step and never
 * kept in the widget.
 */
#include "ui/shell/ResultPaneWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <optional>
#include <utility>

#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultEdit.h"
#include "ui/common/EditKeyFilter.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/ResultPageModel.h"

namespace {

    QPushButton* pageButton(const QString& name, const QString& text, QWidget* parent)
    {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(name);
        // In a dialog, an auto-default button would be pressed by Enter; here Enter in the page
        // box must only jump to the page.
        button->setAutoDefault(false);
        return button;
    }

} // namespace

TResultPaneWidget::TResultPaneWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlResultList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_model = new TResultPageModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("lstResult"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection is one unbroken block, so its first and last row describe it fully.
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    // Fixed heights spare the view from measuring the contents of up to a page of rows.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(TResultPageModel::ColNumber, 64);
    QFont mono = m_grid->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_grid->setFont(mono);
    // The grid's font passes down to its header, so the header is given the pane's font back after
    // the fixed-pitch one is set.
    m_grid->horizontalHeader()->setFont(font());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TResultPaneWidget::contextMenuRequested);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TResultPaneWidget::rowActivated);
    layout->addWidget(m_grid, 1);

    auto* paging = new QHBoxLayout;
    paging->setSpacing(4);
    QPushButton* prior = pageButton(QStringLiteral("btnPriorPage"), QStringLiteral("<<上页"), this);
    QPushButton* next = pageButton(QStringLiteral("btnNextPage"), QStringLiteral("下页>>"), this);
    QPushButton* jump = pageButton(QStringLiteral("btnJumpPage"), QStringLiteral("跳到"), this);
    m_pageEdit = new QLineEdit(QStringLiteral("1"), this);
    m_pageEdit->setObjectName(QStringLiteral("edtCurPage"));
    m_pageEdit->setAlignment(Qt::AlignRight);
    m_pageEdit->setFixedWidth(52);
    EditKeyFilter::install(m_pageEdit, EditKeyFilter::Kind::Integer);
    m_pageCount = new QLabel(QStringLiteral("0"), this);
    m_pageCount->setObjectName(QStringLiteral("lblTotalPage"));
    paging->addWidget(prior);
    paging->addWidget(next);
    paging->addStretch(1);
    paging->addWidget(m_pageEdit);
    paging->addWidget(jump);
    paging->addWidget(new QLabel(QStringLiteral("共"), this));
    paging->addWidget(m_pageCount);
    paging->addWidget(new QLabel(QStringLiteral("页"), this));
    layout->addLayout(paging);

    // The number is the tag goToPage hands to TargetPage: -1 for the page before, 1 for the page
    // after, 0 for the page typed in the box.
    connect(prior, &QPushButton::clicked, this, [this] {
        goToPage(-1);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        goToPage(1);
    });
    connect(jump, &QPushButton::clicked, this, [this] {
        goToPage(0);
    });
    connect(m_pageEdit, &QLineEdit::returnPressed, this, [this] {
        goToPage(0);
    });
}

TResultPaneWidget::~TResultPaneWidget() = default;

// Does not check the page itself: one outside the list shows the empty row, yet its number still
// appears in the box. goToPage checks before it calls.
void TResultPaneWidget::showPage(int page)
{
    // The model and the widgets belong to the GUI thread, so a worker must not call this directly.
    // The assertion acts in debug builds only.
    Q_ASSERT(thread() == QThread::currentThread());
    m_model->showPage(CurrentResultStream(), page);
    // On an empty page there is only the placeholder row, which cannot be chosen, so no cell is
    // made current.
    if (m_model->betRows() > 0) {
        m_grid->setCurrentIndex(m_model->index(0, TResultPageModel::ColNumber));
    }
    m_grid->scrollToTop();
    // The box has to follow the page shown, because goToPage works out its next target from this
    // text.
    m_pageEdit->setText(QString::number(page));
}

// Kept apart from showPage, so whoever changes the number of records has to call this as well.
void TResultPaneWidget::updatePageCount()
{
    const TChipStream* list = CurrentResultStream();
    m_pageCount->setText(QString::number(list ? list->PageCount() : 0));
}

int TResultPaneWidget::page() const
{
    return m_model->page();
}

bool TResultPaneWidget::isEmpty() const
{
    return m_model->betRows() == 0;
}

// Empties the grid only. The list itself, the page box and the page count stay as they are.
void TResultPaneWidget::clear()
{
    m_model->showPage(nullptr, 1);
}

QString TResultPaneWidget::betText(int row) const
{
    return m_model->betText(row);
}

// Returns true only if the list was swapped. Without a list the work is dropped and no signal is
// sent.
bool TResultPaneWidget::runOnList(const QString& info, TResultListRun::Work work)
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return false;
    }
    // The run refers to the list and lives on this stack frame, so RunThread must not return
    // before the work is over; the results are read from it right after.
    TResultListRun run(*list, info, std::move(work));
    {
        TWaitCursor busy;
        TfrmProgress::RunThread(run, {});
    }
    // Sent whether or not the list was swapped, and ahead of listReplaced, so the undo state is
    // known before listeners react to the new list.
    Q_EMIT undoSnapshot(run.undoSaved());
    if (run.swapped()) {
        // The old page may no longer exist in the new list. Showing page 1 first means listeners
        // of listReplaced find the grid already up to date.
        showPage(1);
        Q_EMIT listReplaced();
    }
    return run.swapped();
}

void TResultPaneWidget::goToPage(int tag)
{
    const TChipStream* list = CurrentResultStream();
    // No list counts as 0 pages. An empty result means the text and tag lead to no valid page; the
    // user is warned, and both the grid and the typed text stay.
    const std::optional<int> page = TResultEdit::TargetPage(m_pageEdit->text(), tag, list ? list->PageCount() : 0);
    if (!page) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请输入正确的页码！"), this);
        return;
    }
    m_pageEdit->setText(QString::number(*page));
    showPage(*page);
}
