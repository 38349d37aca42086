/*
 * Edits condition lines made of an action, a digit pattern and a range of counts, such as
 * "K|31:0~2". ControlsToCondition builds a line from the controls and ConditionToControls takes
 * one apart again, so the two must change together. Lines can also be added in bulk for all
 * patterns of one length, and the range can be filled from the answer of the filter host. Both
 * ways of making lines check the range first through rangeInOrder.
 */
#include "ui/filters/FltCharacterForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "filters/kinds/CharacterFilter.h"
#include "ui/common/FormControls.h"
#include "ui/common/RangeInput.h"
#include "ui/filters/FilterEditors.h"

namespace {

    using FormControls::heading;
    using FormControls::selectText;

} // namespace

TfrmFltCharacter::TfrmFltCharacter(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltCharacter"));
    setWindowTitle(QStringLiteral("特征串过滤"));
    SetHelpContext(332);
    resize(820, 520);
    SetDuplicateQuestion(true);

    auto* group = new QGroupBox(QStringLiteral("过滤设置(&S)"), FilterPage());
    group->setObjectName(QStringLiteral("grpSetting"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(heading(QStringLiteral("[特征串设置]"), group), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("特征号码串："), group), 1, 0);
    m_cbxCharacter = new QComboBox(group);
    m_cbxCharacter->setObjectName(QStringLiteral("cbxCharacter"));
    // The list only offers suggestions: a pattern may be typed freely, and NoInsert keeps typed
    // text from being added to the list.
    m_cbxCharacter->setEditable(true);
    m_cbxCharacter->setInsertPolicy(QComboBox::NoInsert);
    m_cbxCharacter->addItems(TCharacterFilter::Patterns());
    m_cbxCharacter->setCurrentIndex(0);
    grid->addWidget(m_cbxCharacter, 1, 1);

    grid->addWidget(heading(QStringLiteral("[范围设置]"), group), 2, 0, 1, 2);
    auto* range = new QHBoxLayout;
    m_cbxMin = new QComboBox(group);
    m_cbxMin->setObjectName(QStringLiteral("cbxMin"));
    FillRangeCombo(m_cbxMin, 0, 14, 0);
    m_cbxMax = new QComboBox(group);
    m_cbxMax->setObjectName(QStringLiteral("cbxMax"));
    FillRangeCombo(m_cbxMax, 0, 14, 2);
    range->addWidget(m_cbxMin);
    range->addWidget(new QLabel(QStringLiteral("≤特征串个数≤"), group));
    range->addWidget(m_cbxMax);
    range->addStretch(1);
    grid->addLayout(range, 3, 0, 1, 2);

    grid->addWidget(heading(QStringLiteral("[过滤操作]"), group), 4, 0, 1, 2);
    auto* action = new QHBoxLayout;
    action->addWidget(new QLabel(QStringLiteral("符合条件的注"), group));
    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), group);
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    // Radio buttons with the same parent exclude each other, so checking one is enough to clear
    // the other.
    m_rdbKeep->setChecked(true);
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), group);
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addStretch(1);
    grid->addLayout(action, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    ConditionLayout()->addWidget(group);
    ConditionLayout()->addStretch(1);

    // The length chooses the patterns on a click and is also kept as the button's "tag" property.
    const struct
    {
        const char* name;
        const char16_t* text;
        int length;
    } buttons[] = {{"btnAddAll", u"全部2码", 2}, {"btnAddAll3", u"全部3码", 3}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), ButtonColumn());
        button->setObjectName(QLatin1StringView(b.name));
        // Keeps Enter in a dialog from pressing the button and adding a whole set of lines by
        // accident.
        button->setAutoDefault(false);
        button->setProperty("tag", b.length);
        AddListButton(button);
        // The length is captured by value because the table and the loop variable are gone by the
        // time of a click.
        connect(button, &QPushButton::clicked, this, [this, length = b.length] {
            btnAddAllClick(length);
        });
    }

    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltCharacter::btnHisFltClick);
    BoundBar()->show();
    BatchButton()->show();
    HisErrButton()->show();
    ShowSimulationPage(true);
}

TfrmFltCharacter::~TfrmFltCharacter() = default;

std::unique_ptr<TFilter> TfrmFltCharacter::NewFilter() const
{
    return std::make_unique<TCharacterFilter>();
}

QString TfrmFltCharacter::GetAssistItem() const
{
    return m_cbxCharacter->currentText().trimmed();
}

// An empty result means there is no valid line. The pattern is checked before the range, so only
// one of the two problems is reported at a time. With keep, pattern 31 and the range 0 to 2, the
// result is "K|31:0~2".
QString TfrmFltCharacter::ControlsToCondition()
{
    const QString pattern = m_cbxCharacter->currentText().trimmed();
    if (pattern.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请正确设置特征串！"), this);
        m_cbxCharacter->setFocus();
        return QString();
    }
    if (!rangeInOrder()) {
        return QString();
    }
    return (m_rdbKeep->isChecked() ? QStringLiteral("K|") : QStringLiteral("D|")) + pattern + u':' +
           m_cbxMin->currentText() + u'~' + m_cbxMax->currentText();
}

// Accepts partial lines: whatever can't be read leaves its controls as they were. For "D|31:0~2"
// the prefix selects delete, the rest is "31:0~2" with the colon at 2, and the range "0~2" has its
// tilde at 1.
void TfrmFltCharacter::ConditionToControls(const QString& line)
{
    if (!line.contains(u':')) {
        return;
    }
    QString rest = line;
    // The size test protects the index. Any letter but K, in either case, selects delete, and a
    // line without a prefix leaves the action unchanged.
    if (rest.size() > 1 && rest[1] == u'|') {
        (rest[0].toUpper() == u'K' ? m_rdbKeep : m_rdbDelete)->setChecked(true);
        rest = rest.mid(2);
    }
    // Searched in the shortened text, since removing the prefix moves the colon by two.
    const qsizetype colon = rest.indexOf(u':');
    m_cbxCharacter->setCurrentText(rest.left(colon));
    const QString range = rest.mid(colon + 1, 100);
    const qsizetype tilde = range.indexOf(u'~');
    // Rejects both a missing tilde and an empty minimum; the pattern and action are already set at
    // this point.
    if (tilde < 1) {
        return;
    }
    selectText(m_cbxMin, range.left(tilde));
    selectText(m_cbxMax, range.mid(tilde + 1, 10));
}

bool TfrmFltCharacter::rangeInOrder()
{
    return TRangeInput::Accept(QStringLiteral("特征串个数"), m_cbxMin, m_cbxMax);
}

// Ignores the pattern box, so this works even when it is empty; the action and range shown apply
// to every added line.
void TfrmFltCharacter::btnAddAllClick(int length)
{
    if (!rangeInOrder()) {
        return;
    }
    Conditions().AppendLines(TCharacterFilter::PatternLines(
        length, m_rdbKeep->isChecked(), m_cbxMin->currentText().toInt(), m_cbxMax->currentText().toInt()));
    // The count must be read after the append, so that the index is that of the last line.
    RefreshList(Conditions().Count() - 1);
}

// Without a host the answer is an empty string, which has no tilde, so it takes the same exit as
// an answer that holds no range.
void TfrmFltCharacter::btnHisFltClick()
{
    TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    const QString answer = host ? host->PickRange(windowTitle(), GetAssistItem(), HelpContext()) : QString();
    const qsizetype tilde = answer.indexOf(u'~');
    if (tilde < 1) {
        return;
    }
    selectText(m_cbxMin, answer.left(tilde).trimmed());
    selectText(m_cbxMax, answer.mid(tilde + 1, 10).trimmed());
}

// The function the editor table points to for this kind; without it the table would not link.
template <> bool EditKind<TCharacterFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltCharacter>(filter, parent);
}
