/*
 * Builds a fixed-size dialog around one chip frame, with OK, cancel and help buttons. The frame
 * holds the entered code; SetCode, GetCode and LimitToBet pass straight to it. The OK button
 * closes the dialog only when CheckInput agrees, and clears m_cancelled on the way out.
 */
#include "ui/common/ChipEditBaseForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/LotCodeChipFrame.h"

TfrmChipEditBase::TfrmChipEditBase(QWidget* parent)
    : TfrmFileBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmChipEditBase"));
    setWindowTitle(QStringLiteral("投注复式编辑"));
    // This copy does not follow later changes of the bet entry.
    m_issue = BetEntry().issue;

    m_grpChip = new QGroupBox(QStringLiteral("投注结果(&C)"), this);
    m_grpChip->setObjectName(QStringLiteral("grpChip"));
    m_chipLayout = new QVBoxLayout(m_grpChip);
    m_fraChip = new TfraLotCodeChip(m_grpChip);
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_chipLayout->addWidget(m_fraChip);

    m_bodyLayout = new QHBoxLayout;
    m_bodyLayout->addWidget(m_grpChip);

    m_btnOK = new QPushButton(QStringLiteral("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    // Without this, a focused cancel button would become the default, and Enter would cancel
    // instead of confirming.
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(QStringLiteral("帮助"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setAutoDefault(false);
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->addStretch(1);
    m_buttonLayout->addWidget(m_btnOK);
    m_buttonLayout->addWidget(cancel);
    m_buttonLayout->addWidget(help);

    auto* root = new QVBoxLayout(this);
    root->addLayout(m_bodyLayout);
    root->addLayout(m_buttonLayout);
    // The dialog follows the layout's size hint and the user cannot resize it, so widgets added to
    // the layouts enlarge it.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnOK, &QPushButton::clicked, this, [this] {
        btnOKClick();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TfrmChipEditBase::btnHelpClick);

    m_fraChip->Init(m_issue);
}

TfrmChipEditBase::~TfrmChipEditBase() = default;

bool TfrmChipEditBase::CheckInput()
{
    // A "#" in the code is refused only while m_requireComplete is set; with it off, even an empty
    // entry passes.
    return !(m_requireComplete && GetCode().contains(u'#'));
}

bool TfrmChipEditBase::SetCode(const QString& text)
{
    return m_fraChip->SetCode(text);
}

QString TfrmChipEditBase::GetCode() const
{
    return m_fraChip->GetCode();
}

void TfrmChipEditBase::LimitToBet(const QString& bet, bool flag)
{
    m_fraChip->LimitToBet(bet, flag);
}

void TfrmChipEditBase::btnOKClick()
{
    if (!CheckInput()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请输入一个完整的单式或复式投注！"), this);
        // The dialog stays open with the entry intact and m_cancelled unchanged.
        return;
    }
    // Cleared before accept, so the flag is already right when the modal call returns.
    m_cancelled = false;
    accept();
}

void TfrmChipEditBase::btnHelpClick()
{
    TShareFunc::ShowHelp(LotteryState().HelpFile, m_helpContext);
}
