/*
 * Wraps one match-check frame in a fixed-size dialog and exchanges the ticked matches with its
 * caller as a mask string. The frame holds the only copy of the choice: GetMask and SetMask pass
 * straight through to it. Nothing is written back to the bet entry on OK, so the caller reads
 * GetMask after the dialog is accepted.
 */
#include "ui/common/FsKeepSetForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/LotCodeCheckFrame.h"

TfrmFsKeepSet::TfrmFsKeepSet(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFsKeepSet"));
    setWindowTitle(QStringLiteral("复式胆注选择"));

    m_fraCheck = new TfraLotCodeCheck(this);
    m_fraCheck->setObjectName(QStringLiteral("fraCheck"));
    m_fraCheck->HeadLabel()->setText(QStringLiteral("[胆注选择]"));

    auto* ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    // "取 消" and "帮 助" give up auto-default below, so Enter confirms even while one of them has the
    // focus.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(QStringLiteral("帮 助"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* root = new QVBoxLayout(this);
    root->addWidget(m_fraCheck);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, 3095);
    });

    // The issue and the mask are read once, at construction. A caller's SetMask therefore comes
    // after the boxes were enabled, and a later change of the bet entry does not reach an open
    // dialog.
    m_fraCheck->Init(BetEntry().issue);
    m_fraCheck->EnableByMask(BetEntry().selMask);
}

TfrmFsKeepSet::~TfrmFsKeepSet() = default;

QString TfrmFsKeepSet::GetMask() const
{
    return m_fraCheck->GetSelMask();
}

void TfrmFsKeepSet::SetMask(const QString& mask)
{
    m_fraCheck->SetSelMask(mask);
}
