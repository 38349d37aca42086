#include "ui/common/MtChipEditForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/LotteryData.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "ui/common/LotCodeChipFrame.h"

TfrmMtChipEdit::TfrmMtChipEdit(QWidget* parent)
    : TfrmChipEditBase(parent)
{
    setObjectName(QStringLiteral("frmMtChipEdit"));
    setWindowTitle(QStringLiteral("媒体投注编辑"));
    SetHelpContext(322);
    SetRequireComplete(false);

    m_lblInfo = new QLabel(QStringLiteral("您选择了 0 个号码，共 0 注"), ChipGroup());
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setTextFormat(Qt::PlainText);
    ChipLayout()->insertWidget(0, m_lblInfo);
    Frame()->LinkLabel(m_lblInfo);

    auto* pnlMT = new QWidget(this);
    pnlMT->setObjectName(QStringLiteral("pnlMT"));
    auto* row = new QHBoxLayout(pnlMT);
    row->setContentsMargins(0, 0, 0, 0);
    m_cbxMTName = new QComboBox(pnlMT);
    m_cbxMTName->setObjectName(QStringLiteral("cbxMTName"));
    m_cbxMTName->setEditable(true);
    m_cbxMTName->setInsertPolicy(QComboBox::NoInsert);
    m_cbxMTName->addItems({QStringLiteral("彩民周刊"),
                           QStringLiteral("足彩310"),
                           QStringLiteral("足彩金手指"),
                           QStringLiteral("北京晚报"),
                           QStringLiteral("球报球经"),
                           QStringLiteral("体坛导报"),
                           QStringLiteral("中国体彩网"),
                           QStringLiteral("体育时报"),
                           QStringLiteral("羊城体育")});
    m_chkAutoCount = new QCheckBox(QStringLiteral("自动添加注数"), pnlMT);
    m_chkAutoCount->setObjectName(QStringLiteral("chkAutoCount"));
    m_chkAutoCount->setChecked(true);
    row->addWidget(new QLabel(QStringLiteral("媒体名称："), pnlMT));
    row->addWidget(m_cbxMTName, 1);
    row->addWidget(m_chkAutoCount);
    ChipLayout()->insertWidget(1, pnlMT);
}

TfrmMtChipEdit::~TfrmMtChipEdit() = default;

bool TfrmMtChipEdit::SetCode(const QString& text)
{
    const bool complete = TfrmChipEditBase::SetCode(text);
    m_lblInfo->setText(TAChipFunc::TextSummary(text));
    return complete;
}

void TfrmMtChipEdit::RefreshTeams(const QString& issue)
{
    Frame()->RefreshTeams(issue);
}

QString TfrmMtChipEdit::MediaName() const
{
    return m_cbxMTName->currentText().trimmed();
}

void TfrmMtChipEdit::SetMediaName(const QString& name, bool locked)
{
    m_cbxMTName->setCurrentText(name);
    m_cbxMTName->setEnabled(!locked);
    m_chkAutoCount->setEnabled(!locked);
}

bool TfrmMtChipEdit::AutoCount() const
{
    return m_chkAutoCount->isChecked();
}

void TfrmMtChipEdit::btnOKClick()
{
    if (m_cbxMTName->isEnabled() && MediaName().isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请输入媒体名称！"), this);
        m_cbxMTName->setFocus();
        return;
    }
    // The check the tip meets when it is stored: a tip of no outcome at all recommends nothing.
    const QString refusal = TLotteryData::CheckMediaBet(GetCode());
    if (!refusal.isEmpty()) {
        TShareFunc::WarningBox(refusal, this);
        return;
    }
    TfrmChipEditBase::btnOKClick();
}
