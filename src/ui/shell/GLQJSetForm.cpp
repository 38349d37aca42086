/*
 * Edits a condition on probabilities that is either a choice of zones or a list of rank ranges.
 * While the dialog is open the controls hold the user's edits, and m_condition is the working copy
 * that understands the text form and the zone commands. Anything that works on the condition first
 * calls readControls, then changes m_condition, then calls showControls; skipping the read would
 * overwrite edits with old values. The zone buttons and the assistant's zone ranges take this path
 * through zoneCommand. Rank lines are edited directly in the list widget and reach m_condition at
 * the next read.
 */
#include "ui/shell/GLQJSetForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "analysis/HisStatTables.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/AnalysisWindows.h"
#include "ui/common/FormButtons.h"

namespace {

    constexpr int GLQJHelpContext = 3096;

    using FormButtons::button;

    // The tag is only stored as a property; the click handlers in the constructor carry their
    // column or row number in the lambda instead.
    QToolButton* zoneButton(const QString& text, const QString& name, int tag, const QString& hint, QWidget* parent)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setProperty("tag", tag);
        b->setAutoRaise(false);
        b->setFixedSize(24, 20);
        return b;
    }

    QLineEdit* rankEdit(const char* name, QWidget* parent)
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1StringView(name));
        // The pattern accepts an empty text too, so btnAddClick still has to deal with missing
        // numbers. A validator checks typing only, not texts put in with setText.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
        return edit;
    }

} // namespace

TfrmGLQJSet::TfrmGLQJSet(QWidget* parent)
    : TfrmFileBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmGLQJSet"));
    setWindowTitle(QStringLiteral("概率排名区间设置"));

    auto* group = new QGroupBox(QStringLiteral("条件设置"), this);
    group->setObjectName(QStringLiteral("grpCondition"));
    // Both radio buttons share the group box as parent, which is what makes them exclude each
    // other.
    m_rdbZone = new QRadioButton(QStringLiteral("按概率区间投注"), group);
    m_rdbZone->setObjectName(QStringLiteral("rdbZone"));
    m_rdbSort = new QRadioButton(QStringLiteral("按概率排名投注"), group);
    m_rdbSort->setObjectName(QStringLiteral("rdbSort"));
    m_rdbZone->setChecked(true);

    // The zones: 9 columns of three, a button over each column and beside each row.
    m_chkgrpZone = new QWidget(group);
    m_chkgrpZone->setObjectName(QStringLiteral("chkgrpZone"));
    auto* zoneGrid = new QGridLayout(m_chkgrpZone);
    zoneGrid->setContentsMargins(0, 0, 0, 0);
    zoneGrid->setHorizontalSpacing(4);
    zoneGrid->setVerticalSpacing(2);
    for (int k = 1; k <= TProbZoneCondition::ZoneCount; ++k) {
        auto* box = new QCheckBox(TProbZoneCondition::ZoneText(k), m_chkgrpZone);
        box->setObjectName(QStringLiteral("chkZone") + TProbZoneCondition::ZoneText(k));
        // Zones count from 1 and the array from 0.
        m_zones[size_t(k - 1)] = box;
        // Zones run down the columns. With three rows, zone 5 has (5 - 1) % 3 = 1 and (5 - 1) / 3
        // = 1, so it stands in the second row of the second column.
        zoneGrid->addWidget(box, (k - 1) % TProbZoneCondition::ZoneRows, (k - 1) / TProbZoneCondition::ZoneRows);
    }
    auto* zones = new QGridLayout;
    zones->setHorizontalSpacing(4);
    zones->setVerticalSpacing(2);
    // Columns count from 1 here, both for ToggleColumn and for the grid, whose column 0 is kept
    // for the row buttons. The row loop below counts from 0 and adds 1 for the grid, whose row 0
    // holds these column buttons.
    for (int c = 1; c <= TProbZoneCondition::ZoneColumns; ++c) {
        const QString name = c == 1 ? QStringLiteral("btnSomeZone1") : QStringLiteral("SpeedButton%1").arg(c);
        auto* b = zoneButton(QStringLiteral("↓"), name, c, QStringLiteral("选择本列区间"), group);
        zones->addWidget(b, 0, c, Qt::AlignLeft);
        connect(b, &QToolButton::clicked, this, [this, c] {
            zoneCommand([c](TProbZoneCondition& z) {
                z.ToggleColumn(c);
            });
        });
    }
    // One name for each zone row. The loop below indexes this array up to ZoneRows, so it must
    // grow if the number of rows does.
    const QString rowNames[] = {
        QStringLiteral("btnRowZone1"), QStringLiteral("SpeedButton11"), QStringLiteral("SpeedButton12")};
    for (int r = 0; r < TProbZoneCondition::ZoneRows; ++r) {
        auto* b = zoneButton(QStringLiteral("→"), rowNames[r], r, QStringLiteral("选择本行区间"), group);
        zones->addWidget(b, r + 1, 0);
        connect(b, &QToolButton::clicked, this, [this, r] {
            zoneCommand([r](TProbZoneCondition& z) {
                z.ToggleRow(r);
            });
        });
    }
    // All check boxes sit in one widget, so rdbZoneClick can switch them with a single call. The
    // column, row and all-zone buttons stand outside it and are not switched along with it.
    zones->addWidget(m_chkgrpZone, 1, 1, TProbZoneCondition::ZoneRows, TProbZoneCondition::ZoneColumns);
    auto* checkAll = button(QStringLiteral("全"), "btnCheckAll", group);
    auto* clearAll = button(QStringLiteral("清"), "btnClearAll", group);
    auto* revAll = button(QStringLiteral("反"), "btnRevAll", group);
    for (QPushButton* b : {checkAll, clearAll, revAll}) {
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
    }
    zones->addWidget(checkAll, 1, TProbZoneCondition::ZoneColumns + 1);
    zones->addWidget(clearAll, 2, TProbZoneCondition::ZoneColumns + 1);
    zones->addWidget(revAll, 3, TProbZoneCondition::ZoneColumns + 1);
    connect(checkAll, &QPushButton::clicked, this, [this] {
        zoneCommand(&TProbZoneCondition::CheckAll);
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        zoneCommand(&TProbZoneCondition::ClearAll);
    });
    connect(revAll, &QPushButton::clicked, this, [this] {
        zoneCommand(&TProbZoneCondition::Reverse);
    });

    // The rank pairs.
    m_edtSortMin = rankEdit("edtSortMin", group);
    m_edtSortMax = rankEdit("edtSortMax", group);
    m_lstFilter = new QListWidget(group);
    m_lstFilter->setObjectName(QStringLiteral("lstFilter"));
    m_lstFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstFilter->setMinimumHeight(110);
    auto* add = button(QStringLiteral("添加 =>"), "btnAdd", group);
    auto* remove = button(QStringLiteral("删除 <="), "btnDelete", group);
    auto* removeAll = button(QStringLiteral("全删 <<"), "btnDeleteAll", group);
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("最小排名："), group), 0, 0);
    edits->addWidget(m_edtSortMin, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("最大排名："), group), 1, 0);
    edits->addWidget(m_edtSortMax, 1, 1);
    edits->setRowStretch(2, 1);
    auto* rankButtons = new QVBoxLayout;
    rankButtons->addWidget(add);
    rankButtons->addWidget(remove);
    rankButtons->addWidget(removeAll);
    rankButtons->addStretch(1);
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("符合任意一个条件即保留："), group));
    list->addWidget(m_lstFilter, 1);
    auto* ranks = new QHBoxLayout;
    ranks->addLayout(edits);
    ranks->addLayout(rankButtons);
    ranks->addLayout(list, 1);
    connect(add, &QPushButton::clicked, this, &TfrmGLQJSet::btnAddClick);
    connect(remove, &QPushButton::clicked, this, &TfrmGLQJSet::btnDeleteClick);
    // Empties the widget only; m_condition follows at the next readControls.
    connect(removeAll, &QPushButton::clicked, m_lstFilter, &QListWidget::clear);
    connect(m_lstFilter, &QListWidget::itemClicked, this, &TfrmGLQJSet::lstFilterClick);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_rdbZone);
    groupLayout->addLayout(zones);
    groupLayout->addSpacing(8);
    groupLayout->addWidget(m_rdbSort);
    groupLayout->addLayout(ranks);

    auto* ok = button(QStringLiteral("确定 (&O)"), "btnOK", this);
    ok->setDefault(true);
    auto* close = button(QStringLiteral("取消 (&C)"), "btnClose", this);
    auto* help = button(QStringLiteral("帮助 (&H)"), "btnHelp", this);
    auto* helper = button(QStringLiteral("投注助手"), "btnChipHelper", this);
    auto* hisStat = button(QStringLiteral("历史统计"), "btnHisStat", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helper);
    buttons->addWidget(hisStat);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    buttons->addWidget(help);

    auto* root = new QVBoxLayout(this);
    root->addWidget(group);
    root->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // The clicked signal comes from the user only. Where code sets a radio button, as in
    // showControls, rdbZoneClick has to be called by hand.
    connect(m_rdbZone, &QRadioButton::clicked, this, &TfrmGLQJSet::rdbZoneClick);
    connect(m_rdbSort, &QRadioButton::clicked, this, &TfrmGLQJSet::rdbZoneClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, GLQJHelpContext);
    });
    connect(helper, &QPushButton::clicked, this, &TfrmGLQJSet::btnChipHelperClick);
    connect(hisStat, &QPushButton::clicked, this, &TfrmGLQJSet::btnHisStatClick);

    // Brings the enabled states in line with the zone choice set above, since setChecked did not
    // trigger the handler.
    rdbZoneClick();
}

TfrmGLQJSet::~TfrmGLQJSet() = default;

// The caller's text is written only after OK and is left alone on cancel. True may come with an
// empty text, when the user confirmed without choosing anything.
bool TfrmGLQJSet::Execute(QString& condition, QWidget* parent)
{
    TfrmGLQJSet form(parent);
    form.SetCondition(condition);
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    condition = form.GetCondition();
    return true;
}

// Copies both the zones and the rank lines, whichever kind is chosen, so that the part not in use
// survives the round trip through m_condition.
void TfrmGLQJSet::readControls()
{
    m_condition.SetByRank(m_rdbSort->isChecked());
    for (int k = 1; k <= TProbZoneCondition::ZoneCount; ++k) {
        m_condition.SetZoneChecked(k, m_zones[size_t(k - 1)]->isChecked());
    }
    QStringList lines;
    for (int i = 0; i < m_lstFilter->count(); ++i) {
        lines.append(m_lstFilter->item(i)->text());
    }
    m_condition.SetRankLines(lines);
}

void TfrmGLQJSet::showControls()
{
    (m_condition.ByRank() ? m_rdbSort : m_rdbZone)->setChecked(true);
    for (int k = 1; k <= TProbZoneCondition::ZoneCount; ++k) {
        m_zones[size_t(k - 1)]->setChecked(m_condition.IsZoneChecked(k));
    }
    // addItems appends, so without clearing, each round trip would double the lines. The selection
    // in the list is lost here.
    m_lstFilter->clear();
    m_lstFilter->addItems(m_condition.RankLines());
    rdbZoneClick();
}

QString TfrmGLQJSet::GetCondition()
{
    readControls();
    return m_condition.GetCondition();
}

void TfrmGLQJSet::SetCondition(const QString& text)
{
    // A text that SetCondition of the condition ignores must leave the dialog as it is. Without
    // this read, showControls would then put the older state of m_condition over what the user had
    // entered.
    readControls();
    m_condition.SetCondition(text);
    showControls();
}

// Accepts a lambda taking the condition as well as a pointer to one of its member functions, since
// std::invoke calls both. The template is defined in this source file, so it can be used only from
// here.
template <typename Command> void TfrmGLQJSet::zoneCommand(Command command)
{
    readControls();
    std::invoke(command, m_condition);
    showControls();
}

// Derives every enabled state from the zone button alone, because exactly one of the two kinds is
// chosen at a time. The contents of the disabled controls are kept.
void TfrmGLQJSet::rdbZoneClick()
{
    const bool byZone = m_rdbZone->isChecked();
    m_chkgrpZone->setEnabled(byZone);
    m_edtSortMin->setEnabled(!byZone);
    m_edtSortMax->setEnabled(!byZone);
    m_lstFilter->setEnabled(!byZone);
}

void TfrmGLQJSet::btnAddClick()
{
    QString line;
    // RankLine both checks the two texts and builds the line; the list is touched only when it
    // succeeds.
    if (!TProbZoneCondition::RankLine(m_edtSortMin->text(), m_edtSortMax->text(), line)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请输入一个整数数字！"), this);
        // The add button stays usable while zones are chosen, but the edits are disabled then, and
        // a disabled edit cannot take the focus.
        if (m_edtSortMin->isEnabled()) {
            m_edtSortMin->setFocus();
        }
        return;
    }
    m_lstFilter->addItem(line);
}

void TfrmGLQJSet::btnDeleteClick()
{
    // selectedItems returns a list of its own, so items can be deleted during the loop. Deleting
    // an item also takes it out of the list widget.
    for (QListWidgetItem* item : m_lstFilter->selectedItems()) {
        delete item;
    }
}

// Puts the two numbers of the clicked line back into the edits as a basis for a new one. The line
// itself stays, so adding afterwards gives a further line and does not replace it. A line that
// cannot be split leaves the edits unchanged.
void TfrmGLQJSet::lstFilterClick(QListWidgetItem* item)
{
    QString min;
    QString max;
    if (item && TProbZoneCondition::SplitRankLine(item->text(), min, max)) {
        m_edtSortMin->setText(min);
        m_edtSortMax->setText(max);
    }
}

// Asks the assistant for a range of zones or ranks, by the kind now chosen. Ranks only fill the
// two edits, and the user still has to press the add button; a zone range is applied to the check
// boxes at once.
void TfrmGLQJSet::btnChipHelperClick()
{
    const bool byZone = m_rdbZone->isChecked();
    const QString answer = TAnalysisWindows::PickRange(QStringLiteral("概率排名区间"),
                                                       byZone ? QStringLiteral("区间") : QStringLiteral("排名"),
                                                       GLQJHelpContext,
                                                       this);
    const qsizetype tilde = answer.indexOf(u'~');
    // An answer without a tilde, an empty one included, changes nothing.
    if (tilde < 0) {
        return;
    }
    // For "3~8" the tilde is at position 1, so min is "3" and max is "8".
    const QString min = answer.left(tilde);
    const QString max = answer.mid(tilde + 1);
    if (!byZone) {
        m_edtSortMin->setText(min);
        m_edtSortMax->setText(max);
        return;
    }
    const std::optional<Currency> a = Currency::parse(min);
    const std::optional<Currency> b = Currency::parse(max);
    // If either bound does not parse as a number, the answer is dropped without a message.
    if (a && b) {
        zoneCommand([&](TProbZoneCondition& z) {
            z.CheckZoneRange(*a, *b);
        });
    }
}

void TfrmGLQJSet::btnHisStatClick()
{
    TAnalysisWindows::ShowHisStat(THisStatTables::ProbRank, this);
}
