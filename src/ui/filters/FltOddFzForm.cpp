/*
 * Edits a condition that joins the odds of a grid with a list of lines, where a line holds an
 * item, a group of matches, two bounds and keep or delete. ControlsToCondition() builds such a
 * line from the controls and ConditionToControls() puts one back, while GetConditionText() and
 * SetConditionText() join and split the odds and the whole list. TOddsConditionText does the
 * formatting and parsing, and an empty string from it means failure, with the reason in the error
 * text. The ticks of m_fraCheck serve three uses: the group of a line, the item for the assistant
 * and the average below the grid.
 */
#include "ui/filters/FltOddFzForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/EuroBet.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/model/LotFuncBase.h"
#include "filters/kinds/OddFzFilter.h"
#include "filters/shared/OddsConditionText.h"
#include "ui/common/BetEditFrame.h"
#include "ui/common/EditKeyFilter.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotCodeCheckFrame.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/OddsGridActions.h"

namespace {

    // Shown by GetAssistItem() and also compared with the error of GroupLine() in
    // ControlsToCondition(), so its wording decides where the focus goes there.
    const QString NoMatch = QStringLiteral("对不起，请至少选择一个以上场次！");

    // Makes the field for one bound. It starts as "0.00", takes at most 10 characters and has a
    // key filter of the Number kind; the range itself is judged later, when GroupLine() builds the
    // line.
    QLineEdit* oddsBoundEdit(const char* name, QWidget* parent)
    {
        auto* e = new QLineEdit(QStringLiteral("0.00"), parent);
        e->setObjectName(QLatin1StringView(name));
        e->setMaxLength(10);
        e->setFixedWidth(72);
        EditKeyFilter::install(e, EditKeyFilter::Kind::Number);
        return e;
    }

    using FormButtons::button;

} // namespace

TfrmFltOddFz::TfrmFltOddFz(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltOddFz"));
    setWindowTitle(QStringLiteral("分组赔率过滤"));
    resize(1120, 640);

    auto* top = new QHBoxLayout;
    auto* oddsColumn = new QVBoxLayout;
    m_fraBet = new TfraBetEdit(FilterPage());
    m_fraBet->setObjectName(QStringLiteral("fraBet"));
    // The grid and the check frame below are initialised with the same trimmed issue, so their
    // rows speak of the same matches.
    m_fraBet->Init(BetEntry().issue.trimmed());
    m_fraBet->SetFixtureFill(true);
    oddsColumn->addWidget(m_fraBet, 1);
    auto* gridButtons = new QHBoxLayout;
    QPushButton* btnLoadDB = button(QStringLiteral("导入数据"), "btnLoadDB", FilterPage());
    QPushButton* btnLoadFile = button(QStringLiteral("导入文件"), "btnLoadFile", FilterPage());
    QPushButton* btnSaveFile = button(QStringLiteral("保存文件"), "btnSaveFile", FilterPage());
    for (QPushButton* b : {btnLoadDB, btnLoadFile, btnSaveFile}) {
        gridButtons->addWidget(b);
    }
    oddsColumn->addLayout(gridButtons);
    auto* avgRow = new QHBoxLayout;
    auto* btnRefreshBetAvg = new QToolButton(FilterPage());
    btnRefreshBetAvg->setObjectName(QStringLiteral("btnRefreshBetAvg"));
    btnRefreshBetAvg->setText(QStringLiteral("一赔均值："));
    btnRefreshBetAvg->setAutoRaise(true);
    btnRefreshBetAvg->setToolTip(QStringLiteral("所选场次最低赔率的平均值"));
    m_lblBetAvg1 = new QLabel(QStringLiteral("0"), FilterPage());
    m_lblBetAvg1->setObjectName(QStringLiteral("lblBetAvg1"));
    avgRow->addWidget(btnRefreshBetAvg);
    avgRow->addWidget(m_lblBetAvg1, 1);
    oddsColumn->addLayout(avgRow);
    top->addLayout(oddsColumn, 1);

    m_fraCheck = new TfraLotCodeCheck(FilterPage());
    m_fraCheck->setObjectName(QStringLiteral("fraCheck"));
    m_fraCheck->Init(BetEntry().issue.trimmed());
    m_fraCheck->EnableByMask(BetEntry().selMask);
    top->addWidget(m_fraCheck);
    ConditionLayout()->addLayout(top, 1);

    auto* grid = new QGridLayout;
    m_cbxFZType = new QComboBox(FilterPage());
    m_cbxFZType->setObjectName(QStringLiteral("cbxFZType"));
    m_cbxFZType->addItems(TOddsConditionText::GroupItems());
    m_cbxFZType->setCurrentIndex(0);
    m_edtMinVal = oddsBoundEdit("edtMinVal", FilterPage());
    m_edtMaxVal = oddsBoundEdit("edtMaxVal", FilterPage());
    auto* range = new QHBoxLayout;
    range->addWidget(m_edtMinVal);
    range->addWidget(new QLabel(QStringLiteral("≤"), FilterPage()));
    range->addWidget(m_cbxFZType);
    range->addWidget(new QLabel(QStringLiteral("≤"), FilterPage()));
    range->addWidget(m_edtMaxVal);
    range->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("[设置]"), FilterPage()), 0, 0);
    grid->addLayout(range, 0, 1);
    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), FilterPage());
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    m_rdbKeep->setChecked(true);
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), FilterPage());
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    auto* action = new QHBoxLayout;
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addWidget(new QLabel(QStringLiteral("符合范围的投注结果"), FilterPage()));
    action->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("[操作]"), FilterPage()), 1, 0);
    grid->addLayout(action, 1, 1);
    grid->setColumnStretch(1, 1);
    ConditionLayout()->addLayout(grid);

    InfoLabel()->hide();
    SetDuplicateQuestion(true);
    HisFltButton()->show();
    ShowSimulationPage(true);

    // Connected after both frames exist, because the average needs the ticks of one and the odds
    // of the other.
    m_fraCheck->SetOnChange([this] {
        ShowFirstOddsAvg();
    });
    connect(btnRefreshBetAvg, &QToolButton::clicked, this, &TfrmFltOddFz::ShowFirstOddsAvg);
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltOddFz::btnHisFltClick);
    // The call inside the lambda is virtual, so a derived editor that overrides btnLoadDBClick()
    // gets the click without a connection of its own.
    connect(btnLoadDB, &QPushButton::clicked, this, [this] {
        btnLoadDBClick();
    });
    connect(btnLoadFile, &QPushButton::clicked, this, [this] {
        // The average is recomputed only after a load that reports success; a failed load leaves
        // the label as it was.
        if (TOddsGridActions::LoadFromFile(m_fraBet, this)) {
            ShowFirstOddsAvg();
        }
    });
    connect(btnSaveFile, &QPushButton::clicked, this, [this] {
        TOddsGridActions::SaveToFile(m_fraBet, this);
    });
    // Replaces the "0" the label was created with by the average for the starting odds and ticks.
    ShowFirstOddsAvg();
}

TfrmFltOddFz::~TfrmFltOddFz() = default;

void TfrmFltOddFz::btnLoadDBClick()
{
    if (TOddsGridActions::LoadFromDatabase(m_fraBet, this)) {
        ShowFirstOddsAvg();
    }
}

// Turns the mask of the ticked matches into flags and lets TEuroBet average the lowest odds of
// those matches. It runs when the ticks change, after a successful load and when a condition text
// is set; the tool button runs it on demand.
void TfrmFltOddFz::ShowFirstOddsAvg()
{
    TMatchFlags flags{};
    TLotFuncBase::FlagStrToFlags(m_fraCheck->GetSelMask(), flags);
    m_lblBetAvg1->setText(TEuroBet::AvgMinOddsText(m_fraBet->GetOddsText(), flags).toString());
}

QString TfrmFltOddFz::GetConditionText() const
{
    // Failure is reported here, so callers need only test for an empty text and must not warn
    // again. The const_cast is there because the warning box takes this form as its parent while
    // the method is const.
    QString error;
    const QString text = TOddsConditionText::GroupConditionText(m_fraBet->GetOddsText(), Conditions().Lines(), &error);
    if (text.isEmpty()) {
        TShareFunc::WarningBox(error, const_cast<TfrmFltOddFz*>(this));
    }
    return text;
}

void TfrmFltOddFz::SetConditionText(const QString& text)
{
    QString odds;
    QStringList lines;
    // The text holds odds and lines together. The odds go to the grid, and the base class receives
    // just the lines, joined by CR LF, since it knows nothing of the odds in front of them.
    TOddsConditionText::ReadGroupConditionText(text, odds, lines);
    m_fraBet->SetOddsText(odds);
    ShowFirstOddsAvg();
    TfrmSupFltBase::SetConditionText(lines.join(QStringLiteral("\r\n")));
}

QString TfrmFltOddFz::GetAssistItem() const
{
    const QString group = m_fraCheck->GetSelMask();
    // A mask without "Y" has no ticked match, so there is nothing to ask the assistant about. The
    // empty result tells btnHisFltClick() to stop.
    if (!group.contains(u'Y')) {
        TShareFunc::WarningBox(NoMatch, const_cast<TfrmFltOddFz*>(this));
        return QString();
    }
    return m_cbxFZType->currentText() + u':' + group;
}

std::unique_ptr<TFilter> TfrmFltOddFz::NewFilter() const
{
    return std::make_unique<TOddFzFilter>();
}

void TfrmFltOddFz::ConditionToControls(const QString& line)
{
    TOddsGroupLine l;
    // A line that can't be read leaves the controls untouched, so they are not left half filled.
    if (!TOddsConditionText::ReadGroupLine(line, l)) {
        return;
    }
    (l.Delete ? m_rdbDelete : m_rdbKeep)->setChecked(true);
    // An item name that the list doesn't hold keeps the current selection, while the group and the
    // bounds are still taken over.
    if (const int index = m_cbxFZType->findText(l.Item); index >= 0) {
        m_cbxFZType->setCurrentIndex(index);
    }
    m_fraCheck->SetSelMask(l.Group);
    m_edtMinVal->setText(l.Min);
    m_edtMaxVal->setText(l.Max);
}

QString TfrmFltOddFz::ControlsToCondition()
{
    TOddsGroupLine l;
    l.Delete = m_rdbDelete->isChecked();
    l.Item = m_cbxFZType->currentText();
    l.Group = m_fraCheck->GetSelMask();
    l.Min = m_edtMinVal->text();
    l.Max = m_edtMaxVal->text();
    QString error;
    // GroupLine() checks and formats in one step. An empty line means that it refused the input,
    // and the caller gets that empty line after the warning.
    const QString line = TOddsConditionText::GroupLine(l, &error);
    if (line.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        // The cursor goes to the lower bound unless the complaint was about the ticks, which the
        // bounds can't cure.
        if (error != NoMatch) {
            m_edtMinVal->setFocus();
        }
    }
    return line;
}

void TfrmFltOddFz::btnOKClick()
{
    // The text is built here just as a test: GetConditionText() has already warned when it is
    // empty, and the form then stays open for the correction.
    if (!GetConditionText().isEmpty()) {
        TfrmSupFltBase::btnOKClick();
    }
}

void TfrmFltOddFz::btnHisFltClick()
{
    const QString item = GetAssistItem();
    if (item.isEmpty()) {
        return;
    }
    TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    // Without a host the answer stays empty and takes the same exit as an answer without a range.
    const QString answer = host ? host->PickRange(windowTitle(), item, HelpContext()) : QString();
    const qsizetype tilde = answer.indexOf(u'~');
    // The test covers a missing "~" (-1) and one with nothing before it (0); both leave the bounds
    // alone. For "1.50~3.20" the "~" is at 4, so the bounds become "1.50" and "3.20".
    if (tilde < 1) {
        return;
    }
    m_edtMinVal->setText(answer.left(tilde).trimmed());
    m_edtMaxVal->setText(answer.mid(tilde + 1, 100).trimmed());
}

template <> bool EditKind<TOddFzFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltOddFz>(filter, parent);
}
