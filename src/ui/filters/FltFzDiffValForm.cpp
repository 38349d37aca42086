/*
 * Edits conditions on the difference between one indicator's value in group A and its value in
 * group B. Group A uses the check frame of the base form, and group B is a second column of boxes
 * added to the same rows. The groups are kept apart: a match ticked in A is disabled and unticked
 * in B, so A must be set before B whenever both are loaded. Choosing an indicator refills the
 * range lists, and therefore comes before the range.
 */
#include "ui/filters/FltFzDiffValForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/FzDiffValFilter.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotCodeCheckFrame.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/FzItemCombo.h"

namespace {

    const QString FzDiffNoMatchWarning = QStringLiteral("对不起，每个分组至少选择一场以上比赛！");
    const QString FzDiffRangeWarning = QStringLiteral("对不起，过滤设置范围值错误，请检查！");

    using FormControls::selectText;
    using FormControls::usable;

    // Match numbers start at 1 while the mask starts at 0, so match must be at least 1. A match
    // beyond the end of a short or empty mask is not in the bet.
    bool inBet(int match)
    {
        const QString& mask = BetEntry().selMask;
        return match <= mask.size() && mask[match - 1] == u'Y';
    }

} // namespace

template <> bool EditKind<TFzDiffValFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltFzDiffVal>(filter, parent);
}

TfrmFltFzDiffVal::TfrmFltFzDiffVal(QWidget* parent)
    : TfrmFzFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltFzDiffVal"));
    setWindowTitle(QStringLiteral("分组场次差值过滤"));
    resize(820, 600);

    TfraLotCodeCheck* frame = CheckFrame();
    frame->AllButton()->setText(QStringLiteral("A组"));
    frame->AllButton()->setFixedWidth(frame->AllButton()->fontMetrics().horizontalAdvance(QStringLiteral("A组")) + 24);

    // Group B lines up with the frame's rows, one column right of group A.
    auto* head = new QToolButton(frame);
    head->setObjectName(QStringLiteral("btnGroupB"));
    head->setText(QStringLiteral("B组"));
    head->setAutoRaise(true);
    frame->AddRowWidget(head, 0, 0, Qt::AlignLeft);
    connect(head, &QToolButton::clicked, this, &TfrmFltFzDiffVal::btnGroupBClick);
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        // Numbers are padded to two digits, so match 1 reads "01" and the column keeps an even
        // width.
        auto* box = new QCheckBox(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), frame);
        // The frame's own boxes are "chkTeam1" to "chkTeam14".
        box->setObjectName(QStringLiteral("chkTeamB%1").arg(i));
        box->setEnabled(inBet(i));
        frame->AddRowWidget(box, i, 0, Qt::AlignLeft);
        m_chkTeam[size_t(i - 1)] = box;
    }

    m_cbxFZType = new QComboBox(FilterPage());
    m_cbxFZType->setObjectName(QStringLiteral("cbxFZType"));
    m_cbxFZType->setMinimumWidth(90);
    fzitem::PlaceBetweenRange(ConditionLayout(), RangeLabel(), m_cbxFZType);
    // The labels of the base form are found by object name, and a missing one is passed over.
    if (auto* matching = findChild<QLabel*>(QStringLiteral("lblMatching"))) {
        matching->setText(QStringLiteral("符合A组-B组差值范围的注"));
    }
    for (const char* name : {"lblSetting", "lblAction"}) {
        if (auto* label = findChild<QLabel*>(QLatin1StringView(name))) {
            label->hide();
        }
    }

    auto* btnAddAll = new QPushButton(QStringLiteral("全部 =>"), ButtonColumn());
    btnAddAll->setObjectName(QStringLiteral("btnAddAll"));
    btnAddAll->setAutoDefault(false);
    AddListButton(btnAddAll);
    connect(btnAddAll, &QPushButton::clicked, this, &TfrmFltFzDiffVal::btnAddAllClick);

    HisFltButton()->show();
    BatchButton()->show();
    BoundBar()->show();
    HisErrButton()->show();
    LastIssueButton()->show();
    ShowSimulationPage(true);

    // Group B's boxes must exist by now, because the callback goes through all of them without a
    // null check.
    frame->SetOnChange([this] {
        groupAChanged();
    });
    frame->SetAllChecked(false);

    m_cbxFZType->addItems(TFzDiffValFilter::Indicators());
    // Connected after the items are added, so filling the list does not trigger a refill. The
    // first item may be current already, in which case setCurrentIndex(0) signals nothing, hence
    // the direct call that follows.
    connect(m_cbxFZType, &QComboBox::currentIndexChanged, this, [this] {
        cbxFZTypeChange();
    });
    m_cbxFZType->setCurrentIndex(0);
    cbxFZTypeChange();
}

TfrmFltFzDiffVal::~TfrmFltFzDiffVal() = default;

std::unique_ptr<TFilter> TfrmFltFzDiffVal::NewFilter() const
{
    return std::make_unique<TFzDiffValFilter>();
}

QString TfrmFltFzDiffVal::GetAssistItem() const
{
    return m_cbxFZType->currentText() + u':' + GetGroupMask() + u'-' + GetGroupBMask();
}

QString TfrmFltFzDiffVal::GetGroupBMask() const
{
    QString mask(CurLotDef::MatchCount, u'n');
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        // A box counts only when it is both ticked and usable. The mask has one character per
        // match, "Y" for a member and "n" otherwise.
        if (m_chkTeam[size_t(i - 1)]->isChecked() && usable(m_chkTeam[size_t(i - 1)])) {
            mask[i - 1] = u'Y';
        }
    }
    return mask;
}

void TfrmFltFzDiffVal::SetGroupBMask(const QString& mask)
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        QCheckBox* box = m_chkTeam[size_t(i - 1)];
        // Positions past the end of a short mask and boxes that are not usable become unticked, so
        // the result depends on group A being in place first.
        box->setChecked(i <= mask.size() && mask[i - 1] == u'Y' && usable(box));
    }
}

// Keeps the two groups disjoint. If match 3 is ticked in A, its B box is disabled and loses its
// tick; when A releases match 3 the box becomes available again but stays unticked.
void TfrmFltFzDiffVal::groupAChanged()
{
    const QString a = CheckFrame()->GetSelMask();
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        QCheckBox* box = m_chkTeam[size_t(i - 1)];
        box->setEnabled(inBet(i) && !(i <= a.size() && a[i - 1] == u'Y'));
        // usable() has to be asked after setEnabled, because the tick is meant to follow the new
        // state.
        box->setChecked(box->isChecked() && usable(box));
    }
}

// The first usable box decides for the column: if it is unticked, all usable boxes are ticked,
// otherwise every box is cleared. With no usable box the state is false, which clears them too.
void TfrmFltFzDiffVal::btnGroupBClick()
{
    const QCheckBox* first = nullptr;
    for (const QCheckBox* box : m_chkTeam) {
        if (usable(box)) {
            first = box;
            break;
        }
    }
    const bool state = first && !first->isChecked();
    for (QCheckBox* box : m_chkTeam) {
        box->setChecked(state && usable(box));
    }
}

void TfrmFltFzDiffVal::cbxFZTypeChange()
{
    const auto range =
        TLotFunc::GetValueRange(TLotFunc::NameToCode(m_cbxFZType->currentText()), BetEntry().selCount, false);
    if (range) {
        // A difference can go either way, so the lists are symmetric around 0 and the indicator's
        // own minimum is not used. A maximum of 5 gives -5 to 5, since 0 - 5 is -5 and 5 - 0 is 5.
        FillRangeCombo(MinCombo(), -range->max, range->max, -range->max);
        FillRangeCombo(MaxCombo(), -range->max, range->max, range->max);
    }
}

QString TfrmFltFzDiffVal::prefix() const
{
    return IsKeep() ? QStringLiteral("K|") : QStringLiteral("D|");
}

QString TfrmFltFzDiffVal::ControlsToCondition()
{
    const QString a = GetGroupMask();
    const QString b = GetGroupBMask();
    // A difference needs both sides, so an empty group on either side gives a warning and no line.
    if (!a.contains(u'Y') || !b.contains(u'Y')) {
        TShareFunc::WarningBox(FzDiffNoMatchWarning, this);
        return QString();
    }
    // When both bounds are blank the focus goes to the lower one.
    const bool minEmpty = MinCombo()->currentText().trimmed().isEmpty();
    if (minEmpty || MaxCombo()->currentText().trimmed().isEmpty()) {
        TShareFunc::WarningBox(FzDiffRangeWarning, this);
        (minEmpty ? MinCombo() : MaxCombo())->setFocus();
        return QString();
    }
    if (!RangeInOrder(m_cbxFZType->currentText())) {
        return QString();
    }
    return prefix() + m_cbxFZType->currentText() + u':' + a + u'-' + b + u':' + GetRangeText();
}

void TfrmFltFzDiffVal::ConditionToControls(const QString& line)
{
    // Without an indicator before the first colon the line is ignored.
    if (line.indexOf(u':') < 1) {
        return;
    }
    QString rest = line;
    if (rest.size() > 1 && rest[1] == u'|') {
        SetKeep(rest[0] == u'K' || rest[0] == u'k');
        rest = rest.mid(2);
    }
    // The indicator goes first because changing it resets both bounds to the full range, which
    // would overwrite a range set earlier.
    selectText(m_cbxFZType, rest.section(u':', 0, 0));
    const QString masks = rest.section(u':', 1, 1);
    // Group A first: it decides which group-B boxes are usable.
    SetGroupMask(masks.left(14));
    // The masks field is 14 characters, a dash and 14 more: group A takes indexes 0 to 13, the
    // dash is index 14 and group B starts at 15.
    SetGroupBMask(masks.mid(15, 14));
    SetRangeText(rest.section(u':', 2));
}

// The limits follow the indicator named in the line, not the one selected in the form, and the
// base limits remain when it has no known range.
void TfrmFltFzDiffVal::GetBoundLimits(const QString& line, int& lo, int& hi) const
{
    TfrmFzFltBase::GetBoundLimits(line, lo, hi);
    const bool prefixed = line.size() > 1 && line[1] == u'|';
    const QString item = line.mid(prefixed ? 2 : 0).section(u':', 0, 0);
    if (const auto range = TLotFunc::GetValueRange(TLotFunc::NameToCode(item), BetEntry().selCount, false)) {
        // The same symmetric span as in cbxFZTypeChange; the two must agree.
        lo = -range->max;
        hi = range->max;
    }
}

// Needs both groups as currently ticked. On an error it warns, appends nothing and returns 0,
// otherwise the number of lines added.
int TfrmFltFzDiffVal::AddLastDrawExclusions(const TBinChipD& draw)
{
    QString error;
    const QStringList lines = TFzDiffValFilter::LastDrawLines(draw, GetGroupMask(), GetGroupBMask(), &error);
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return 0;
    }
    Conditions().AppendLines(lines);
    return int(lines.size());
}

void TfrmFltFzDiffVal::btnAddAllClick()
{
    QString error;
    const QStringList lines =
        TFzDiffValFilter::AllIndicatorLines(prefix(), GetGroupMask(), GetGroupBMask(), BetEntry().selCount, &error);
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    Conditions().AppendLines(lines);
    RefreshList(-1);
}
