/*
 * Edits a list of filter conditions, a line of text for each, through controls that a descendant
 * supplies. Selecting a row sends its line to ConditionToControls; adding or replacing asks
 * ControlsToCondition for a line, checks it and stores it in m_conditions, which the list model
 * shows. Bound buttons, last-draw exclusions and the batch assistant change the same lines in
 * bulk. Two flags keep this in step: m_refreshing mutes the selection handlers while code moves
 * the selection, and m_keepSimulation spares the simulation when lines were deleted through it.
 * Any other change of the lines clears the simulation.
 */
#include "ui/filters/SupFltBaseForm.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/Filter.h"
#include "engine/model/AChipFunc.h"
#include "filters/shared/FltSettingsText.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/BatFltSetForm.h"
#include "ui/filters/ConditionListModel.h"

namespace {

    // The constructor reads the hint switch under this section and key and the destructor writes
    // it back, so both must use the same pair.
    const QString HintSection = QStringLiteral("SYSTEM");
    const QString HintKey = QStringLiteral("FltItemHint");

    QPushButton* listButton(const QString& text, const char* name, QWidget* parent)
    {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1StringView(name));
        // Keeps Enter in an input field from pressing one of the list buttons when the form is
        // shown as a dialog.
        b->setAutoDefault(false);
        return b;
    }

    QToolButton* speedButton(const QString& text, const char* name, const QString& hint, QWidget* parent)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1StringView(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    }

} // namespace

TfrmSupFltBase::TfrmSupFltBase(QWidget* parent)
    : TfrmFltBase(parent)
{
    setObjectName(QStringLiteral("frmSupFltBase"));
    // Hints are on until a stored value says otherwise.
    m_hints = MainIni().ReadBool(HintSection, HintKey, true);
    // The model has to exist before createListPanel, which hands it to the view, and before the
    // first RefreshList, which reloads it.
    m_model = new TConditionListModel(m_conditions, this);
    m_model->SetHints(m_hints);

    auto* page = new QHBoxLayout;
    page->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    m_conditionLayout = new QVBoxLayout;
    m_conditionLayout->setContentsMargins(0, 0, 0, 0);
    left->addLayout(m_conditionLayout, 1);
    m_lblInfo = new QLabel(QStringLiteral("注：不符合以上条件的投注将被滤除"), FilterPage());
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setStyleSheet(QStringLiteral("color: #800000;"));
    left->addWidget(m_lblInfo);
    page->addLayout(left, 1);
    page->addWidget(createButtonColumn());
    page->addWidget(createListPanel(), 1);
    FilterLayout()->addLayout(page, 1);

    SimulationConditions()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_btnDeleteByValidate = listButton(QStringLiteral("删除选定过滤条件"), "btnDeleteByValidate", this);
    SimulationBar()->addWidget(m_btnDeleteByValidate);
    connect(m_btnDeleteByValidate, &QPushButton::clicked, this, &TfrmSupFltBase::btnDeleteByValidateClick);
    // Runs last because it needs the model, the view and the count label, all created above. With
    // no lines yet it selects nothing.
    RefreshList(-1);
}

// The switch is stored whenever a form of this kind is destroyed; with two open, the one destroyed
// last decides the stored value.
TfrmSupFltBase::~TfrmSupFltBase()
{
    MainIni().WriteBool(HintSection, HintKey, m_hints);
}

// Creates the column between the condition controls and the list. The assistant and last-draw
// buttons start hidden, so a kind of filter that uses them has to show them itself.
QWidget* TfrmSupFltBase::createButtonColumn()
{
    auto* column = new QWidget(FilterPage());
    column->setObjectName(QStringLiteral("pnlButtons"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 24, 4, 0);
    m_btnReplace = listButton(QStringLiteral("替换 >= "), "btnReplace", column);
    // Disabled until a row is selected, since there is no line to replace before that.
    m_btnReplace->setEnabled(false);
    auto* btnAdd = listButton(QStringLiteral("添加 =>"), "btnAdd", column);
    auto* btnDelete = listButton(QStringLiteral("删除 <="), "btnDelete", column);
    auto* btnDeleteAll = listButton(QStringLiteral("全删 <<"), "btnDeleteAll", column);
    for (QPushButton* b : {m_btnReplace, btnAdd, btnDelete, btnDeleteAll}) {
        layout->addWidget(b);
    }
    layout->addSpacing(12);
    m_btnHisFlt = listButton(QStringLiteral("过滤助手"), "btnHisFlt", column);
    m_btnHisFlt->hide();
    m_btnDeleteLastIssueAll = listButton(QStringLiteral("上期 =>"), "btnDeleteLastIssueAll", column);
    m_btnDeleteLastIssueAll->setToolTip(QStringLiteral("排除上次开奖号码全部项目值"));
    m_btnDeleteLastIssueAll->hide();
    layout->addWidget(m_btnHisFlt);
    layout->addWidget(m_btnDeleteLastIssueAll);
    layout->addStretch(1);
    // The tolerance assistant sits with the list's buttons.
    layout->addWidget(HisErrButton());

    connect(btnAdd, &QPushButton::clicked, this, &TfrmSupFltBase::btnAddClick);
    connect(m_btnReplace, &QPushButton::clicked, this, &TfrmSupFltBase::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSupFltBase::btnDeleteClick);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TfrmSupFltBase::btnDeleteAllClick);
    connect(m_btnDeleteLastIssueAll, &QPushButton::clicked, this, &TfrmSupFltBase::btnDeleteLastIssueAllClick);
    return column;
}

// Builds the bound bar, the list and the footer. The bar and the batch button start hidden and
// take up no room until they are shown.
QWidget* TfrmSupFltBase::createListPanel()
{
    auto* panel = new QWidget(FilterPage());
    panel->setObjectName(QStringLiteral("pnlList"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_pnlBound = new QWidget(panel);
    m_pnlBound->setObjectName(QStringLiteral("pnlBound"));
    auto* bar = new QHBoxLayout(m_pnlBound);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(1);
    bar->addWidget(new QLabel(QStringLiteral(" 过滤条件："), m_pnlBound));
    bar->addStretch(1);
    // upper is 0 for the lower bound and 1 for the upper one; step is the signed change made by
    // one click.
    struct Bound
    {
        const char* name;
        const char16_t* text;
        const char16_t* hint;
        int upper;
        int step;
    };
    // The button "btnMaxDec", for example, ends up calling boundButtonClick(1, -1), which lowers
    // the upper bound by one.
    const Bound bounds[] = {
        {"btnMinInc", u"下+1", u"下限加1", 0, 1},
        {"btnMinDec", u"下-1", u"下限减1", 0, -1},
        {"btnMaxInc", u"上+1", u"上限加1", 1, 1},
        {"btnMaxDec", u"上-1", u"上限减1", 1, -1},
    };
    for (const Bound& b : bounds) {
        QToolButton* button = speedButton(QString::fromUtf16(b.text), b.name, QString::fromUtf16(b.hint), m_pnlBound);
        bar->addWidget(button);
        // The two numbers are captured by value because the table is local to this function and is
        // gone by the time a button is clicked.
        connect(button, &QToolButton::clicked, this, [this, upper = b.upper, step = b.step] {
            boundButtonClick(upper, step);
        });
    }
    m_btnErrBound = speedButton(QStringLiteral("容错范围"), "btnErrBound", QStringLiteral("调整容错范围"), m_pnlBound);
    // Its checked state is read at the moment a bound button is clicked: checked, the click
    // changes the tolerance range of the line instead of its main range.
    m_btnErrBound->setCheckable(true);
    m_btnErrBound->hide();
    bar->addWidget(m_btnErrBound);
    m_pnlBound->hide();
    layout->addWidget(m_pnlBound);

    m_lstFilter = new QListView(panel);
    m_lstFilter->setObjectName(QStringLiteral("lstFilter"));
    // Has to come before the connections to selectionModel() below, as setModel is what creates
    // that object.
    m_lstFilter->setModel(m_model);
    m_lstFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstFilter->setUniformItemSizes(true);
    layout->addWidget(m_lstFilter, 1);

    auto* foot = new QHBoxLayout;
    m_lblFltCountInfo = new QLabel(panel);
    m_lblFltCountInfo->setObjectName(QStringLiteral("lblFltCountInfo"));
    foot->addWidget(m_lblFltCountInfo);
    foot->addStretch(1);
    m_btnBatFltAide = listButton(QStringLiteral("▲批量过滤助手"), "btnBatFltAide", panel);
    m_btnBatFltAide->setFlat(true);
    m_btnBatFltAide->setStyleSheet(QStringLiteral("color: #000080;"));
    m_btnBatFltAide->hide();
    foot->addWidget(m_btnBatFltAide);
    layout->addLayout(foot);

    // Both signals are needed: moving the current row need not change the selection, and the
    // selection can change while the current row stays. Both are ignored while RefreshList is at
    // work.
    connect(m_lstFilter->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_refreshing) {
            lineSelected();
        }
    });
    connect(m_lstFilter->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_refreshing) {
            lineSelected();
        }
    });
    // The first click of the double click selects the row, so the delete handler finds it through
    // the selection.
    connect(m_lstFilter, &QListView::doubleClicked, this, &TfrmSupFltBase::btnDeleteClick);
    connect(m_btnBatFltAide, &QPushButton::clicked, this, &TfrmSupFltBase::btnBatFltAideClick);
    return panel;
}

// ---------------------------------------------------------------- the lines

QString TfrmSupFltBase::GetConditionText() const
{
    return m_conditions.Text();
}

void TfrmSupFltBase::SetConditionText(const QString& text)
{
    m_conditions.SetText(text);
    RefreshList(-1);
}

// Shows the changed lines and selects the row at index, if there is one; -1 or an index past the
// end selects nothing. The selection handlers stay muted throughout, so the controls and the
// replace button do not follow by themselves and callers update what they need.
void TfrmSupFltBase::RefreshList(int index)
{
    m_refreshing = true;
    m_model->Reload();
    if (index >= 0 && index < m_conditions.Count()) {
        m_lstFilter->selectionModel()->setCurrentIndex(m_model->index(index, 0), QItemSelectionModel::ClearAndSelect);
        m_lstFilter->scrollTo(m_model->index(index, 0));
    }
    m_refreshing = false;
    // The simulation's rows belong to the lines it ran on.
    if (!m_keepSimulation) {
        // Must be skipped when the simulation has already dropped the same rows, or the user would
        // have to run it again after each deletion.
        ClearSimulation();
    }
    updateCount();
}

int TfrmSupFltBase::SelectedRow() const
{
    return TConditionListModel::SelectedRow(m_lstFilter);
}

QList<int> TfrmSupFltBase::SelectedRows() const
{
    return TConditionListModel::SelectedRows(m_lstFilter);
}

// The row is shown counted from 1: row 0 of 3 lines gives 1/3.
void TfrmSupFltBase::updateCount()
{
    m_lblFltCountInfo->setText(QStringLiteral("当前序号/总数：%1/%2").arg(SelectedRow() + 1).arg(m_conditions.Count()));
}

// For changes that keep the number and order of lines. Unlike RefreshList it leaves the selection
// alone, so a bound button can be clicked repeatedly on the same rows; the simulation still goes,
// because its results came from the old text.
void TfrmSupFltBase::repaintList()
{
    m_model->Repaint();
    ClearSimulation();
    updateCount();
}

// Without a selected row the controls are left untouched, so input not yet added is not lost when
// the selection is cleared.
void TfrmSupFltBase::lineSelected()
{
    const int row = SelectedRow();
    m_btnReplace->setEnabled(row >= 0);
    updateCount();
    if (row >= 0) {
        ConditionToControls(m_conditions.At(row));
    }
}

// Stops an empty line silently and a line with a break in it with a message. The list is saved and
// read back as text, where such a break would turn one condition into two.
bool TfrmSupFltBase::acceptLine(const QString& line)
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

void TfrmSupFltBase::btnAddClick()
{
    const QString line = ControlsToCondition();
    if (acceptLine(line)) {
        // The question comes only if the kind wants it and the same text is already in the list.
        // No is the default answer, and anything but Yes leaves the list as it is.
        if (m_duplicateQuestion && m_conditions.Contains(line) &&
            TShareFunc::QuestionBox(QStringLiteral("当前过滤条件已经存在，确实需要再次添加吗？"),
                                    Prompter::Yes | Prompter::No,
                                    Prompter::No,
                                    this) != Prompter::Yes) {
            return;
        }
        // Append gives the row to select, so the added line becomes the current one.
        RefreshList(m_conditions.Append(line));
    }
    // Set by hand because the refresh muted the handler that normally does it.
    m_btnReplace->setEnabled(SelectedRow() >= 0);
}

// The line is checked before the row is looked up, so a refused line changes nothing. With no row
// selected it is appended; otherwise it takes the place of the current row only, even if several
// are selected.
void TfrmSupFltBase::btnReplaceClick()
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
        repaintList();
    }
    m_btnReplace->setEnabled(SelectedRow() >= 0);
}

// Deletes the selected rows, with the current row passed along so that DeleteRows can return the
// one to show next. lineSelected then loads that line into the controls.
void TfrmSupFltBase::btnDeleteClick()
{
    const int row = m_conditions.DeleteRows(SelectedRows(), SelectedRow());
    RefreshList(row);
    lineSelected();
    m_btnReplace->setEnabled(m_conditions.Count() > 0 && SelectedRow() >= 0);
}

void TfrmSupFltBase::btnDeleteAllClick()
{
    m_conditions.Clear();
    RefreshList(-1);
    // The refresh sends no selection event to the form, so the button has to be switched off here.
    m_btnReplace->setEnabled(false);
}

// ---------------------------------------------------------------- bounds

void TfrmSupFltBase::GetBoundLimits(const QString&, int& lo, int& hi) const
{
    // The line is not looked at: this version gives 0 to 14 for any condition.
    lo = 0;
    hi = 14;
}

// Limits are asked for line by line, as they may depend on the text. Replacing in place keeps the
// row numbers valid during the loop. The view is not updated here; the caller repaints once after
// the last row.
void TfrmSupFltBase::AdjustSelectedBounds(bool onTolerancePart, int upperBound, int step)
{
    for (int row : SelectedRows()) {
        const QString line = m_conditions.At(row);
        int lo = 0;
        int hi = 0;
        GetBoundLimits(line, lo, hi);
        // Only upperBound 1 means the upper bound; any other value moves the lower one.
        m_conditions.Replace(row, TConditionList::AdjustBound(line, onTolerancePart, upperBound == 1, step, lo, hi));
    }
}

void TfrmSupFltBase::boundButtonClick(int upperBound, int step)
{
    if (SelectedRows().isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请选择要修改的过滤条件！"), this);
        m_lstFilter->setFocus();
        return;
    }
    // A hidden button does not count even if it is checked. isHidden is used rather than isVisible
    // because isVisible is also false when merely a parent is not shown.
    AdjustSelectedBounds(!m_btnErrBound->isHidden() && m_btnErrBound->isChecked(), upperBound, step);
    repaintList();
}

// ---------------------------------------------------------------- last draw, batch assistant

int TfrmSupFltBase::AddLastDrawExclusions(const TBinChipD&)
{
    // Zero tells the caller that nothing was added, so the list is not refreshed.
    return 0;
}

void TfrmSupFltBase::btnDeleteLastIssueAllClick()
{
    const QString draw = TLotIssueOne::GetIssueResult(BetEntry().issue.trimmed(), 1).trimmed();
    // A result of 12 characters or fewer counts as missing and stops here, before it is turned
    // into digits; 13 or more go on.
    if (draw.size() <= 12) {
        TShareFunc::WarningBox(QStringLiteral("上期开奖号码为空，请录入上期开奖号码后再试！"), this);
        return;
    }
    TBinChipD digits{};
    TAChipFunc::StrToDigits(draw, digits);
    // The lines were added straight to the list, so the view catches up only now, and only if
    // there were some.
    if (AddLastDrawExclusions(digits) > 0) {
        RefreshList(-1);
    }
}

// The assistant works on a copy of the lines. A cancelled dialog, a missing filter or a result of
// zero leaves the list, the selection and the simulation as they were.
void TfrmSupFltBase::btnBatFltAideClick()
{
    if (m_conditions.Count() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，当前过滤条件为空！"), this);
        return;
    }
    TBatFltSet set;
    if (!TfrmBatFltSet::Execute(set, m_lockSource, this)) {
        return;
    }
    // The lines change only when the kind's assistant went through.
    QStringList lines = m_conditions.Lines();
    // Stays 0 when NewFilter returns null, which then ends the handler like a run without changes.
    int changed = 0;
    {
        // The inner block ends the wait cursor before the closing message appears, and frees the
        // filter there too.
        const TWaitCursor busy;
        const std::unique_ptr<TFilter> filter = NewFilter();
        changed = filter ? filter->RunBatchAssist(lines, set) : 0;
    }
    if (changed <= 0) {
        return;
    }
    m_conditions.SetLines(lines);
    // Row 0 exists here because an empty list was turned away at the start.
    RefreshList(0);
    TShareFunc::InfoBox(QStringLiteral("批量过滤助手完成，本次成功更新 %1 条过滤条件的参数值！").arg(changed), this);
}

// ---------------------------------------------------------------- simulation, OK

void TfrmSupFltBase::btnDeleteByValidateClick()
{
    // The returned rows serve as line numbers in m_conditions, so the simulation must list the
    // conditions in the same order as the lines.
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
        // Put back right after the refresh; left set, later edits would keep results of lines that
        // have changed.
        m_keepSimulation = false;
    }
    // Runs after the wait cursor is gone and loads the new current line into the controls, which
    // the muted refresh did not do.
    lineSelected();
    m_btnReplace->setEnabled(m_conditions.Count() > 0 && SelectedRow() >= 0);
}

// Makes no check of its own; a condition still in the controls but not added to the list is not
// picked up here.
void TfrmSupFltBase::btnOKClick()
{
    closeAccepted();
}
