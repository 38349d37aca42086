/*
 * Edits lines that hold an action, a feature type and a pattern entered in a TfraChipEigen frame.
 * The type decides which choices the frame offers, so it has to be set before a pattern is loaded.
 * GetAssistItem gives the type and pattern, and ControlsToCondition puts the action in front of
 * it. Lines can also come from the last draw, through AddLastDrawExclusions.
 */
#include "ui/filters/FltCodeEigenForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/filter/DllFilterHost.h"
#include "filters/kinds/CodeEigenFilter.h"
#include "ui/common/ChipEigenFrame.h"
#include "ui/filters/FilterEditors.h"

namespace {

    // Each string holds one choice per line, in the form handed to the frame's SetChoices.
    const QString BigSmallChoices = QStringLiteral("任意\r\n大号(3)\r\n小号(0,1)");
    const QString OddEvenChoices = QStringLiteral("任意\r\n奇号(1,3)\r\n偶号(0)");

} // namespace

TfrmFltCodeEigen::TfrmFltCodeEigen(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltCodeEigen"));
    setWindowTitle(QStringLiteral("数字特征过滤"));
    SetHelpContext(471);
    resize(900, 640);
    SetDuplicateQuestion(true);

    auto* type = new QHBoxLayout;
    type->addWidget(new QLabel(QStringLiteral("特征类型："), FilterPage()));
    m_cbxFltType = new QComboBox(FilterPage());
    m_cbxFltType->setObjectName(QStringLiteral("cbxFltType"));
    // The order matters: cbxFltTypeChange takes index 1 as odd/even and any other index as
    // big/small.
    m_cbxFltType->addItems({TCodeEigenFilter::BigSmall, TCodeEigenFilter::OddEven});
    m_cbxFltType->setCurrentIndex(0);
    type->addWidget(m_cbxFltType);
    type->addStretch(1);
    ConditionLayout()->addLayout(type);

    m_fraChipEigen = new TfraChipEigen(FilterPage());
    m_fraChipEigen->setObjectName(QStringLiteral("fraChipEigen1"));
    m_fraChipEigen->Init(BetEntry().issue.trimmed());
    m_fraChipEigen->EnableByMask(BetEntry().selMask);
    ConditionLayout()->addWidget(m_fraChipEigen);

    auto* action = new QHBoxLayout;
    auto* lblAction = new QLabel(QStringLiteral("[操作]"), FilterPage());
    lblAction->setStyleSheet(QStringLiteral("color: #000080;"));
    action->addWidget(lblAction);
    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), FilterPage());
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), FilterPage());
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    // Delete is the starting action, and also the one ConditionToControls falls back on for a line
    // without a prefix.
    m_rdbDelete->setChecked(true);
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addWidget(new QLabel(QStringLiteral("匹配注"), FilterPage()));
    action->addStretch(1);
    ConditionLayout()->addLayout(action);
    auto* note = new QLabel(QStringLiteral("* 号为通配符，表示任何号码均可（匹配）。"), FilterPage());
    note->setObjectName(QStringLiteral("lblNote"));
    ConditionLayout()->addWidget(note);
    ConditionLayout()->addStretch(1);

    // Called directly because the signal is not yet connected, so the frame would otherwise start
    // without choices.
    cbxFltTypeChange();
    connect(m_cbxFltType, &QComboBox::currentIndexChanged, this, &TfrmFltCodeEigen::cbxFltTypeChange);

    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltCodeEigen::btnHisFltClick);
    LastIssueButton()->show();
    HisErrButton()->show();
    ShowSimulationPage(true);
}

TfrmFltCodeEigen::~TfrmFltCodeEigen() = default;

std::unique_ptr<TFilter> TfrmFltCodeEigen::NewFilter() const
{
    return std::make_unique<TCodeEigenFilter>();
}

void TfrmFltCodeEigen::cbxFltTypeChange()
{
    m_fraChipEigen->SetChoices(m_cbxFltType->currentIndex() == 1 ? OddEvenChoices : BigSmallChoices);
}

QString TfrmFltCodeEigen::GetAssistItem() const
{
    return m_cbxFltType->currentText() + u':' + m_fraChipEigen->GetEigenText();
}

// The pattern is not checked here, so the result is never empty: it has at least the action prefix
// and the colon.
QString TfrmFltCodeEigen::ControlsToCondition()
{
    return (m_rdbKeep->isChecked() ? QStringLiteral("K|") : QStringLiteral("D|")) + GetAssistItem();
}

void TfrmFltCodeEigen::ConditionToControls(const QString& line)
{
    // Ignores lines of 13 characters or fewer, which also guarantees that the index 1 read below
    // exists.
    if (line.size() <= 13) {
        return;
    }
    QString rest = line;
    // Any letter but K selects delete. The prefix has to go before the colon search, or it would
    // become part of the type name and match no entry.
    if (rest[1] == u'|') {
        (rest[0].toUpper() == u'K' ? m_rdbKeep : m_rdbDelete)->setChecked(true);
        rest = rest.mid(2);
    } else {
        m_rdbDelete->setChecked(true);
    }
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0) {
        return;
    }
    const int type = m_cbxFltType->findText(rest.left(colon));
    // An unknown type keeps the one shown. Selecting the current type again emits no signal, so
    // the direct call below is what resets the choices in that case.
    if (type >= 0) {
        m_cbxFltType->setCurrentIndex(type);
    }
    // The choices of the type first: they reset the lists.
    cbxFltTypeChange();
    m_fraChipEigen->SetEigenText(rest.mid(colon + 1, 100));
}

// Returns the number of lines generated from the draw for the selected matches; the list is
// appended to but not redrawn here.
int TfrmFltCodeEigen::AddLastDrawExclusions(const TBinChipD& draw)
{
    const QStringList lines = TCodeEigenFilter::LastDrawLines(draw, BetEntry().selMask);
    Conditions().AppendLines(lines);
    return int(lines.size());
}

// Without a host the click does nothing.
void TfrmFltCodeEigen::btnHisFltClick()
{
    // The assistant shows the feature's history; no range is taken from it.
    if (TDllFilterHost* host = AppContext::current().part<TDllFilterHost>()) {
        host->PickRange(windowTitle(), GetAssistItem(), HelpContext());
    }
}

// Defines the specialization that this kind's row in the editor table refers to.
template <> bool EditKind<TCodeEigenFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltCodeEigen>(filter, parent);
}
