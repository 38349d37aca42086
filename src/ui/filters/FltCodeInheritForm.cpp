/*
 * Edits lines that compare a bet with an earlier draw, in the form type and list position, chip,
 * then range. The constructor loads the earlier issues once into m_history, whose two lists share
 * their index with the issue box. Choosing an issue copies its teams and result into the chip
 * frame, and ControlsToCondition reads the chip back from there. A loaded line brings its own
 * chip, so it does not depend on the history still holding that draw.
 */
#include "ui/filters/FltCodeInheritForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "filters/kinds/CodeInheritFilter.h"
#include "filters/shared/DrawSource.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotDsChipFrame.h"
#include "ui/common/RangeInput.h"
#include "ui/filters/FilterEditors.h"

namespace {

    // Listed in the order of the entries in the type box, as the same index is used for both. Each
    // code must stay two characters long, because ConditionToControls cuts the type off by that
    // length.
    const char* const Types[] = {"YC", "JO", "DX"};

    using FormControls::selectText;

} // namespace

// Returns empty lists when the draws can't be read, which the form treats like having no earlier
// issues.
TfrmFltCodeInherit::TEarlierIssues TfrmFltCodeInherit::EarlierIssues()
{
    TArrDrawnIssue issues;
    QString error;
    TEarlierIssues r;
    if (!DrawSource().ReadIssues(TIssueRange::Before(BetEntry().issue.trimmed()), issues, &error)) {
        return r;
    }
    // Reverses the order of reading, so the last issue read gets index 0: A, B, C becomes C, B, A.
    // Condition lines store these positions, so a different order would change which draw they
    // mean.
    std::reverse(issues.begin(), issues.end());
    // Both lists grow together, which keeps an issue and its result at the same index.
    for (const TDrawnIssue& d : issues) {
        r.Issues.append(d.Issue);
        r.Results.append(d.Result.trimmed());
    }
    return r;
}

TfrmFltCodeInherit::TfrmFltCodeInherit(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltCodeInherit"));
    setWindowTitle(QStringLiteral("号码遗传过滤"));
    SetHelpContext(1017);
    resize(860, 640);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 4, 4, 4);
    m_cbxFzType = new QComboBox(FilterPage());
    m_cbxFzType->setObjectName(QStringLiteral("cbxFzType"));
    m_cbxFzType->addItems(
        {QStringLiteral("往期留号个数"), QStringLiteral("同位奇偶遗传"), QStringLiteral("同位大小遗传")});
    m_cbxFzType->setCurrentIndex(0);
    grid->addWidget(new QLabel(QStringLiteral("过滤类型："), FilterPage()), 0, 0);
    grid->addWidget(m_cbxFzType, 0, 1);
    m_cbxHisIssue = new QComboBox(FilterPage());
    m_cbxHisIssue->setObjectName(QStringLiteral("cbxHisIssue"));
    m_cbxHisIssue->setMinimumWidth(100);
    grid->addWidget(new QLabel(QStringLiteral("选择历史彩票期号："), FilterPage()), 1, 0);
    grid->addWidget(m_cbxHisIssue, 1, 1);
    grid->setColumnStretch(2, 1);
    ConditionLayout()->addLayout(grid);

    m_fraChip = new TfraLotDsChip(FilterPage());
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    ConditionLayout()->addWidget(m_fraChip);

    auto* range = new QHBoxLayout;
    m_cbxMin = new QComboBox(FilterPage());
    m_cbxMin->setObjectName(QStringLiteral("cbxMin"));
    m_cbxMax = new QComboBox(FilterPage());
    m_cbxMax->setObjectName(QStringLiteral("cbxMax"));
    // A negative match count is treated as zero, so the upper limit never falls below the lower
    // one.
    const int matches = std::max(0, BetEntry().selCount);
    FillRangeCombo(m_cbxMin, 0, matches, 0);
    FillRangeCombo(m_cbxMax, 0, matches, matches);
    // If the fill left nothing selected, the last entry is taken, giving the widest range.
    if (m_cbxMax->currentIndex() < 0) {
        m_cbxMax->setCurrentIndex(m_cbxMax->count() - 1);
    }
    range->addWidget(m_cbxMin);
    range->addWidget(new QLabel(QStringLiteral("≤ 遗传个数 ≤"), FilterPage()));
    range->addWidget(m_cbxMax);
    range->addStretch(1);
    ConditionLayout()->addLayout(range);
    ConditionLayout()->addStretch(1);

    // Has to come before cbxHisIssueChange, which reads the issue and result from it.
    m_history = EarlierIssues();
    m_cbxHisIssue->addItems(m_history.Issues);
    m_cbxHisIssue->setCurrentIndex(m_history.Issues.isEmpty() ? -1 : 0);
    // With no history cbxHisIssueChange returns early, and this stays the frame's only
    // initialization.
    m_fraChip->Init(QString());
    m_fraChip->EnableByMask(BetEntry().selMask);
    cbxHisIssueChange();
    // The activated signal comes only from a choice by the user. Setting the index in code, as
    // ConditionToControls does, therefore doesn't overwrite the chip with one from the history.
    connect(m_cbxHisIssue, &QComboBox::activated, this, &TfrmFltCodeInherit::cbxHisIssueChange);

    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltCodeInherit::btnHisFltClick);
    BoundBar()->show();
    HisErrButton()->show();
    ShowSimulationPage(true);
}

TfrmFltCodeInherit::~TfrmFltCodeInherit() = default;

std::unique_ptr<TFilter> TfrmFltCodeInherit::NewFilter() const
{
    return std::make_unique<TCodeInheritFilter>();
}

// The second type with row 3 gives "JO3". The clamp keeps the array index valid even if no type is
// selected; with no issue selected the number is -1.
QString TfrmFltCodeInherit::GetAssistItem() const
{
    const int type = std::clamp(m_cbxFzType->currentIndex(), 0, 2);
    return QString::fromLatin1(Types[type]) + QString::number(m_cbxHisIssue->currentIndex());
}

void TfrmFltCodeInherit::cbxHisIssueChange()
{
    const int row = m_cbxHisIssue->currentIndex();
    if (row < 0) {
        return;
    }
    m_fraChip->Init(m_history.Issues.value(row));
    m_fraChip->SetCode(m_history.Results.value(row));
}

// Empty when the range is refused. Otherwise the parts are joined by colons, for example "YC0:",
// the chip, and ":0~5".
QString TfrmFltCodeInherit::ControlsToCondition()
{
    if (!TRangeInput::Accept(QStringLiteral("遗传个数"), m_cbxMin, m_cbxMax)) {
        return QString();
    }
    const int type = std::clamp(m_cbxFzType->currentIndex(), 0, 2);
    return QString::fromLatin1(Types[type]) + QString::number(m_cbxHisIssue->currentIndex()) + u':' +
           m_fraChip->GetCode() + u':' + m_cbxMin->currentText() + u'~' + m_cbxMax->currentText();
}

// Reads as far as the line makes sense and leaves the remaining controls alone. In a line starting
// with "JO3:" the colon is at 3, so the type is "JO" and the one character between them gives
// index 3.
void TfrmFltCodeInherit::ConditionToControls(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 2) {
        return;
    }
    const QString type = line.left(2);
    // An unknown code makes find return the end, which is 3, and the line is dropped before any
    // control changes.
    const int t = int(std::find(std::begin(Types), std::end(Types), type) - std::begin(Types));
    if (t >= 3) {
        return;
    }
    m_cbxFzType->setCurrentIndex(t);
    bool ok = false;
    const int index = line.mid(2, colon - 2).toInt(&ok);
    // The frame keeps the teams it shows; only the chip of the line is taken.
    m_cbxHisIssue->setCurrentIndex(ok && index < m_cbxHisIssue->count() ? index : -1);
    // With no second colon the length is -1, so the chip takes all the remaining text and the
    // range stays as it is.
    const qsizetype second = line.indexOf(u':', colon + 1);
    const QString chip = line.mid(colon + 1, second < 0 ? -1 : second - colon - 1);
    m_fraChip->SetCode(chip);
    if (second < 0) {
        return;
    }
    const QString range = line.mid(second + 1);
    const qsizetype tilde = range.indexOf(u'~');
    // Refuses a missing tilde as well as an empty minimum.
    if (tilde < 1) {
        return;
    }
    selectText(m_cbxMin, range.left(tilde));
    selectText(m_cbxMax, range.mid(tilde + 1, 10));
}

// Only the range is taken from the answer. A missing host or an answer without a tilde leaves both
// lists untouched.
void TfrmFltCodeInherit::btnHisFltClick()
{
    TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    const QString answer = host ? host->PickRange(windowTitle(), GetAssistItem(), HelpContext()) : QString();
    const qsizetype tilde = answer.indexOf(u'~');
    if (tilde < 1) {
        return;
    }
    // Spaces around the tilde are tolerated, so "1 ~ 4" selects 1 and 4.
    selectText(m_cbxMin, answer.left(tilde).trimmed());
    selectText(m_cbxMax, answer.mid(tilde + 1, 10).trimmed());
}

// Makes this form the editor that the table's row for the kind calls.
template <> bool EditKind<TCodeInheritFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltCodeInherit>(filter, parent);
}
