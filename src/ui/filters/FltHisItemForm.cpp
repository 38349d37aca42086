/*
 * Turns the choice of an earlier issue and an indicator into exclusion lines, one at a time or
 * many per click. ControlsToCondition writes the current choice of the two lists as a line, and
 * ConditionToControls puts a line back into them. The buttons built in the constructor go through
 * addRounds, which lets the filter class work out the lines and appends them to the condition
 * list. A line stores the row number of the issue list, so the order of that list is part of what
 * a line means.
 */
#include "ui/filters/FltHisItemForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "filters/kinds/HisItemFilter.h"
#include "filters/shared/IndicatorList.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/FltCodeInheritForm.h"

TfrmFltHisItem::TfrmFltHisItem(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltHisItem"));
    setWindowTitle(QStringLiteral("历史指标排除过滤"));
    SetHelpContext(474);
    resize(820, 520);
    SetDuplicateQuestion(true);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 8, 4, 4);
    row->addWidget(new QLabel(QStringLiteral("滤除与"), FilterPage()));
    m_cbxHisIssue = new QComboBox(FilterPage());
    m_cbxHisIssue->setObjectName(QStringLiteral("cbxHisIssue"));
    m_cbxHisIssue->setMinimumWidth(100);
    row->addWidget(m_cbxHisIssue);
    row->addWidget(new QLabel(QStringLiteral("期开奖结果："), FilterPage()));
    m_cbxFzType = new QComboBox(FilterPage());
    m_cbxFzType->setObjectName(QStringLiteral("cbxFzType"));
    m_cbxFzType->addItems(TIndicatorList::Names());
    m_cbxFzType->setCurrentIndex(0);
    row->addWidget(m_cbxFzType);
    row->addStretch(1);
    ConditionLayout()->addLayout(row);
    ConditionLayout()->addWidget(new QLabel(QStringLiteral("相同的投注结果"), FilterPage()));
    ConditionLayout()->addStretch(1);
    InfoLabel()->setText(QStringLiteral("注：符合以上条件的投注将被滤除"));

    // The issue list is the one the filter counts its history index in.
    m_cbxHisIssue->addItems(TfrmFltCodeInherit::EarlierIssues().Issues);
    // An empty issue list gets -1, the "no choice" row that ControlsToCondition tests for.
    m_cbxHisIssue->setCurrentIndex(m_cbxHisIssue->count() > 0 ? 0 : -1);

    const struct
    {
        const char* name;
        const char16_t* text;
        int rounds;
    } buttons[] = {{"btnAddAll", u"全部 =>", 1}, {"btnAddTen", u"前10期 =>", 10}, {"btnAddTwenty", u"前20期 =>", 20}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), ButtonColumn());
        button->setObjectName(QLatin1StringView(b.name));
        button->setAutoDefault(false);
        button->setProperty("tag", b.rounds);
        AddListButton(button);
        // The count is captured by value, because b refers into a local array that is gone once
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, rounds = b.rounds] {
            addRounds(rounds);
        });
    }

    HisFltButton()->setText(QStringLiteral("历史走势"));
    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltHisItem::btnHisFltClick);
    ShowSimulationPage(true);
}

TfrmFltHisItem::~TfrmFltHisItem() = default;

std::unique_ptr<TFilter> TfrmFltHisItem::NewFilter() const
{
    return std::make_unique<THisItemFilter>();
}

QString TfrmFltHisItem::GetAssistItem() const
{
    return m_cbxFzType->currentText();
}

QString TfrmFltHisItem::ControlsToCondition()
{
    // A line must name an issue that the list has.
    if (m_cbxHisIssue->currentIndex() < 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，没有可以选择的历史开奖期号！"), this);
        return QString();
    }
    // The row number goes into the line, not the issue text: the fourth issue in the list with
    // indicator X gives "G3:X".
    return QStringLiteral("G%1:%2").arg(m_cbxHisIssue->currentIndex()).arg(m_cbxFzType->currentText());
}

void TfrmFltHisItem::ConditionToControls(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    // At least one character must stand before the colon, since the parse below skips the first
    // one as the "G".
    if (colon < 1) {
        return;
    }
    bool ok = false;
    const int index = line.mid(1, colon - 1).toInt(&ok);
    // "G3:X" selects row 3. A number that cannot be read or lies past the end of the list clears
    // the choice, so ControlsToCondition then warns instead of naming another issue.
    m_cbxHisIssue->setCurrentIndex(ok && index < m_cbxHisIssue->count() ? index : -1);
    m_cbxFzType->setCurrentIndex(m_cbxFzType->findText(line.mid(colon + 1)));
}

void TfrmFltHisItem::addRounds(int rounds)
{
    const THisItemFilter::TRounds r =
        THisItemFilter::RoundLines(m_cbxHisIssue->currentIndex(), rounds, m_cbxHisIssue->count(), Conditions().Lines());
    Conditions().AppendLines(r.Lines);
    // The list moves on to the row reported here, so the next click starts from it. A negative
    // value leaves the choice as it was.
    if (r.LastIndex >= 0) {
        m_cbxHisIssue->setCurrentIndex(r.LastIndex);
    }
    RefreshList(Conditions().Count() - 1);
}

void TfrmFltHisItem::btnHisFltClick()
{
    // The assistant shows the indicator's history; no range is taken from it.
    if (TDllFilterHost* host = AppContext::current().part<TDllFilterHost>()) {
        host->PickRange(windowTitle(), GetAssistItem(), HelpContext());
    }
}

template <> bool EditKind<THisItemFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltHisItem>(filter, parent);
}
