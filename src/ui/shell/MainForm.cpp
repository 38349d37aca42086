/*
 * Joins the issue panel, the bet entry and the bet-mode pages into one window and ties them to the
 * menu commands, the project data and the result list. A change in the bet entry is written to the
 * shared bet-entry state first; DllChipChanged then refreshes the summary and the mode pages from
 * that state and marks the project as changed. GetChipSettings and SetChipSettings carry the same
 * entry into and out of a TChip. The conversions that rewrite the result list in place take an
 * undo snapshot beforehand and show page 1 again afterwards.
 */
#include "ui/shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/MediaFunc.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"
#include "engine/builder/Chip.h"
#include "engine/builder/ChipModeSettings.h"
#include "engine/builder/ResultConvert.h"
#include "engine/builder/ResultMenuCaptions.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/OddsProvider.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultExport.h"
#include "engine/stream/UnDoList.h"
#include "services/AppPath.h"
#include "services/DrawResultUpdate.h"
#include "services/IssueChoice.h"
#include "services/QmDialogs.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/analysis/MTStatForm.h"
#include "ui/analysis/PLStatForm.h"
#include "ui/common/FieldSelectForm.h"
#include "ui/common/InputForm.h"
#include "ui/common/LotFsChipFrame.h"
#include "ui/common/MTTZForm.h"
#include "ui/common/PLTZForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowOpeners.h"
#include "ui/filters/FZDJForm.h"
#include "ui/filters/FZDTForm.h"
#include "ui/filters/TemplateEditor.h"
#include "ui/services/UpdateForm.h"
#include "ui/shell/ChipModePages.h"
#include "ui/shell/IssuePanel.h"
#include "ui/shell/TeamMapForm.h"

namespace {

    // Shared by both text exports, which also pass "txt" as the default extension.
    const QString TextFileFilter = QStringLiteral("投注结果文件(*.txt)|*.txt");

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : TfrmMainBase(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Has to come first: it leads to CreateChipFrame, which makes the panels used below. The base
    // constructor could not do this, because a virtual call there does not reach this class.
    PlaceChipFrame();
    pageChipMode->LinkModeLabel(lblChipMod);
    // The pages know nothing of these dialogs: they hand over the current text of the mode and get
    // the edited text back.
    pageChipMode->SetGroupEditor(TChipModeSettings::rdbFZDT, [this](const QString& text) {
        return TfrmFZDTSet::Execute(text, this);
    });
    pageChipMode->SetGroupEditor(TChipModeSettings::rdbFZDJ, [this](const QString& text) {
        return TfrmFZDJSet::Execute(text, this);
    });
    // A changed bet mode alters the project but not the bet, so only the flag is set and the bet
    // summary stays as it is.
    connect(pageChipMode, &TChipModePages::Changed, this, [] {
        LotteryState().ProjectChanged = true;
    });
    connect(pnlIssue, &TIssuePanel::IssueChanged, this, [this](const QString& issue) {
        fraChip->RefreshTeams(issue);
    });
    connect(pnlIssue, &TIssuePanel::MatchesChosen, this, [this](const QJsonArray& matches) {
        SetMatchList(matches);
    });
    bindMainCommands();
    // The editors of the filter folder open the media statistics by name.
    RegisterAnalysisWindows(TWindowOpeners::install(AppContext::current()));
}

TfrmMain::~TfrmMain() = default;

// Builds the column from top to bottom and fills pnlIssue, fraChip and pageChipMode, which the
// rest of the class uses without null checks.
QWidget* TfrmMain::CreateChipFrame(QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("pnlChipColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    pnlIssue = new TIssuePanel(column);
    layout->addWidget(pnlIssue);
    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("scbChip"));
    // Lets the entry frame follow the size of the scroll area instead of keeping its own.
    scroll->setWidgetResizable(true);
    fraChip = new TfraLotFsChip(scroll);
    fraChip->setObjectName(QStringLiteral("fraChip"));
    scroll->setWidget(fraChip);
    // The stretch of 1 gives spare height to the bet entry; the panels above and below keep
    // theirs.
    layout->addWidget(scroll, 1);
    pageChipMode = new TChipModePages(column);
    layout->addWidget(pageChipMode);
    return column;
}

// Nothing is returned: the callers open their back-fill window whatever the answer was.
void TfrmMain::offerDataUpdate(bool missing, const QString& what)
{
    // Without a data host there is nothing to offer; the back-fill windows take data by hand as well.
    if (!missing || TServerConfig::DataHost().isEmpty()) {
        return;
    }
    if (TShareFunc::QuestionBox(QStringLiteral("本期%1数据为空，要立即下载赔率及媒体数据吗？").arg(what),
                                Prompter::Yes | Prompter::No,
                                Prompter::Yes,
                                this) == Prompter::Yes) {
        TfrmUpdate::Execute(this);
    }
}

void TfrmMain::takeBackfilledBet(const QString& bet)
{
    // An empty bet means that none was picked, so the present entry and the changed flag stay as
    // they are.
    if (bet.isEmpty()) {
        return;
    }
    SetCodeText(bet);
    LotteryState().ProjectChanged = true;
}

void TfrmMain::actCodeInputExecute()
{
    TfrmInput input(this);
    input.setWindowTitle(QStringLiteral("输入投注"));
    input.SetBetText(GetCodeText());
    // The same dialog object is shown again after a warning, so the player corrects the text typed
    // before instead of starting over. The loop ends only on cancel or on a text that fits.
    for (;;) {
        input.exec();
        if (input.Cancelled()) {
            return;
        }
        const QString text = input.GetBetText();
        // The entry has 14 matches: what lies beyond them would be dropped without a word, so the
        // text goes back to the player. (An outcome written twice for one match counts once.)
        const qsizetype groups = TAChipFunc::CompactToCommaText(text).split(u',').size();
        // Groups are the parts between commas: 14 parts pass, while 15 bring the warning with both
        // numbers and another round.
        if (groups <= CurLotDef::MatchCount) {
            SetCodeText(text);
            return;
        }
        TShareFunc::WarningBox(QStringLiteral("对不起，您输入了 %1 场的投注，最多只能输入 %2 场，请检查后重新输入！")
                                   .arg(groups)
                                   .arg(CurLotDef::MatchCount),
                               this);
    }
}

void TfrmMain::bindMainCommands()
{
    // The handlers this window adds to the command table's commands.
    const std::pair<const char*, CommandHandler> handlers[] = {
        {"actDataDownloadIssue",
         [this](QAction*) {
             actDataDownloadIssueExecute();
         }},
        {"actDataSmartUpdate",
         [this](QAction*) {
             // The update window opens only if the host check succeeds.
             if (TServerConfig::CheckHost(TServerConfig::DataHostKey(), true)) {
                 TfrmUpdate::Execute(this);
             }
         }},
        {"actCodeSelectAll",
         [this](QAction*) {
             fraChip->SelectAll();
         }},
        {"actCodeClearAll",
         [this](QAction*) {
             fraChip->ClearAll();
         }},
        {"actCodeRandom",
         [this](QAction*) {
             fraChip->RandomSelect();
         }},
        {"actCodeSmart",
         [this](QAction*) {
             fraChip->SmartSelect();
         }},
        {"actCodeInput",
         [this](QAction*) {
             actCodeInputExecute();
         }},
        {"actMediaChip",
         [this](QAction*) {
             const QString issue = BetEntry().issue.trimmed();
             // With no issue chosen there is nothing to look up, so the offer is skipped.
             // Otherwise blank recommendations for the issue count as missing.
             offerDataUpdate(!issue.isEmpty() && TMediaFunc::GetIssueCommends(issue).trimmed().isEmpty(),
                             QStringLiteral("媒体推荐"));
             // Runs after the offer, so that data just downloaded is already there when the window
             // opens.
             takeBackfilledBet(TfrmMTTZ::PickBet(this));
         }},
        {"actBetChip",
         [this](QAction*) {
             const TOddsProvider* provider = OddsProvider();
             // The provider may be null; it is tested before its odds are read, and without one no
             // update is offered.
             offerDataUpdate(!BetEntry().issue.trimmed().isEmpty() && provider && provider->CurrentIssueOdds().Empty,
                             QStringLiteral("胜负赔率"));
             takeBackfilledBet(TfrmPLTZ::PickBet(this));
         }},
        {"actResultSpecShotFlt",
         [this](QAction*) {
             mnuPopValidate28Click();
         }},
        {"actRunDllFunc",
         [this](QAction* sender) {
             actRunDllFuncExecute(sender);
         }},
        {"mnuMediaStat",
         [this](QAction*) {
             TfrmMTStat::Execute(this);
         }},
        {"mnuOddStat",
         [this](QAction*) {
             TfrmPLStat::Execute(this);
         }},
        {"mnuTeamInfo",
         [this](QAction*) {
             TfrmTeamMap::Execute(this);
         }},
        {"mnuDataRefreshIssue",
         [this](QAction*) {
             pnlIssue->FillIssues();
         }},
        {"mnuItem1",
         [this](QAction*) {
             mnuItem1Click();
         }},
        {"mnuItem2",
         [this](QAction*) {
             mnuItem2Click();
         }},
        {"l1",
         [this](QAction*) {
             l1Click();
         }},
    };
    // The names must match the command table exactly, as they are the only link between a handler
    // and its menu entry.
    for (const auto& [name, handler] : handlers) {
        BindCommand(QString::fromLatin1(name), handler);
    }
    // The actions are looked up once and kept, since popResultPopup rewrites the captions of
    // mnuItem1 and mnuPopValidate28 each time the menu opens.
    mnuItem1 = Command(QStringLiteral("mnuItem1"));
    mnuItem2 = Command(QStringLiteral("mnuItem2"));
    mnuPopValidate28 = Command(QStringLiteral("mnuPopValidate28"));
    BuildConvertMenu(CommandMenu(QStringLiteral("mnuAutoConvert")));
}

void TfrmMain::BuildConvertMenu(QMenu* menu)
{
    // Counts down, so the largest number stands at the top. In mnuAutoConvert the item for a count
    // therefore sits at index AutoConvertMax - count, not at count - 1.
    for (int count = TResultMenuCaptions::AutoConvertMax; count >= 1; --count) {
        QAction* item = menu->addAction(TResultMenuCaptions::AutoConvertItem(count));
        item->setObjectName(QStringLiteral("mnuAutoConvert%1").arg(count));
        item->setData(count);
        // The count is captured by value, because the loop variable is gone by the time the item
        // is clicked.
        connect(item, &QAction::triggered, this, [this, count] {
            N9Click(count);
        });
        mnuAutoConvert.append(item);
    }
}

// The status tip serves as the plug-in's file name, so changing that text changes which file is
// loaded. An empty one does nothing.
void TfrmMain::actRunDllFuncExecute(const QAction* sender)
{
    const QString hint = sender->statusTip();
    if (!hint.isEmpty()) {
        RunDllFunc(TShareFunc::GetAppFile(hint));
    }
}

void TfrmMain::FormCreate(TStartupRoutine& startup)
{
    TfrmMainBase::FormCreate(startup);
    // The data-change poll is not used by this program.
    AppPath().DataChangePoll().store(false);
}

void TfrmMain::InitPanels()
{
    TfrmMainBase::InitPanels();
    // The frame is initialised and linked to the bet-entry state before the issues are filled in:
    // an IssueChanged signal from the panel goes straight to the frame's RefreshTeams.
    fraChip->Init(QString());
    fraChip->LinkBetEntry(BetEntry());
    pnlIssue->FillIssues();
    TTemplateEditor::SetShotBound(TTemplateKind::SuperMedia, 0, 14, 6, 10, 4, 12);
    TTemplateEditor::SetShotBound(TTemplateKind::MediaCompare, -14, 14, -2, 2, -4, 4);
}

void TfrmMain::FormShow()
{
    TfrmMainBase::FormShow();
    // The callback is set only now, so changes made while the panels were being set up did not
    // reach DllChipChanged; the direct call below catches up on them.
    fraChip->SetOnChange([this] {
        DllChipChanged();
    });
    DllChipChanged();
    pnlIssue->IssueCombo()->setFocus();
    // Has to come last: DllChipChanged has just set the flag, and a newly opened window would
    // otherwise count as having unsaved changes.
    LotteryState().ProjectChanged = false;
}

void TfrmMain::AfterTimerStep()
{
    // Over another dialog the tip would hide what the player is doing there: it waits for a tick
    // when no other window is modal.
    if (QApplication::activeModalWidget()) {
        return;
    }
    ShowTip(TIssueChoice::TimerTipText());
}

void TfrmMain::DllChipChanged()
{
    // The frame has written the bet text, the mask and the counts into the bet-entry state.
    UpdateChipParams();
    LotteryState().ProjectChanged = true;
}

// Reads only the bet-entry state, not the frame, so the state has to be up to date before the
// call.
void TfrmMain::UpdateChipParams()
{
    stpChip->setText(QStringLiteral("原式：") + TAChipFunc::EntrySummary(BetEntry().chipText));
    pageChipMode->SetMatchCount(BetEntry().selCount);
}

QString TfrmMain::GetCodeText()
{
    return fraChip->GetCode();
}

bool TfrmMain::SetCodeText(const QString& text)
{
    // The check boxes are synchronised even when the text was refused, so they show what the frame
    // really holds. The caller learns of the refusal from the return value.
    const bool ok = fraChip->SetCode(text);
    fraChip->SyncChecks();
    return ok;
}

QString TfrmMain::GetChipModeName()
{
    return pageChipMode->GetChipModeName();
}

QString TfrmMain::GetPrimaryBet()
{
    return fraChip->GetPrimaryBet();
}

void TfrmMain::popResultPopup()
{
    // The base class prepares the menu first; the captions that depend on the match count are then
    // set over it.
    TfrmMainBase::popResultPopup();
    const int n = BetEntry().selCount;
    // The captions count from 1 and the list from 0: k = 1 belongs to mnuPopShrink[0]. Hidden
    // items get their text as well, so it is right when they show up again.
    for (int k = 1; k <= mnuPopShrink.size(); ++k) {
        QAction* item = mnuPopShrink[k - 1];
        item->setVisible(TResultMenuCaptions::ShrinkItemVisible(k, n));
        item->setText(TResultMenuCaptions::ShrinkItem(k, n));
    }
    for (int k = 1; k <= mnuPopFreeShrink.size(); ++k) {
        mnuPopFreeShrink[k - 1]->setText(TResultMenuCaptions::FreeShrinkItem(k));
    }
    mnuItem1->setText(TResultMenuCaptions::ConvertItem(n));
    mnuPopValidate28->setText(TResultMenuCaptions::ValidateItem(n));
}

void TfrmMain::ClearChipEntry()
{
    fraChip->ClearAll();
}

void TfrmMain::SetMatchList(const QJsonValue& value)
{
    // Anything but an array, including a missing value, is stored as an empty list. The optional
    // is thus set from here on, and l1Click leaves an empty list to CheckMatchList instead of
    // reporting it as unset.
    BetEntry().matchList = value.isArray() ? value.toArray() : QJsonArray();
    fraChip->LoadMatches(QJsonValue(*BetEntry().matchList));
}

QJsonValue TfrmMain::GetMatchList() const
{
    // Gives a JSON null while no list has been set, which differs from an empty array.
    return BetEntry().matchList ? QJsonValue(*BetEntry().matchList) : QJsonValue();
}

// Fills the builder from the window and returns whether the settings are valid. The builder is
// filled in either case, so callers have to go by the result.
bool TfrmMain::GetChipSettings(TChip& builder)
{
    // The builder may have been used before; clearing it keeps old values out of the new settings.
    builder.Clear();
    builder.Issue = pnlIssue->CurrentIssue();
    // The state takes the frame's present text first, because both the compound text and the
    // validation below are based on it.
    BetEntry().chipText = GetCodeText();
    builder.Compound = TAChipFuncBase::CompactToCommaText(BetEntry().chipText);
    builder.ResultFileName = CurrentResultFileName();
    builder.Extra.insert(QStringLiteral("match"), GetMatchList());
    pageChipMode->Settings().WriteTo(builder);
    return builder.ValidateSettings(BetEntry());
}

// Restores a project into the window. An unknown bet mode brings a warning but does not fail the
// load: bet, issue and matches are kept and the result is still true.
bool TfrmMain::SetChipSettings(const TChip& builder, QString*)
{
    // An empty bet text would leave the bet of the project shown before.
    fraChip->ClearAll();
    SetCodeText(builder.Compound);
    const QString issue = builder.Issue.trimmed();
    // An issue that is not in the local database stays the project's issue, so that saving the
    // project again keeps it.
    QComboBox* combo = pnlIssue->IssueCombo();
    if (!issue.isEmpty() && combo->findText(issue) < 0) {
        // Inserting into an empty combo box selects the new item and sends signals; they are held
        // back so that the issue changes only once, through SelectIssue below.
        const QSignalBlocker blocker(combo);
        combo->insertItem(0, issue);
    }
    // Comes before the match list is set: if the panel answers with MatchesChosen, its matches go
    // in first and the list of the file then replaces them.
    pnlIssue->SelectIssue(issue);
    SetMatchList(builder.Extra.value(QStringLiteral("match")));
    // Loading the list checks its matches only; the boxes follow the bet again, so the entry shows
    // the bet of the file also where the list is shorter or missing.
    fraChip->SyncChecks();
    if (!pageChipMode->SetMode(builder.BetMode, builder.BetSettings)) {
        TShareFunc::WarningBox(TChipModeSettings::UnknownModeText(builder.BetMode), this);
    }
    return true;
}

// ---- the result-menu entries of this window

void TfrmMain::N9Click(int count)
{
    TChipStream* list = CurrentResultStream();
    if (!list || list->TotalBets() <= 0) {
        return;
    }
    // ToMatchCount changes the list in place, so the old bets have to be saved before it runs.
    setUnDoEnabled(UnDoList().Backup());
    QString error;
    if (!TResultConvert::ToMatchCount(*list, count, &error) && !error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
    }
    // Shown after a failure as well, so the grid matches whatever the list now holds.
    ShowResultPage(CurrentResultFileName(), 1, true);
}

void TfrmMain::mnuItem2Click()
{
    TChipStream* list = CurrentResultStream();
    if (!list || list->TotalBets() <= 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，当前投注结果为空，请先进行投注操作！"), this);
        return;
    }
    // The export works on single bets. Unlike splitForTool, the split here is done directly in the
    // current list, so the snapshot is taken before it.
    if (list->CompoundCount() > 0) {
        if (TShareFunc::QuestionBox(QStringLiteral("执行该操作前需要执行分解复式操作，继续吗？"),
                                    Prompter::Yes | Prompter::No,
                                    Prompter::Yes,
                                    this) != Prompter::Yes) {
            return;
        }
        // Declared outside the block so that the wait cursor is gone before any message box
        // appears.
        bool split = false;
        {
            TWaitCursor wait;
            setUnDoEnabled(UnDoList().Backup());
            split = list->ExpandCompounds();
        }
        // The page is refreshed before the error check, as a failed split may have touched the
        // list too.
        ShowResultPage(CurrentResultFileName(), 1, true);
        if (!split) {
            TShareFunc::WarningBox(list->ErrorString(), this);
            return;
        }
    }
    TfrmFieldSelect select(this);
    // Cancelling here or in the file dialog writes no file but does not reverse the split; undo is
    // the way back to the compounds.
    if (select.exec() != QDialog::Accepted) {
        return;
    }
    const QString file = SelectSaveFile(
        TextFileFilter, defaultChipDir(), QStringLiteral("N-") + BetEntry().issue, QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    bool saved = false;
    QString error;
    {
        TWaitCursor wait;
        // Receives the chosen matches as a mask together with the dialog's fill option; on failure
        // the reason comes back in error and is added to the message.
        saved = TResultConvert::ExportMatches(*list, select.GetMask(), select.AutoFill(), file, &error);
    }
    if (saved) {
        TShareFunc::InfoBox(QStringLiteral("投注结果保存成功！\r\n") + file, this);
    } else {
        TShareFunc::WarningBox(QStringLiteral("对不起，投注结果保存失败！\r\n") + error, this);
    }
}

// Writes the results as text for the slip printer. Everything that can rule the export out is
// checked before a file name is asked for.
void TfrmMain::l1Click()
{
    const std::optional<QJsonArray>& matches = BetEntry().matchList;
    if (!matches) {
        TShareFunc::InfoBox(QStringLiteral("当前对阵信息有误，请重新选择对阵信息。"), this);
        return;
    }
    TChipStream* list = CurrentResultStream();
    if (!list || !list->HasBets(true)) {
        return;
    }
    QString error;
    // The bets have to fit the match list, since CodeLines below combines the two.
    if (!TResultExport::CheckMatchList(*list, *matches, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // The lines are text: a ".zsf" name would hold no bet file.
    const QString name = CurLotInfo().LotName + BetEntry().issue + QStringLiteral("投注结果_投注单打印格式");
    const QString file = SelectSaveFile(TextFileFilter, defaultChipDir(), name, QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    bool saved = false;
    {
        TWaitCursor wait;
        // Here error takes the reason of a failed save; the earlier check passed, so its text is
        // not needed any more.
        saved = TShareFunc::SaveTextFile(file, TResultExport::CodeLines(*list, *matches), &error);
    }
    if (!saved) {
        TShareFunc::WarningBox(QStringLiteral("对不起，投注结果保存失败！\r\n") + error, this);
        return;
    }
    ShowFileSaveOk(file);
}

void TfrmMain::actDataDownloadIssueExecute()
{
    // Also reached through the base window: AskDataUpdate triggers the action
    // actDataDownloadIssue, which is bound to this handler.
    TDrawResultUpdate::Execute();
}
