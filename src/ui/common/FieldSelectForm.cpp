/*
 * Lets the user choose matches and hands the choice out as a mask, together with a flag for
 * filling up the rest. The check frame holds the selection; the two quick-pick buttons write a
 * mask into it and GetMask reads it back. OK and Cancel only end the dialog, so the caller has to
 * look at the dialog's result before using the mask.
 */
#include "ui/common/FieldSelectForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/MatchMaskPick.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotCodeCheckFrame.h"

namespace {

    using FormButtons::button;

} // namespace

TfrmFieldSelect::TfrmFieldSelect(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFieldSelect"));
    setWindowTitle(QStringLiteral("场次选择"));

    auto* caption = new QLabel(QStringLiteral("选择要输出的场次："), this);
    m_fraCodeCheck = new TfraLotCodeCheck(this);
    m_fraCodeCheck->setObjectName(QStringLiteral("fraCodeCheck"));
    m_chkAutoFill = new QCheckBox(QStringLiteral("未选择场次以 # 号补齐"), this);
    m_chkAutoFill->setObjectName(QStringLiteral("chkAutoFill"));
    m_chkAutoFill->setChecked(true);

    auto* ok = button(QStringLiteral("确 定"), "btnOk", this);
    ok->setDefault(true);
    auto* cancel = button(QStringLiteral("取 消"), "btnCancel", this);
    auto* help = button(QStringLiteral("帮 助"), "btnHelp", this);
    auto* first9 = button(QStringLiteral("江西9场"), "btnFirst9", this);
    auto* rand9 = button(QStringLiteral("机选9场"), "btnRand9", this);
    auto* buttons = new QGridLayout;
    buttons->addWidget(first9, 0, 0);
    buttons->addWidget(rand9, 0, 1);
    // The empty column 2 takes the spare width, which keeps the quick picks at the left and the
    // other three buttons at the right.
    buttons->setColumnStretch(2, 1);
    buttons->addWidget(ok, 0, 3);
    buttons->addWidget(cancel, 0, 4);
    buttons->addWidget(help, 0, 5);

    auto* root = new QVBoxLayout(this);
    root->addWidget(caption);
    root->addWidget(m_fraCodeCheck);
    root->addWidget(m_chkAutoFill);
    root->addLayout(buttons);
    // The dialog follows its layout's size hint and cannot be resized by the user.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, 3095);
    });
    // The quick picks leave the dialog open, so the user can still alter the matches before
    // confirming.
    connect(first9, &QPushButton::clicked, this, [this] {
        m_fraCodeCheck->SetSelMask(TMatchMaskPick::First9());
    });
    connect(rand9, &QPushButton::clicked, this, &TfrmFieldSelect::btnRand9Click);

    // The issue is read once, at construction; the dialog does not call Init again if
    // BetEntry().issue changes later.
    m_fraCodeCheck->Init(BetEntry().issue);
}

TfrmFieldSelect::~TfrmFieldSelect() = default;

// Read from the frame at the time of the call, so the dialog object must still exist when the
// caller asks.
QString TfrmFieldSelect::GetMask() const
{
    return m_fraCodeCheck->GetSelMask();
}

bool TfrmFieldSelect::AutoFill() const
{
    return m_chkAutoFill->isChecked();
}

void TfrmFieldSelect::btnRand9Click()
{
    // The global generator is seeded by the system at start.
    m_fraCodeCheck->SetSelMask(TMatchMaskPick::Random9(*QRandomGenerator::global()));
}
