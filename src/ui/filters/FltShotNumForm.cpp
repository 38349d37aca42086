/*
 * Edits lines that each carry an action letter, a chip and a range of hits, and fills or changes
 * the list in bulk. ControlsToCondition writes a line from the frame, the range lists and the
 * radio buttons, and ConditionToControls reads the same layout back. The bet file and the draw
 * results become lines with the prefix and range the controls show, so both actions check the
 * order of the range before they read anything. The batch setting works on the lines already there
 * and replaces their ranges.
 */
#include "ui/filters/FltShotNumForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Currency.h"
#include "engine/base/ShareFunc.h"
#include "filters/kinds/ShotNumFilter.h"
#include "filters/shared/BetFileLines.h"
#include "filters/shared/DrawSource.h"
#include "ui/common/FormButtons.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/RangeInput.h"
#include "ui/common/UserShotSetForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/FilterEditors.h"

namespace {

    using FormButtons::button;
    using FormControls::selectText;

} // namespace

template <> bool EditKind<TShotNumFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltShotNum>(filter, parent);
}

TfrmFltShotNum::TfrmFltShotNum(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltShotNum"));
    setWindowTitle(QStringLiteral("命中场次过滤"));
    resize(780, 600);

    m_fraChip = new TfraLotCodeChip(FilterPage());
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_fraChip->Init(BetEntry().issue.trimmed());
    ConditionLayout()->addWidget(m_fraChip);

    auto* chipButtons = new QHBoxLayout;
    auto* btnAll = button(QStringLiteral("号码全选"), "btnSelectAllCode", FilterPage());
    auto* btnClear = button(QStringLiteral("号码全清"), "btnClearAllCode", FilterPage());
    chipButtons->addWidget(btnAll);
    chipButtons->addWidget(btnClear);
    chipButtons->addStretch(1);
    ConditionLayout()->addLayout(chipButtons);
    connect(btnAll, &QPushButton::clicked, this, [this] {
        m_fraChip->SelectAll();
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        m_fraChip->ClearAll();
    });

    m_cbxMin = new QComboBox(FilterPage());
    m_cbxMin->setObjectName(QStringLiteral("cbxMin"));
    // The two lists start at the ends of 0 to 14, so a line made without touching them covers
    // every possible number of hits.
    FillRangeCombo(m_cbxMin, 0, 14, 0);
    m_cbxMax = new QComboBox(FilterPage());
    m_cbxMax->setObjectName(QStringLiteral("cbxMax"));
    FillRangeCombo(m_cbxMax, 0, 14, 14);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("[条件设置]"), FilterPage()));
    range->addWidget(m_cbxMin);
    range->addWidget(new QLabel(QStringLiteral("≤命中场次≤"), FilterPage()));
    range->addWidget(m_cbxMax);
    range->addStretch(1);
    ConditionLayout()->addLayout(range);

    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), FilterPage());
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    m_rdbKeep->setChecked(true);
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), FilterPage());
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    auto* action = new QHBoxLayout;
    action->addWidget(new QLabel(QStringLiteral("符合命中场数范围的投注"), FilterPage()));
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addStretch(1);
    ConditionLayout()->addLayout(action);

    auto* tools = new QHBoxLayout;
    auto* btnImport = button(QStringLiteral("导入文件"), "btnImport", FilterPage());
    auto* btnKj = button(QStringLiteral("开奖结果"), "btnKjResult", FilterPage());
    auto* btnBatch = button(QStringLiteral("批量设置"), "btnBatchSet", FilterPage());
    tools->addWidget(btnImport);
    tools->addWidget(btnKj);
    tools->addWidget(btnBatch);
    tools->addStretch(1);
    ConditionLayout()->addLayout(tools);
    ConditionLayout()->addStretch(1);
    connect(btnImport, &QPushButton::clicked, this, &TfrmFltShotNum::btnImportClick);
    connect(btnKj, &QPushButton::clicked, this, &TfrmFltShotNum::btnKjResultClick);
    connect(btnBatch, &QPushButton::clicked, this, &TfrmFltShotNum::btnBatchSetClick);

    InfoLabel()->hide();
    SetDuplicateQuestion(true);
    BatchButton()->show();
    BoundBar()->show();
    ShowSimulationPage(true);
}

TfrmFltShotNum::~TfrmFltShotNum() = default;

std::unique_ptr<TFilter> TfrmFltShotNum::NewFilter() const
{
    return std::make_unique<TShotNumFilter>();
}

// Two characters, letter and bar; ConditionToControls counts on that length when it cuts the rest
// of the line off at 2.
QString TfrmFltShotNum::prefix() const
{
    return m_rdbDelete->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|");
}

bool TfrmFltShotNum::rangeInOrder()
{
    return TRangeInput::Accept(QStringLiteral("命中场次"), m_cbxMin, m_cbxMax);
}

// With keep chosen and the lists at 3 and 9 the line is "K|", the chip, then ":3~9". A range out
// of order gives an empty text after the warning.
QString TfrmFltShotNum::ControlsToCondition()
{
    if (!rangeInOrder()) {
        return QString();
    }
    return prefix() + m_fraChip->GetCode() + u':' + m_cbxMin->currentText() + u'~' + m_cbxMax->currentText();
}

// The parts are applied one after another as they are found: action, chip, range. A line that
// breaks off early has set what came before the break and leaves the other controls alone.
void TfrmFltShotNum::ConditionToControls(const QString& line)
{
    if (line.size() <= 4) {
        return;
    }
    // Any letter but "D" counts as keep, which mirrors prefix().
    m_rdbDelete->setChecked(line[0] == u'D');
    m_rdbKeep->setChecked(line[0] != u'D');
    const QString rest = line.mid(2);
    const qsizetype colon = rest.indexOf(u':');
    // Below 1 covers both a missing colon (-1) and a colon with no chip in front of it (0).
    if (colon < 1) {
        return;
    }
    m_fraChip->SetCode(rest.left(colon));
    const QString range = rest.mid(colon + 1);
    const qsizetype tilde = range.indexOf(u'~');
    if (tilde < 1) {
        return;
    }
    // For the range "3~9" the "~" is at 1, which gives "3" for the lower list and "9" for the
    // upper.
    selectText(m_cbxMin, range.left(tilde));
    selectText(m_cbxMax, range.mid(tilde + 1, 10));
}

void TfrmFltShotNum::btnImportClick()
{
    // Every imported line takes the range.
    if (!rangeInOrder()) {
        return;
    }
    const QString file =
        SelectOpenFile(QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.zsm)|*.zsm"),
                       TShareFunc::UserFolder());
    if (file.isEmpty()) {
        return;
    }
    QStringList bets;
    QString error;
    {
        // The wait cursor lasts for this block only, so it is gone before a warning or a question
        // appears.
        TWaitCursor wait;
        // A failed read leaves no bets behind from which lines could be made.
        if (!TBetFileLines::Read(file, bets, &error)) {
            bets.clear();
        }
    }
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    const QStringList lines =
        TShotNumFilter::LinesFromBets(bets, prefix(), m_cbxMin->currentText().toInt(), m_cbxMax->currentText().toInt());
    // Without a new line the import ends here, before the question about clearing, so the present
    // list is kept.
    if (lines.isEmpty()) {
        return;
    }
    if (Conditions().Count() > 0 && AskClearBeforeImport(this)) {
        Conditions().Clear();
    }
    Conditions().AppendLines(lines);
    RefreshList(-1);
}

void TfrmFltShotNum::btnKjResultClick()
{
    if (!rangeInOrder()) {
        return;
    }
    // The import covers the draws of all issues and can make the list very long, hence the
    // question. Anything but Yes ends it.
    if (TShareFunc::QuestionBox(
            QStringLiteral("确实要导入全部历史开奖结果吗？"), Prompter::Yes | Prompter::No, Prompter::NoButton, this) !=
        Prompter::Yes) {
        return;
    }
    QStringList results;
    QString error;
    {
        TWaitCursor wait;
        // The full issue range is read. A reported error stops the import before the list is
        // touched.
        DrawSource().ReadResults(TIssueRange::All(), results, &error);
    }
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // The lines are added behind the present ones; unlike the file import, this one does not offer
    // to clear the list.
    Conditions().AppendLines(TShotNumFilter::LinesFromDraws(
        results, prefix(), m_cbxMin->currentText().toInt(), m_cbxMax->currentText().toInt()));
    RefreshList(-1);
}

void TfrmFltShotNum::btnBatchSetClick()
{
    if (Conditions().Count() == 0) {
        return;
    }
    // The bet now entered is the starting value of the expected outcomes. The dialog gets it by
    // reference, together with the two margins below and above the expected hits.
    QString expected = BetEntry().chipText;
    Currency below;
    Currency above;
    if (!TfrmUserShotSet::Execute(expected, below, above, this)) {
        return;
    }
    QStringList lines = Conditions().Lines();
    int changed = 0;
    {
        TWaitCursor wait;
        // Works on a copy of the lines, and the list is set from it only if at least one range
        // changed. With no change the action ends without a message.
        changed = TShotNumFilter::BatchSetRanges(lines, expected, below.raw(), above.raw());
    }
    if (changed > 0) {
        Conditions().SetLines(lines);
        RefreshList(0);
        TShareFunc::InfoBox(QStringLiteral("批量设置完成，本次成功更新 %1 条过滤条件的参数值！").arg(changed), this);
    }
}
