/*
 * Edits conditions that bound one indicator's value over a group of ticked matches, with one form
 * serving six filter types. The EditKind specialisations all go through editGroupKind, which hands
 * the filter's kind number to the form before editing starts. That number selects the indicators
 * offered, the filter that NewFilter creates and the lines TCommGroupFilter builds for the batch
 * button and the last draw. A change of indicator refills both range lists, so code that sets an
 * indicator and a range must set the indicator first.
 */
#include "ui/filters/FltCommFzForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/CommGroupFilter.h"
#include "ui/common/FormControls.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/FzItemCombo.h"

// These classes serve here only as template arguments of EditKind, whose parameter is the base
// TFilter, so declarations without definitions are enough.
class TCodeSumFilter;
class TSeqCodeCountFilter;
class TDDSFilter;
class TCodeDisFilter;
class TCodeDiffFilter;

namespace {

    const QString CommFzNoMatchWarning = QStringLiteral("对不起，请至少选择一场以上比赛！");
    const QString CommFzRangeWarning = QStringLiteral("对不起，过滤设置范围值错误，请检查！");

    using FormControls::selectText;

    bool editGroupKind(TFilter& filter, QWidget* parent)
    {
        // For a filter that is not a TCommGroupFilter the cast gives null, and the form then works
        // as kind 0.
        auto* group = dynamic_cast<TCommGroupFilter*>(&filter);
        TfrmFltCommFz form(parent);
        form.SetGroupKind(group ? group->GroupKind : 0);
        return form.EditFilter(filter);
    }

} // namespace

template <> bool EditKind<TCommGroupFilter>(TFilter& filter, QWidget* parent)
{
    return editGroupKind(filter, parent);
}
template <> bool EditKind<TCodeSumFilter>(TFilter& filter, QWidget* parent)
{
    return editGroupKind(filter, parent);
}
template <> bool EditKind<TSeqCodeCountFilter>(TFilter& filter, QWidget* parent)
{
    return editGroupKind(filter, parent);
}
template <> bool EditKind<TDDSFilter>(TFilter& filter, QWidget* parent)
{
    return editGroupKind(filter, parent);
}
template <> bool EditKind<TCodeDisFilter>(TFilter& filter, QWidget* parent)
{
    return editGroupKind(filter, parent);
}
template <> bool EditKind<TCodeDiffFilter>(TFilter& filter, QWidget* parent)
{
    return editGroupKind(filter, parent);
}

TfrmFltCommFz::TfrmFltCommFz(QWidget* parent)
    : TfrmFzFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltCommFz"));
    setWindowTitle(QStringLiteral("过滤"));

    m_cbxFZType = new QComboBox(FilterPage());
    m_cbxFZType->setObjectName(QStringLiteral("cbxFZType"));
    m_cbxFZType->setMinimumWidth(110);
    fzitem::PlaceBetweenRange(ConditionLayout(), RangeLabel(), m_cbxFZType);
    connect(m_cbxFZType, &QComboBox::currentIndexChanged, this, [this] {
        cbxFZTypeChange();
    });

    auto* btnAddAll = new QPushButton(QStringLiteral("全部 =>"), ButtonColumn());
    btnAddAll->setObjectName(QStringLiteral("btnAddAll"));
    btnAddAll->setAutoDefault(false);
    AddListButton(btnAddAll);
    connect(btnAddAll, &QPushButton::clicked, this, &TfrmFltCommFz::btnAddAllClick);

    HisFltButton()->show();
    BatchButton()->show();
    BoundBar()->show();
    HisErrButton()->show();
    LastIssueButton()->show();
    ShowSimulationPage(true);
    // Runs last because it fills the indicator list and, through it, the range lists, so the form
    // is complete even if no other kind is set afterwards.
    SetGroupKind(0);
}

TfrmFltCommFz::~TfrmFltCommFz() = default;

void TfrmFltCommFz::SetGroupKind(int kind)
{
    m_groupKind = kind;
    // clear, addItems and setCurrentIndex would each signal an index change and refill the ranges
    // halfway. The blocker lasts until the method returns, so the direct call at the end does the
    // refill once.
    const QSignalBlocker block(m_cbxFZType);
    m_cbxFZType->clear();
    m_cbxFZType->addItems(TCommGroupFilter::Indicators(kind));
    SetHelpContext(kind == 4 ? 1010 : 315);
    m_cbxFZType->setCurrentIndex(m_cbxFZType->count() > 0 ? 0 : -1);
    cbxFZTypeChange();
}

std::unique_ptr<TFilter> TfrmFltCommFz::NewFilter() const
{
    return TCommGroupFilter::NewFilter(m_groupKind);
}

// Names the indicator and the group but leaves out action and range, so lines that differ only in
// those give the same item.
QString TfrmFltCommFz::GetAssistItem() const
{
    return m_cbxFZType->currentText() + u':' + GetGroupMask();
}

void TfrmFltCommFz::cbxFZTypeChange()
{
    const auto range =
        TLotFunc::GetValueRange(TLotFunc::NameToCode(m_cbxFZType->currentText()), BetEntry().selCount, false);
    // An indicator without a known range leaves both lists as they were. Otherwise the lower list
    // starts on the smallest value and the upper list on the largest, which is the full range.
    if (range) {
        FillRangeCombo(MinCombo(), range->min, range->max, range->min);
        FillRangeCombo(MaxCombo(), range->min, range->max, range->max);
    }
}

// Returns an empty string, after a warning, when no match is ticked or a bound is blank, and also
// when RangeInOrder refuses the pair.
QString TfrmFltCommFz::ControlsToCondition()
{
    const QString mask = GetGroupMask();
    if (!mask.contains(u'Y')) {
        TShareFunc::WarningBox(CommFzNoMatchWarning, this);
        return QString();
    }
    // The lower bound is remembered separately so that the focus goes to the blank field, and to
    // the lower one when both are blank.
    const bool minEmpty = MinCombo()->currentText().trimmed().isEmpty();
    if (minEmpty || MaxCombo()->currentText().trimmed().isEmpty()) {
        TShareFunc::WarningBox(CommFzRangeWarning, this);
        (minEmpty ? MinCombo() : MaxCombo())->setFocus();
        return QString();
    }
    if (!RangeInOrder(m_cbxFZType->currentText())) {
        return QString();
    }
    return (IsKeep() ? QStringLiteral("K|") : QStringLiteral("D|")) + m_cbxFZType->currentText() + u':' + mask + u':' +
           GetRangeText();
}

void TfrmFltCommFz::ConditionToControls(const QString& line)
{
    // A line with no colon, or with nothing before it, has no indicator to select, so the controls
    // stay unchanged.
    if (line.indexOf(u':') < 1) {
        return;
    }
    QString rest = line;
    // The action is optional: without it the keep or delete choice stays as it is. "K|X:YYn:1~3"
    // sets keep and leaves "X:YYn:1~3", which splits into indicator X, mask YYn and range 1~3.
    if (rest.size() > 1 && rest[1] == u'|') {
        SetKeep(rest[0] == u'K' || rest[0] == u'k');
        rest = rest.mid(2);
    }
    const QStringList parts = rest.split(u':');
    // The indicator first: its change refills the range lists.
    selectText(m_cbxFZType, parts.value(0));
    // value() gives an empty string when the line has no mask field, where a plain index would run
    // past the list.
    SetGroupMask(parts.value(1));
    SetRangeText(rest.section(u':', 2));
}

void TfrmFltCommFz::GetBoundLimits(const QString& line, int& lo, int& hi) const
{
    // The base limits stand as the fallback and are replaced only when the line's indicator has a
    // known range.
    TfrmFzFltBase::GetBoundLimits(line, lo, hi);
    // A line without its action prefix names its indicator from the start.
    const bool prefixed = line.size() > 1 && line[1] == u'|';
    const QString item = line.mid(prefixed ? 2 : 0).section(u':', 0, 0);
    if (const auto range = TLotFunc::GetValueRange(TLotFunc::NameToCode(item), BetEntry().selCount, false)) {
        lo = range->min;
        hi = range->max;
    }
}

// Returns how many lines were appended; after a warning that is 0 and the list is untouched.
int TfrmFltCommFz::AddLastDrawExclusions(const TBinChipD& draw)
{
    QString error;
    const QStringList lines = TCommGroupFilter::LastDrawLines(m_groupKind, draw, GetGroupMask(), &error);
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return 0;
    }
    Conditions().AppendLines(lines);
    return int(lines.size());
}

void TfrmFltCommFz::btnAddAllClick()
{
    QString error;
    // Only the action and the mask come from the controls; the chosen indicator and range play no
    // part.
    const QStringList lines =
        TCommGroupFilter::AllIndicatorLines(m_groupKind,
                                            IsKeep() ? QStringLiteral("K|") : QStringLiteral("D|"),
                                            GetGroupMask(),
                                            BetEntry().selCount,
                                            &error);
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    Conditions().AppendLines(lines);
    RefreshList(-1);
}
