/*
 * Edits a list of condition lines through the controls of a derived editor. The buttons take a
 * line from ControlsToCondition, check it, change m_conditions and then refresh the view through
 * the model; selecting a row sends its line the other way, into ConditionToControls. A refresh
 * restores the selection itself and holds back that second path, so handlers that want the
 * controls reloaded call lineSelected afterwards. Changes to the lines also clear the simulation,
 * except when its own selected rows were just deleted together with the lines.
 */
#include "ui/common/ConditionListBaseForm.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/ShareFunc.h"
#include "filters/shared/FltSettingsText.h"
#include "ui/common/ConditionListModel.h"
#include "ui/common/WaitCursor.h"

namespace {

    QPushButton* listButton(const QString& text, const char* name, QWidget* parent)
    {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1StringView(name));
        // In a dialog an auto-default button can be triggered by Enter pressed in an input field,
        // which would change the list unasked.
        b->setAutoDefault(false);
        return b;
    }

} // namespace

TfrmConditionListBase::TfrmConditionListBase(const QString& countCaption, QWidget* parent)
    : TfrmFltBase(parent)
    , m_countCaption(countCaption)
{
    // The model holds a reference to m_conditions, not a copy: a change of the lines shows up in
    // the view only after Reload or Repaint.
    m_model = new TConditionListModel(m_conditions, this);
    m_conditionLayout = new QVBoxLayout;
    m_conditionLayout->setContentsMargins(0, 0, 0, 0);
    m_pnlButtons = createButtonColumn();
    m_lblFltCountInfo = new QLabel(FilterPage());
    m_lblFltCountInfo->setObjectName(QStringLiteral("lblFltCountInfo"));

    SimulationConditions()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_btnDeleteByValidate = listButton(QStringLiteral("删除选定过滤条件"), "btnDeleteByValidate", this);
    SimulationBar()->addWidget(m_btnDeleteByValidate);
    connect(m_btnDeleteByValidate, &QPushButton::clicked, this, &TfrmConditionListBase::btnDeleteByValidateClick);
}

TfrmConditionListBase::~TfrmConditionListBase() = default;

QWidget* TfrmConditionListBase::createButtonColumn()
{
    auto* column = new QWidget(FilterPage());
    column->setObjectName(QStringLiteral("pnlButtons"));
    m_buttonLayout = new QVBoxLayout(column);
    m_buttonLayout->setContentsMargins(4, 24, 4, 0);
    m_btnReplace = listButton(QStringLiteral("替换 >= "), "btnReplace", column);
    m_btnReplace->setEnabled(false);
    auto* btnAdd = listButton(QStringLiteral("添加 =>"), "btnAdd", column);
    auto* btnDelete = listButton(QStringLiteral("删除 <="), "btnDelete", column);
    auto* btnDeleteAll = listButton(QStringLiteral("全删 <<"), "btnDeleteAll", column);
    for (QPushButton* b : {m_btnReplace, btnAdd, btnDelete, btnDeleteAll}) {
        m_buttonLayout->addWidget(b);
    }
    m_buttonLayout->addSpacing(12);
    m_btnHisFlt = listButton(QStringLiteral("过滤助手"), "btnHisFlt", column);
    m_btnHisFlt->hide();
    m_buttonLayout->addWidget(m_btnHisFlt);
    m_buttonLayout->addStretch(1);
    // The tolerance assistant sits with the list's buttons.
    m_buttonLayout->addWidget(HisErrButton());

    connect(btnAdd, &QPushButton::clicked, this, &TfrmConditionListBase::btnAddClick);
    connect(m_btnReplace, &QPushButton::clicked, this, &TfrmConditionListBase::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmConditionListBase::btnDeleteClick);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TfrmConditionListBase::btnDeleteAllClick);
    return column;
}

// The column starts with eight items, the stretch at index 6 and the tolerance button at 7. The
// first added button goes in at 8 - 2 = 6; the next at 9 - 2 = 7, below the first and still above
// the stretch.
void TfrmConditionListBase::AddListButton(QPushButton* button)
{
    // Above the stretch that keeps "容错助手" at the bottom.
    m_buttonLayout->insertWidget(m_buttonLayout->count() - 2, button);
}

// The view must already have its model: setModel gives a view a new selection model, and
// connections made to an earlier one would no longer report the selection.
void TfrmConditionListBase::BindListView(QAbstractItemView* view)
{
    m_view = view;
    const auto selected = [this] {
        if (!m_refreshing) {
            lineSelected();
        }
    };
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, selected);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, selected);
    // A click on the line already selected shows it again: the controls may have been changed since.
    connect(m_view, &QAbstractItemView::clicked, this, selected);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &TfrmConditionListBase::btnDeleteClick);
}

// ---------------------------------------------------------------- the lines

QString TfrmConditionListBase::GetConditionText() const
{
    return m_conditions.Text();
}

void TfrmConditionListBase::SetConditionText(const QString& text)
{
    m_conditions.SetText(text);
    // Index -1 leaves no row selected, so the controls keep what they show.
    RefreshList(-1, true);
}

void TfrmConditionListBase::ReloadColumns()
{
    m_model->Reload();
}

void TfrmConditionListBase::RefreshList(int index, bool fullRefresh)
{
    // Setting the current index below emits selection signals. With the flag up they do not reach
    // lineSelected, so adding a line does not write it back over the controls it came from.
    m_refreshing = true;
    if (fullRefresh) {
        ReloadColumns();
    } else {
        m_model->Reload();
    }
    // The reload has dropped the selection, so it is set again here; an index of -1 or past the
    // end leaves none.
    if (m_view && index >= 0 && index < m_conditions.Count()) {
        m_view->selectionModel()->setCurrentIndex(m_model->index(index, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(m_model->index(index, 0));
    }
    m_refreshing = false;
    // The simulation's rows belong to the lines it ran on.
    if (!m_keepSimulation) {
        ClearSimulation();
    }
    // Both updates read the selected row, so they come after the selection is restored.
    updateCount();
    updateReplace();
}

void TfrmConditionListBase::RepaintList()
{
    // The number of lines is unchanged, so dataChanged is enough and the selection survives; no
    // guard against selection signals is needed.
    m_model->Repaint();
    ClearSimulation();
    updateCount();
}

int TfrmConditionListBase::SelectedRow() const
{
    return m_view ? TConditionListModel::SelectedRow(m_view) : -1;
}

QList<int> TfrmConditionListBase::SelectedRows() const
{
    return m_view ? TConditionListModel::SelectedRows(m_view) : QList<int>();
}

void TfrmConditionListBase::updateCount()
{
    // Rows count from 0 and no selection is -1, so adding 1 gives "0/5" for five lines with none
    // selected and "3/5" for row 2.
    m_lblFltCountInfo->setText(
        QStringLiteral("%1：%2/%3").arg(m_countCaption).arg(SelectedRow() + 1).arg(m_conditions.Count()));
}

void TfrmConditionListBase::updateReplace()
{
    m_btnReplace->setEnabled(m_conditions.Count() > 0 && SelectedRow() >= 0);
}

void TfrmConditionListBase::lineSelected()
{
    const int row = SelectedRow();
    m_btnReplace->setEnabled(row >= 0);
    updateCount();
    // Without a selected row the controls stay as they are, and their content can still be added
    // as a new line.
    if (row >= 0) {
        ConditionToControls(m_conditions.At(row));
    }
}

// ---------------------------------------------------------------- the list buttons

bool TfrmConditionListBase::acceptLine(const QString& line)
{
    // No box here: an empty line means the kind's editor has already shown its own warning.
    if (line.isEmpty()) {
        return false;
    }
    if (!TFltSettingsText::FitsOneLine(line)) {
        TShareFunc::WarningBox(TFltSettingsText::OneLineRefusal(), this);
        return false;
    }
    return true;
}

void TfrmConditionListBase::btnAddClick()
{
    const QString line = ControlsToCondition();
    if (acceptLine(line)) {
        // The list is searched only while the option is on. The box defaults to No, and any answer
        // but Yes leaves the list untouched.
        if (m_duplicateQuestion && m_conditions.Contains(line) &&
            TShareFunc::QuestionBox(QStringLiteral("当前过滤条件已经存在，确实需要再次添加吗？"),
                                    Prompter::Yes | Prompter::No,
                                    Prompter::No,
                                    this) != Prompter::Yes) {
            return;
        }
        RefreshList(m_conditions.Append(line));
    }
    updateReplace();
}

void TfrmConditionListBase::btnReplaceClick()
{
    const QString line = ControlsToCondition();
    if (!acceptLine(line)) {
        return;
    }
    const int row = SelectedRow();
    // With no row to replace, the line is appended. Neither branch asks about duplicates, unlike
    // btnAddClick.
    if (row < 0) {
        RefreshList(m_conditions.Append(line));
    } else {
        m_conditions.Replace(row, line);
        RepaintList();
    }
    updateReplace();
}

void TfrmConditionListBase::btnDeleteClick()
{
    // DeleteRows gets the selection as it was before the deletion and returns the row to select
    // next.
    RefreshList(m_conditions.DeleteRows(SelectedRows(), SelectedRow()));
    // RefreshList suppressed the selection signals, so the controls are loaded from the newly
    // selected line here.
    lineSelected();
    updateReplace();
}

void TfrmConditionListBase::btnDeleteAllClick()
{
    m_conditions.Clear();
    RefreshList(-1);
    m_btnReplace->setEnabled(false);
}

void TfrmConditionListBase::btnDeleteByValidateClick()
{
    const QList<int> rows = TakeSelectedSimulationRows();
    if (rows.isEmpty()) {
        return;
    }
    {
        // The block limits the wait cursor to the deletion and the refresh; it is gone before the
        // controls are reloaded.
        const TWaitCursor busy;
        const int current = m_conditions.DeleteRows(rows, SelectedRow());
        // The two lists lost the same rows as the lines: they still belong together.
        m_keepSimulation = true;
        RefreshList(current);
        m_keepSimulation = false;
    }
    lineSelected();
    updateReplace();
}
