#include "ui/shell/MainForm.h"

#include <QFrame>
#include <QJsonObject>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/build/Chip.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "services/AppPath.h"

TfrmMain::TfrmMain(QWidget* parent)
    : TfrmMainBase(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    PlaceChipFrame();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate(TStartupRoutine& startup)
{
    TfrmMainBase::FormCreate(startup);
    // The data-change poll is not used by this program.
    AppPath().DataChangePoll().store(false);
}

QWidget* TfrmMain::CreateChipFrame(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("fraChip"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    frame->setPalette(palette);
    return frame;
}

QString TfrmMain::GetCodeText()
{
    return m_codeText;
}

bool TfrmMain::SetCodeText(const QString& text)
{
    m_codeText = text.contains(u',') ? TAChipFuncBase::CommaToCompactText(text) : text;
    return true;
}

QString TfrmMain::GetChipModeName()
{
    return m_modeName.isEmpty() ? QStringLiteral("普通胆拖") : m_modeName;
}

void TfrmMain::ClearChipEntry()
{
    m_codeText.clear();
    BetEntry().chipText.clear();
}

bool TfrmMain::GetChipSettings(TChip& builder)
{
    builder.Clear();
    builder.Issue = m_issue;
    BetEntry().chipText = GetCodeText();
    builder.Compound = TAChipFuncBase::CompactToCommaText(BetEntry().chipText);
    builder.ResultFileName = CurrentResultFileName();
    builder.Extra.insert(QStringLiteral("match"), m_matchList);
    builder.BetMode = GetChipModeName();
    builder.BetSettings = builder.BetMode == ChipMode::FullPermutation ? QString() : m_modeSettings;
    return builder.ValidateSettings(BetEntry());
}

bool TfrmMain::SetChipSettings(const TChip& builder, QString*)
{
    SetCodeText(builder.Compound);
    BetEntry().chipText = m_codeText;
    m_issue = builder.Issue;
    BetEntry().issue = m_issue.trimmed();
    m_matchList = builder.Extra.value(QStringLiteral("match"));
    m_modeName = builder.BetMode;
    m_modeSettings = builder.BetSettings;
    return true;
}
