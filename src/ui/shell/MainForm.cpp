#include "ui/shell/MainForm.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/build/Chip.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "services/AppPath.h"
#include "ui/filters/TemplateEditor.h"
#include "ui/shell/LotFsChipFrame.h"

TfrmMain::TfrmMain(QWidget* parent)
    : TfrmMainBase(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    PlaceChipFrame();
}

TfrmMain::~TfrmMain() = default;

QWidget* TfrmMain::CreateChipFrame(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("scbChip"));
    scroll->setWidgetResizable(true);
    fraChip = new TfraLotFsChip(scroll);
    fraChip->setObjectName(QStringLiteral("fraChip"));
    scroll->setWidget(fraChip);
    return scroll;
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
    fraChip->Init(QString());
    fraChip->LinkBetEntry(BetEntry());
    TTemplateEditor::SetShotBound(TTemplateKind::SuperMedia, 0, 14, 6, 10, 4, 12);
    TTemplateEditor::SetShotBound(TTemplateKind::MediaCompare, -14, 14, -2, 2, -4, 4);
}

void TfrmMain::FormShow()
{
    TfrmMainBase::FormShow();
    fraChip->SetOnChange([this] {
        DllChipChanged();
    });
    DllChipChanged();
    LotteryState().ProjectChanged = false;
}

void TfrmMain::DllChipChanged()
{
    // The frame has written the bet text, the mask and the counts into the bet-entry state.
    UpdateChipParams();
    LotteryState().ProjectChanged = true;
}

void TfrmMain::UpdateChipParams()
{
    stpChip->setText(QStringLiteral("原式：") + TAChipFunc::TextSummary(BetEntry().chipText));
}

QString TfrmMain::GetCodeText()
{
    return fraChip->GetCode();
}

bool TfrmMain::SetCodeText(const QString& text)
{
    const bool ok = fraChip->SetCode(text);
    fraChip->SyncChecks();
    return ok;
}

QString TfrmMain::GetChipModeName()
{
    return m_modeName.isEmpty() ? ChipMode::BankerDrag.toString() : m_modeName;
}

QString TfrmMain::GetPrimaryBet()
{
    return fraChip->GetPrimaryBet();
}

void TfrmMain::popResultPopup()
{
    TfrmMainBase::popResultPopup();
    const int n = BetEntry().selCount;
    for (int k = 1; k <= mnuPopShrink.size(); ++k) {
        QAction* item = mnuPopShrink[k - 1];
        item->setVisible(k < n);
        item->setText(QStringLiteral("中%1保%2缩水").arg(n).arg(n - k));
    }
}

void TfrmMain::ClearChipEntry()
{
    fraChip->ClearAll();
}

void TfrmMain::SetMatchList(const QJsonValue& value)
{
    BetEntry().matchList = value.isArray() ? value.toArray() : QJsonArray();
    fraChip->LoadMatches(QJsonValue(*BetEntry().matchList));
}

QJsonValue TfrmMain::GetMatchList() const
{
    return BetEntry().matchList ? QJsonValue(*BetEntry().matchList) : QJsonValue();
}

bool TfrmMain::GetChipSettings(TChip& builder)
{
    builder.Clear();
    builder.Issue = m_issue;
    BetEntry().chipText = GetCodeText();
    builder.Compound = TAChipFuncBase::CompactToCommaText(BetEntry().chipText);
    builder.ResultFileName = CurrentResultFileName();
    builder.Extra.insert(QStringLiteral("match"), GetMatchList());
    builder.BetMode = GetChipModeName();
    builder.BetSettings = builder.BetMode == ChipMode::FullPermutation ? QString() : m_modeSettings;
    return builder.ValidateSettings(BetEntry());
}

bool TfrmMain::SetChipSettings(const TChip& builder, QString*)
{
    // An empty bet text would leave the bet of the project shown before.
    fraChip->ClearAll();
    SetCodeText(builder.Compound);
    m_issue = builder.Issue;
    BetEntry().issue = m_issue.trimmed();
    if (!BetEntry().issue.isEmpty()) {
        fraChip->RefreshTeams(BetEntry().issue);
    }
    SetMatchList(builder.Extra.value(QStringLiteral("match")));
    // Loading the list checks its matches only; the boxes follow the bet again, so the entry shows
    // the bet of the file also where the list is shorter or missing.
    fraChip->SyncChecks();
    m_modeName = builder.BetMode;
    m_modeSettings = builder.BetSettings;
    return true;
}
