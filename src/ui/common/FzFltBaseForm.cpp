/*
 * Builds the controls shared by the group filter editors and converts them to text and back. The
 * ticked matches travel as a mask, the two lists as "min~max", and the action as a keep flag.
 * Derived dialogs assemble their condition lines from these pieces. The history button takes
 * another way into the same two lists: it asks the TDllFilterHost for a range and selects the two
 * parts.
 */
#include "ui/common/FzFltBaseForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/filter/DllFilterHost.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotCodeCheckFrame.h"
#include "ui/common/RangeInput.h"

namespace {

    // Both lists are filled by the same call and so hold the same values. Selection goes by item
    // text, so a value has to be spelled as in the list to be found.
    QComboBox* fzRangeCombo(const char* name, QWidget* parent)
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QLatin1StringView(name));
        combo->setMinimumWidth(56);
        TfrmFltBase::FillRangeCombo(combo, 0, 14, 0);
        return combo;
    }

    using FormControls::label;
    using FormControls::selectText;

} // namespace

TfrmFzFltBase::TfrmFzFltBase(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFzFltBase"));
    setWindowTitle(QStringLiteral("分组过滤"));
    resize(760, 600);

    // Conditions can only name matches of the bet.
    m_fraCheck = new TfraLotCodeCheck(FilterPage());
    m_fraCheck->setObjectName(QStringLiteral("fraCheck"));
    m_fraCheck->Init(BetEntry().issue.trimmed());
    m_fraCheck->EnableByMask(BetEntry().selMask);
    ConditionLayout()->addWidget(m_fraCheck);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 4, 4, 4);
    m_cbxMin = fzRangeCombo("cbxMin", FilterPage());
    m_cbxMax = fzRangeCombo("cbxMax", FilterPage());
    m_lblRange = label(QStringLiteral("≤首选任中≤"), "lblRange", FilterPage());
    m_lblRange->setAlignment(Qt::AlignCenter);
    auto* range = new QHBoxLayout;
    range->addWidget(m_cbxMin);
    range->addWidget(m_lblRange);
    range->addWidget(m_cbxMax);
    range->addStretch(1);
    grid->addWidget(label(QStringLiteral("[设置]"), "lblSetting", FilterPage()), 0, 0);
    grid->addLayout(range, 0, 1);
    // The two radio buttons share a parent, which makes them exclusive in Qt: checking one
    // unchecks the other, and SetKeep relies on it. Another radio button placed directly on this
    // page would join the same group unless it gets its own QButtonGroup.
    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), FilterPage());
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    m_rdbKeep->setChecked(true);
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), FilterPage());
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    auto* action = new QHBoxLayout;
    m_lblMatching = label(QStringLiteral("符合条件的注"), "lblMatching", FilterPage());
    action->addWidget(m_lblMatching);
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addStretch(1);
    m_lblAction = label(QStringLiteral("[操作]"), "lblAction", FilterPage());
    grid->addWidget(m_lblAction, 1, 0);
    grid->addLayout(action, 1, 1);
    grid->setColumnStretch(1, 1);
    ConditionLayout()->addLayout(grid);
    ConditionLayout()->addStretch(1);

    InfoLabel()->hide();
    SetDuplicateQuestion(true);
    // The lambda calls the virtual method at click time, so an override in a derived dialog is the
    // one that runs.
    connect(HisFltButton(), &QPushButton::clicked, this, [this] {
        btnHisFltClick();
    });
}

TfrmFzFltBase::~TfrmFzFltBase() = default;

QString TfrmFzFltBase::GetRangeText() const
{
    return m_cbxMin->currentText() + u'~' + m_cbxMax->currentText();
}

// Without a name, the warning takes it from the label's text at the time of the call, so it
// follows a dialog that has re-captioned the label.
bool TfrmFzFltBase::RangeInOrder(const QString& what)
{
    return TRangeInput::Accept(what.isEmpty() ? TRangeInput::NameOf(m_lblRange->text()) : what, m_cbxMin, m_cbxMax);
}

void TfrmFzFltBase::SetRangeText(const QString& text)
{
    const qsizetype tilde = text.indexOf(u'~');
    // This refuses a missing "~" and one at the very start, leaving both lists as they were. For
    // "3~10" the "~" is at 1, so "3" goes to the minimum and "10" to the maximum.
    if (tilde < 1) {
        return;
    }
    selectText(m_cbxMin, text.left(tilde));
    selectText(m_cbxMax, text.mid(tilde + 1, 10));
}

QString TfrmFzFltBase::GetGroupMask() const
{
    QString mask = m_fraCheck->GetSelMask();
    // Boxes count from 1 and mask characters from 0, so box 3 belongs to mask[2]. A hidden box can
    // still be ticked; writing "n" keeps it out of the condition.
    for (int i = 1; i <= mask.size(); ++i) {
        if (m_fraCheck->TeamBox(i)->isHidden()) {
            mask[i - 1] = u'n';
        }
    }
    return mask;
}

void TfrmFzFltBase::SetGroupMask(const QString& mask)
{
    // The cut keeps the loop from asking for a box beyond the last match when the text is longer.
    // Hidden boxes are cleared so that a loaded line cannot tick a match the user does not see.
    QString visible = mask.left(CurLotDef::MatchCount);
    for (int i = 1; i <= visible.size(); ++i) {
        if (m_fraCheck->TeamBox(i)->isHidden()) {
            visible[i - 1] = u'n';
        }
    }
    m_fraCheck->SetSelMask(visible);
}

bool TfrmFzFltBase::IsKeep() const
{
    return m_rdbKeep->isChecked();
}

void TfrmFzFltBase::SetKeep(bool keep)
{
    (keep ? m_rdbKeep : m_rdbDelete)->setChecked(true);
}

// Only the visibility changes: the radio buttons keep their state, and IsKeep still answers from
// it.
void TfrmFzFltBase::ShowActionControls(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblAction, m_lblMatching, m_rdbKeep, m_rdbDelete}) {
        w->setVisible(visible);
    }
}

void TfrmFzFltBase::btnHisFltClick()
{
    const QString item = GetAssistItem();
    if (item.isEmpty()) {
        return;
    }
    TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    // Without a host the answer is empty. It then holds no "~", and both lists stay as they are.
    const QString answer = host ? host->PickRange(windowTitle(), item, HelpContext()) : QString();
    const qsizetype tilde = answer.indexOf(u'~');
    if (tilde < 0) {
        return;
    }
    selectText(m_cbxMin, answer.left(tilde));
    selectText(m_cbxMax, answer.mid(tilde + 1, 10));
}
