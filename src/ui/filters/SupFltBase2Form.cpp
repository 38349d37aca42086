/*
 * Edits filter conditions as lines of text, shown in a tree view whose columns come from
 * ListColumns and ListCell. A selected row is handed to ConditionToControls, and the add and
 * replace buttons take a line from ControlsToCondition, check it and store it in m_conditions.
 * After a change the view is brought up to date through RefreshList, or through a repaint when a
 * line was replaced in place. Both ways drop the simulation, whose rows stand for the old lines,
 * except when the deletion came from the simulation itself.
 */
#include "ui/filters/SupFltBase2Form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "engine/base/ShareFunc.h"
#include "filters/shared/FltSettingsText.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/ConditionListModel.h"

namespace {

    QPushButton* listButton(const QString& text, const char* name, QWidget* parent)
    {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1StringView(name));
        // An auto-default button in a dialog reacts to Enter; switched off, Enter pressed in an
        // input field does not add or delete lines.
        b->setAutoDefault(false);
        return b;
    }

} // namespace

TfrmSupFltBase2::TfrmSupFltBase2(QWidget* parent)
    : TfrmFltBase(parent)
{
    setObjectName(QStringLiteral("frmSupFltBase2"));
    // The model is tied to m_conditions here; later edits change that list alone and then tell the
    // model to reload or repaint, without passing the lines again.
    m_model = new TConditionListModel(m_conditions, this);

    auto* page = new QHBoxLayout;
    page->setContentsMargins(0, 0, 0, 0);
    m_conditionLayout = new QVBoxLayout;
    m_conditionLayout->setContentsMargins(0, 0, 0, 0);
    page->addLayout(m_conditionLayout, 1);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(4, 24, 4, 0);
    m_btnReplace = listButton(QStringLiteral("替换 >= "), "btnReplace", FilterPage());
    m_btnReplace->setEnabled(false);
    auto* btnAdd = listButton(QStringLiteral("添加 =>"), "btnAdd", FilterPage());
    auto* btnDelete = listButton(QStringLiteral("删除 <="), "btnDelete", FilterPage());
    auto* btnDeleteAll = listButton(QStringLiteral("全删 <<"), "btnDeleteAll", FilterPage());
    for (QPushButton* b : {m_btnReplace, btnAdd, btnDelete, btnDeleteAll}) {
        column->addWidget(b);
    }
    column->addSpacing(12);
    m_btnHisFlt = listButton(QStringLiteral("过滤助手"), "btnHisFlt", FilterPage());
    m_btnHisFlt->hide();
    column->addWidget(m_btnHisFlt);
    column->addStretch(1);
    column->addWidget(HisErrButton());
    page->addLayout(column);

    auto* list = new QVBoxLayout;
    list->setSpacing(2);
    m_lvwFilter = new QTreeView(FilterPage());
    m_lvwFilter->setObjectName(QStringLiteral("lvwFilter"));
    // setModel creates the view's selection model, so it has to run before the connections to
    // selectionModel() below; setting another model later would leave those connections on the old
    // one.
    m_lvwFilter->setModel(m_model);
    m_lvwFilter->setRootIsDecorated(false);
    m_lvwFilter->setUniformRowHeights(true);
    m_lvwFilter->setAllColumnsShowFocus(true);
    m_lvwFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwFilter->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->addWidget(m_lvwFilter, 1);
    m_lblFltCountInfo = new QLabel(FilterPage());
    m_lblFltCountInfo->setObjectName(QStringLiteral("lblFltCountInfo"));
    list->addWidget(m_lblFltCountInfo);
    m_sgFilter = new QTableWidget(0, 7, FilterPage());
    m_sgFilter->setObjectName(QStringLiteral("sgFilter"));
    m_sgFilter->setHorizontalHeaderLabels({QStringLiteral("选择"),
                                           QStringLiteral("媒体名称"),
                                           QStringLiteral("推荐注数"),
                                           QStringLiteral("匹配范围"),
                                           QStringLiteral("容错范围"),
                                           QStringLiteral("操作"),
                                           QStringLiteral("注")});
    m_sgFilter->hide();
    list->addWidget(m_sgFilter);
    page->addLayout(list, 1);
    FilterLayout()->addLayout(page, 1);

    SimulationConditions()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_btnDeleteByValidate = listButton(QStringLiteral("删除选定过滤条件"), "btnDeleteByValidate", this);
    SimulationBar()->addWidget(m_btnDeleteByValidate);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmSupFltBase2::btnAddClick);
    connect(m_btnReplace, &QPushButton::clicked, this, &TfrmSupFltBase2::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSupFltBase2::btnDeleteClick);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TfrmSupFltBase2::btnDeleteAllClick);
    connect(m_lvwFilter, &QTreeView::doubleClicked, this, &TfrmSupFltBase2::btnDeleteClick);
    connect(m_btnDeleteByValidate, &QPushButton::clicked, this, &TfrmSupFltBase2::btnDeleteByValidateClick);
    // Selection and current row can change independently of each other, so both signals are
    // connected. One click may therefore run lineSelected twice, which does no harm as it only
    // copies state to the controls.
    connect(m_lvwFilter->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_refreshing) {
            lineSelected();
        }
    });
    connect(m_lvwFilter->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_refreshing) {
            lineSelected();
        }
    });
    // During construction virtual calls stop at this class, so this shows the single default
    // column even if a descendant overrides ListColumns. That is why such a descendant has to
    // refresh again at the end of its own constructor.
    RefreshList(-1, true);
}

TfrmSupFltBase2::~TfrmSupFltBase2() = default;

QStringList TfrmSupFltBase2::ListColumns() const
{
    return {QStringLiteral("过滤条件")};
}

// The row and column are ignored because the default view has one column, which takes the whole
// line.
QString TfrmSupFltBase2::ListCell(const QString& line, int, int) const
{
    return line;
}

QString TfrmSupFltBase2::GetConditionText() const
{
    return m_conditions.Text();
}

// A full refresh is used since new text can need other column widths; -1 leaves the choice of a
// row out.
void TfrmSupFltBase2::SetConditionText(const QString& text)
{
    m_conditions.SetText(text);
    RefreshList(-1, true);
}

// Reloading and setting the current row both fire selection signals, so m_refreshing stays set
// until they are done; otherwise a half-updated list would overwrite the controls. Callers that
// want the controls to follow the new row call lineSelected afterwards.
void TfrmSupFltBase2::RefreshList(int index, bool fullRefresh)
{
    m_refreshing = true;
    if (fullRefresh) {
        m_model->SetColumns(ListColumns(), [this](const QString& line, int row, int column) {
            return ListCell(line, row, column);
        });
        // Masks and ranges are short: whole columns, the last one taking the rest.
        for (int c = 0; c + 1 < m_model->columnCount(); ++c) {
            // With three columns this sizes columns 0 and 1; with a single column the loop does
            // nothing.
            m_lvwFilter->resizeColumnToContents(c);
        }
    } else {
        m_model->Reload();
    }
    // -1 or an index past the end, such as 0 on an empty list, selects nothing.
    if (index >= 0 && index < m_conditions.Count()) {
        m_lvwFilter->selectionModel()->setCurrentIndex(m_model->index(index, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_lvwFilter->scrollTo(m_model->index(index, 0));
    }
    m_refreshing = false;
    if (!m_keepSimulation) {
        ClearSimulation();
    }
    updateCount();
}

int TfrmSupFltBase2::SelectedRow() const
{
    return TConditionListModel::SelectedRow(m_lvwFilter);
}

QList<int> TfrmSupFltBase2::SelectedRows() const
{
    return TConditionListModel::SelectedRows(m_lvwFilter);
}

// Rows count from 0 and the label from 1: row 2 of 5 lines shows as 3/5.
void TfrmSupFltBase2::updateCount()
{
    m_lblFltCountInfo->setText(
        QStringLiteral("当前序号/条件个数：%1/%2").arg(SelectedRow() + 1).arg(m_conditions.Count()));
}

// With no row selected the controls keep what the user has entered, and only the button and the
// count change.
void TfrmSupFltBase2::lineSelected()
{
    const int row = SelectedRow();
    m_btnReplace->setEnabled(row >= 0);
    updateCount();
    if (row >= 0) {
        ConditionToControls(m_conditions.At(row));
    }
}

// An empty line is refused without a message. A line that does not fit on one line is refused with
// one, because the conditions are stored as text with a line for each and a break inside would
// split it in two.
bool TfrmSupFltBase2::acceptLine(const QString& line)
{
    if (line.isEmpty()) {
        return false;
    }
    if (!TFltSettingsText::FitsOneLine(line)) {
        TShareFunc::WarningBox(TFltSettingsText::OneLineRefusal(), this);
        return false;
    }
    return true;
}

void TfrmSupFltBase2::btnAddClick()
{
    const QString line = ControlsToCondition();
    if (acceptLine(line)) {
        // Append returns the row to select, so the new line is shown as current.
        RefreshList(m_conditions.Append(line));
    }
    // RefreshList mutes the selection handlers, so the button state is set by hand here.
    m_btnReplace->setEnabled(SelectedRow() >= 0);
}

// Without a selected row this adds the line instead. With one, the number and order of lines stay
// the same, so a repaint is enough and the selection is kept.
void TfrmSupFltBase2::btnReplaceClick()
{
    const QString line = ControlsToCondition();
    if (!acceptLine(line)) {
        return;
    }
    const int row = SelectedRow();
    if (row < 0) {
        RefreshList(m_conditions.Append(line));
    } else {
        m_conditions.Replace(row, line);
        m_model->Repaint();
        // This path does not pass through RefreshList, so the outdated simulation has to be
        // cleared here.
        ClearSimulation();
    }
    m_btnReplace->setEnabled(SelectedRow() >= 0);
}

// Takes both the selection and the current row, and gets back the row to show next. The explicit
// lineSelected then loads that row into the controls, since the refresh itself kept the handlers
// quiet.
void TfrmSupFltBase2::btnDeleteClick()
{
    const int row = m_conditions.DeleteRows(SelectedRows(), SelectedRow());
    RefreshList(row);
    lineSelected();
    m_btnReplace->setEnabled(m_conditions.Count() > 0 && SelectedRow() >= 0);
}

void TfrmSupFltBase2::btnDeleteAllClick()
{
    m_conditions.Clear();
    RefreshList(-1);
    m_btnReplace->setEnabled(false);
}

void TfrmSupFltBase2::btnDeleteByValidateClick()
{
    // The rows taken from the simulation are used directly as line numbers, which holds only while
    // it has one item per line in the same order.
    const QList<int> rows = TakeSelectedSimulationRows();
    if (rows.isEmpty()) {
        return;
    }
    {
        const TWaitCursor busy;
        const int current = m_conditions.DeleteRows(rows, SelectedRow());
        // The two lists lost the same rows as the lines: they still belong together.
        m_keepSimulation = true;
        RefreshList(current);
        // Reset at once, so that the next ordinary refresh clears the simulation again.
        m_keepSimulation = false;
    }
    lineSelected();
    m_btnReplace->setEnabled(m_conditions.Count() > 0 && SelectedRow() >= 0);
}
