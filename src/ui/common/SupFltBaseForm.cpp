/*
 * Builds the editor of condition lines shown in a list box and carries out the commands that
 * change several lines at once. The commands work on Conditions() and, after a change, bring the
 * view up to date with RepaintList or RefreshList. The parts that depend on the kind come from
 * virtual methods: limits from GetBoundLimits, last-draw lines from AddLastDrawExclusions and the
 * batch run from the filter that NewFilter returns. The optional buttons start hidden, and a
 * descendant shows those it uses. The hint setting is read from the main ini on construction and
 * written back on destruction.
 */
#include "ui/common/SupFltBaseForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/Filter.h"
#include "engine/model/AChipFunc.h"
#include "ui/common/BatFltSetForm.h"
#include "ui/common/ConditionListModel.h"
#include "ui/common/WaitCursor.h"

namespace {

    const QString HintSection = QStringLiteral("SYSTEM");
    const QString HintKey = QStringLiteral("FltItemHint");

    QToolButton* hintSpeedButton(const QString& text, const char* name, const QString& hint, QWidget* parent)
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
    : TfrmConditionListBase(QStringLiteral("当前序号/总数"), parent)
{
    setObjectName(QStringLiteral("frmSupFltBase"));
    // Hints are on when the ini has no entry yet; the model gets the value before the first
    // RefreshList below.
    m_hints = MainIni().ReadBool(HintSection, HintKey, true);
    ListModel()->SetHints(m_hints);

    auto* page = new QHBoxLayout;
    page->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addLayout(ConditionLayout(), 1);
    m_lblInfo = new QLabel(QStringLiteral("注：不符合以上条件的投注将被滤除"), FilterPage());
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setStyleSheet(QStringLiteral("color: #800000;"));
    left->addWidget(m_lblInfo);
    page->addLayout(left, 1);

    m_btnDeleteLastIssueAll = new QPushButton(QStringLiteral("上期 =>"), ButtonColumn());
    m_btnDeleteLastIssueAll->setObjectName(QStringLiteral("btnDeleteLastIssueAll"));
    m_btnDeleteLastIssueAll->setAutoDefault(false);
    m_btnDeleteLastIssueAll->setToolTip(QStringLiteral("排除上次开奖号码全部项目值"));
    m_btnDeleteLastIssueAll->hide();
    AddListButton(m_btnDeleteLastIssueAll);
    connect(m_btnDeleteLastIssueAll, &QPushButton::clicked, this, &TfrmSupFltBase::btnDeleteLastIssueAllClick);
    page->addWidget(ButtonColumn());

    page->addWidget(createListPanel(), 1);
    FilterLayout()->addLayout(page, 1);
    RefreshList(-1);
}

TfrmSupFltBase::~TfrmSupFltBase()
{
    MainIni().WriteBool(HintSection, HintKey, m_hints);
}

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
    // upper is 0 for the minimum and 1 for the maximum, step is the signed change; both go to
    // boundButtonClick unchanged, so "下-1" sends 0 and -1.
    struct Bound
    {
        const char* name;
        const char16_t* text;
        const char16_t* hint;
        int upper;
        int step;
    };
    const Bound bounds[] = {
        {"btnMinInc", u"下+1", u"下限加1", 0, 1},
        {"btnMinDec", u"下-1", u"下限减1", 0, -1},
        {"btnMaxInc", u"上+1", u"上限加1", 1, 1},
        {"btnMaxDec", u"上-1", u"上限减1", 1, -1},
    };
    for (const Bound& b : bounds) {
        QToolButton* button =
            hintSpeedButton(QString::fromUtf16(b.text), b.name, QString::fromUtf16(b.hint), m_pnlBound);
        bar->addWidget(button);
        // upper and step are captured by value because b and the local array are gone by the time
        // a click arrives.
        connect(button, &QToolButton::clicked, this, [this, upper = b.upper, step = b.step] {
            boundButtonClick(upper, step);
        });
    }
    m_btnErrBound =
        hintSpeedButton(QStringLiteral("容错范围"), "btnErrBound", QStringLiteral("调整容错范围"), m_pnlBound);
    m_btnErrBound->setCheckable(true);
    m_btnErrBound->hide();
    bar->addWidget(m_btnErrBound);
    m_pnlBound->hide();
    layout->addWidget(m_pnlBound);

    m_lstFilter = new QListView(panel);
    m_lstFilter->setObjectName(QStringLiteral("lstFilter"));
    m_lstFilter->setModel(ListModel());
    m_lstFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstFilter->setUniformItemSizes(true);
    layout->addWidget(m_lstFilter, 1);
    BindListView(m_lstFilter);

    auto* foot = new QHBoxLayout;
    foot->addWidget(CountLabel());
    foot->addStretch(1);
    m_btnBatFltAide = new QPushButton(QStringLiteral("▲批量过滤助手"), panel);
    m_btnBatFltAide->setObjectName(QStringLiteral("btnBatFltAide"));
    m_btnBatFltAide->setAutoDefault(false);
    m_btnBatFltAide->setFlat(true);
    m_btnBatFltAide->setStyleSheet(QStringLiteral("color: #000080;"));
    m_btnBatFltAide->hide();
    foot->addWidget(m_btnBatFltAide);
    layout->addLayout(foot);
    connect(m_btnBatFltAide, &QPushButton::clicked, this, &TfrmSupFltBase::btnBatFltAideClick);
    return panel;
}

// ---------------------------------------------------------------- bounds

void TfrmSupFltBase::GetBoundLimits(const QString&, int& lo, int& hi) const
{
    lo = 0;
    hi = 14;
}

void TfrmSupFltBase::AdjustSelectedBounds(bool onTolerancePart, int upperBound, int step)
{
    // The limits are asked for line by line, since they may depend on the line's text. Replace
    // writes the result back at the same row, so the row numbers still to come in the loop stay
    // valid.
    for (int row : SelectedRows()) {
        const QString line = Conditions().At(row);
        int lo = 0;
        int hi = 0;
        GetBoundLimits(line, lo, hi);
        // An upperBound of 1 picks the maximum, any other value the minimum. With 1, step -1 and
        // the base limits, AdjustBound is asked to move the maximum down by one within 0 to 14.
        Conditions().Replace(row, TConditionList::AdjustBound(line, onTolerancePart, upperBound == 1, step, lo, hi));
    }
}

void TfrmSupFltBase::boundButtonClick(int upperBound, int step)
{
    if (SelectedRows().isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请选择要修改的过滤条件！"), this);
        m_lstFilter->setFocus();
        return;
    }
    // isHidden tells whether the toggle itself was hidden, so a kind that does not show it edits
    // the main range even if the toggle is checked.
    AdjustSelectedBounds(!m_btnErrBound->isHidden() && m_btnErrBound->isChecked(), upperBound, step);
    RepaintList();
}

// ---------------------------------------------------------------- last draw, batch assistant

int TfrmSupFltBase::AddLastDrawExclusions(const TBinChipD&)
{
    // Zero means nothing was added, so the click handler leaves the list as it is.
    return 0;
}

void TfrmSupFltBase::btnDeleteLastIssueAllClick()
{
    const QString draw = TLotIssueOne::GetIssueResult(BetEntry().issue.trimmed(), 1).trimmed();
    // A trimmed draw needs at least 13 characters to go on; 12 or fewer, the empty text included,
    // gets the warning.
    if (draw.size() <= 12) {
        TShareFunc::WarningBox(QStringLiteral("上期开奖号码为空，请录入上期开奖号码后再试！"), this);
        return;
    }
    TBinChipD digits{};
    TAChipFunc::StrToDigits(draw, digits);
    if (AddLastDrawExclusions(digits) > 0) {
        RefreshList(-1);
    }
}

void TfrmSupFltBase::btnBatFltAideClick()
{
    if (Conditions().Count() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，当前过滤条件为空！"), this);
        return;
    }
    TBatFltSet set;
    // Leaving the settings without accepting them keeps the conditions untouched, since the work
    // below runs on a copy taken afterwards.
    if (!TfrmBatFltSet::Execute(set, m_lockSource, this)) {
        return;
    }
    // The lines change only when the kind's assistant went through.
    QStringList lines = Conditions().Lines();
    int changed = 0;
    {
        // The block ends before a message appears: the filter is destroyed first, then busy
        // restores the cursor, so the message box does not come up under the wait cursor.
        const TWaitCursor busy;
        const std::unique_ptr<TFilter> filter = NewFilter();
        // A kind without a filter counts as zero changes and ends at the check below without
        // touching the list.
        changed = filter ? filter->RunBatchAssist(lines, set) : 0;
    }
    if (changed <= 0) {
        return;
    }
    Conditions().SetLines(lines);
    RefreshList(0);
    TShareFunc::InfoBox(QStringLiteral("批量过滤助手完成，本次成功更新 %1 条过滤条件的参数值！").arg(changed), this);
}

// ---------------------------------------------------------------- OK

void TfrmSupFltBase::btnOKClick()
{
    closeAccepted();
}
