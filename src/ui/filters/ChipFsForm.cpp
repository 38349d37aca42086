/*
 * Lets the user put together a bet in an embedded chip frame and hands it back as text. Execute
 * builds the dialog, loads the starting bet, runs it modally and reads the frame's text after OK.
 * While the dialog is open, two buttons can replace the bet with one picked in another window. The
 * frame alone holds the bet, so the starting text, both pickers and the result go through its
 * SetCode and GetCode.
 */
#include "ui/filters/ChipFsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotFsChipFrame.h"
#include "ui/common/MTTZForm.h"
#include "ui/common/PLTZForm.h"

namespace {

    constexpr int ChipFsHelpContext = 326;

    using FormButtons::button;

} // namespace

TfrmChipFs::TfrmChipFs(QWidget* parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmChipFs"));
    setWindowTitle(QStringLiteral("投注复式"));

    auto* layout = new QVBoxLayout(this);
    m_fraChip = new TfraLotFsChip(this);
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_fraChip->Init(BetEntry().issue.trimmed());
    m_lblInfo = new QLabel(QStringLiteral("您选择了 0 个号码，共 0 注"), this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_fraChip->LinkLabel(m_lblInfo);
    layout->addWidget(m_fraChip, 1);
    layout->addWidget(m_lblInfo);

    auto* buttons = new QHBoxLayout;
    auto* btnOdds = button(QStringLiteral("赔率回填"), "btnOddsFill", this);
    auto* btnMedia = button(QStringLiteral("媒体回填"), "btnMediaFill", this);
    auto* btnOK = button(QStringLiteral("确定"), "btnOK", this);
    btnOK->setDefault(true);
    auto* btnCancel = button(QStringLiteral("取消"), "btnCancel", this);
    auto* btnHelp = button(QStringLiteral("帮助"), "btnHelp", this);
    buttons->addWidget(btnOdds);
    buttons->addWidget(btnMedia);
    buttons->addStretch(1);
    for (QPushButton* b : {btnOK, btnCancel, btnHelp}) {
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(btnOdds, &QPushButton::clicked, this, &TfrmChipFs::btnOddsFillClick);
    connect(btnMedia, &QPushButton::clicked, this, &TfrmChipFs::btnMediaFillClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The help file name is read at the moment of the click, so a later change of the lottery
    // state is taken up.
    connect(btnHelp, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, ChipFsHelpContext);
    });
}

TfrmChipFs::~TfrmChipFs() = default;

std::optional<QString> TfrmChipFs::Execute(const QString& initial, QWidget* parent)
{
    TfrmChipFs form(parent);
    if (!initial.isEmpty()) {
        // The constructor has already run Init for the current issue, so the starting bet goes
        // into a prepared frame.
        form.m_fraChip->SetCode(initial);
    }
    if (form.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The form lives on the stack, so the text must be taken here, before the frame is destroyed
    // with it.
    return form.m_fraChip->GetCode();
}

void TfrmChipFs::btnOddsFillClick()
{
    const QString bet = TfrmPLTZ::PickBet(this);
    // An empty answer must not reach SetCode, or a cancelled pick would replace the bet already
    // entered.
    if (!bet.isEmpty()) {
        m_fraChip->SetCode(bet);
    }
}

void TfrmChipFs::btnMediaFillClick()
{
    const QString bet = TfrmMTTZ::PickBet(this);
    if (!bet.isEmpty()) {
        m_fraChip->SetCode(bet);
    }
}
