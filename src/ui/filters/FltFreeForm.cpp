/*
 * Edits patterns of outcomes per match, each with an action that keeps or deletes the bets
 * matching it. Lines come from the chip frame, from a file of bets or from past draws. All three
 * sources take their action from prefix(), so the radio buttons also govern imported lines. The
 * two imports read everything first and touch the condition list only after a successful read,
 * then refresh it.
 */
#include "ui/filters/FltFreeForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "filters/kinds/FreeFilter.h"
#include "filters/shared/BetFileLines.h"
#include "filters/shared/DrawSource.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotDsChipFrame.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/FilterEditors.h"

namespace {

    using FormButtons::button;

} // namespace

template <> bool EditKind<TFreeFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltFree>(filter, parent);
}

TfrmFltFree::TfrmFltFree(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltFree"));
    setWindowTitle(QStringLiteral("定位过滤"));
    resize(780, 600);

    m_fraChip = new TfraLotDsChip(FilterPage());
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_fraChip->Init(BetEntry().issue.trimmed());
    // Follows the mask of matches chosen in the bet, the same mask the two imports hand over when
    // they turn bets or draws into patterns.
    m_fraChip->EnableByMask(BetEntry().selMask);
    ConditionLayout()->addWidget(m_fraChip);
    auto* note = new QLabel(QStringLiteral("* 号为通配符，表示任何号码均可（匹配）。"), FilterPage());
    note->setObjectName(QStringLiteral("lblWildcard"));
    ConditionLayout()->addWidget(note);

    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), FilterPage());
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), FilterPage());
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    // Delete is preset, and it is also how ConditionToControls reads a line without an action.
    m_rdbDelete->setChecked(true);
    auto* action = new QHBoxLayout;
    action->addWidget(new QLabel(QStringLiteral("[操作]"), FilterPage()));
    action->addWidget(new QLabel(QStringLiteral("匹配注"), FilterPage()));
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addStretch(1);
    ConditionLayout()->addLayout(action);

    auto* tools = new QHBoxLayout;
    auto* btnImport = button(QStringLiteral("导入文件"), "btnImport", FilterPage());
    auto* btnKj = button(QStringLiteral("开奖结果"), "btnKjResult", FilterPage());
    tools->addWidget(btnImport);
    tools->addWidget(btnKj);
    tools->addStretch(1);
    ConditionLayout()->addLayout(tools);
    ConditionLayout()->addStretch(1);
    connect(btnImport, &QPushButton::clicked, this, &TfrmFltFree::btnImportClick);
    connect(btnKj, &QPushButton::clicked, this, &TfrmFltFree::btnKjResultClick);

    InfoLabel()->setText(QStringLiteral("注：符合以上格式的投注将被滤除"));
    InfoLabel()->hide();
    SetDuplicateQuestion(true);
    HisErrButton()->show();
    ShowSimulationPage(true);
}

TfrmFltFree::~TfrmFltFree() = default;

std::unique_ptr<TFilter> TfrmFltFree::NewFilter() const
{
    return std::make_unique<TFreeFilter>();
}

QString TfrmFltFree::prefix() const
{
    // isHidden tells whether the button itself was hidden, not whether it is on screen, so the
    // action is still written before the form is first shown. Once the keep button is hidden,
    // lines carry no action at all.
    if (m_rdbKeep->isHidden()) {
        return QString();
    }
    return m_rdbKeep->isChecked() ? QStringLiteral("K|") : QStringLiteral("D|");
}

QString TfrmFltFree::ControlsToCondition()
{
    return prefix() + m_fraChip->GetCode();
}

void TfrmFltFree::ConditionToControls(const QString& line)
{
    // A pattern has 14 lists of at least one character each, so 13 characters or fewer cannot hold
    // one and the controls stay unchanged.
    if (line.size() <= 13) {
        return;
    }
    QString rest = line;
    // The action is always set from the line, and one without a prefix counts as delete. "K|"
    // followed by a pattern gives keep, and the pattern starts at index 2.
    bool keep = false;
    if (rest.size() > 1 && rest[1] == u'|') {
        keep = rest[0] == u'K' || rest[0] == u'k';
        rest = rest.mid(2);
    }
    m_rdbKeep->setChecked(keep);
    m_rdbDelete->setChecked(!keep);
    m_fraChip->SetCode(rest);
}

void TfrmFltFree::btnImportClick()
{
    const QString file =
        SelectOpenFile(QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.zsm)|*.zsm"),
                       TShareFunc::UserFolder());
    if (file.isEmpty()) {
        return;
    }
    QStringList bets;
    QString error;
    bool read = false;
    {
        // The block ends the wait cursor's life before any message box can open.
        TWaitCursor wait;
        read = TBetFileLines::Read(file, bets, &error);
    }
    if (!read) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // The question comes after the read, so a file that fails never costs the user the existing
    // list, and it is skipped when there is nothing to clear.
    if (Conditions().Count() > 0 && AskClearBeforeImport(this)) {
        Conditions().Clear();
    }
    bool skipped = false;
    Conditions().AppendLines(TFreeFilter::LinesFromBets(bets, prefix(), BetEntry().selMask, &skipped));
    RefreshList(-1);
    // The warning about skipped bets waits until the usable ones are in the list and visible.
    if (skipped) {
        TShareFunc::WarningBox(TFreeFilter::SinglesOnlyWarning(), this);
    }
}

void TfrmFltFree::btnKjResultClick()
{
    // Preset to no particular button; any answer other than Yes leaves the list alone.
    if (TShareFunc::QuestionBox(
            QStringLiteral("确实要导入全部历史开奖结果吗？"), Prompter::Yes | Prompter::No, Prompter::NoButton, this) !=
        Prompter::Yes) {
        return;
    }
    QStringList results;
    QString error;
    bool read = false;
    {
        TWaitCursor wait;
        read = DrawSource().ReadResults(TIssueRange::All(), results, &error);
    }
    if (!read) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // Past draws are added to the existing conditions without the offer to clear them that the
    // file import makes.
    Conditions().AppendLines(TFreeFilter::LinesFromDraws(results, prefix(), BetEntry().selMask));
    RefreshList(-1);
}
