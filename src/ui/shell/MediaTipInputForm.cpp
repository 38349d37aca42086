/*
 * Edits one media tip as a media name and a bet text. Every change of the bet text passes through
 * updateInfo, which normalizes it with GetCode and shows a bet summary only once CheckMediaBet has
 * no complaint. OK checks the name first and the bet second, and only when both pass clears
 * m_cancelled and closes the dialog. Apart from that flag the dialog stores nothing: GetCode,
 * MediaName and AutoCount read the widgets at the moment of the call.
 */
#include "ui/shell/MediaTipInputForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/LotteryData.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"

TfrmMediaTipInput::TfrmMediaTipInput(QWidget* parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmMtChipEdit"));
    setWindowTitle(QStringLiteral("媒体投注编辑"));

    m_lblInfo = new QLabel(QStringLiteral("您选择了 0 个号码，共 0 注"), this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));

    m_cbxMTName = new QComboBox(this);
    m_cbxMTName->setObjectName(QStringLiteral("cbxMTName"));
    m_cbxMTName->setEditable(true);
    m_cbxMTName->setMinimumWidth(160);
    m_cbxMTName->addItems({QStringLiteral("彩民周刊"),
                           QStringLiteral("足彩310"),
                           QStringLiteral("足彩金手指"),
                           QStringLiteral("北京晚报"),
                           QStringLiteral("球报球经"),
                           QStringLiteral("体坛导报"),
                           QStringLiteral("中国体彩网"),
                           QStringLiteral("体育时报"),
                           QStringLiteral("羊城体育")});
    m_chkAutoCount = new QCheckBox(QStringLiteral("自动添加注数"), this);
    m_chkAutoCount->setObjectName(QStringLiteral("chkAutoCount"));
    m_chkAutoCount->setChecked(true);

    m_edtChip = new QLineEdit(this);
    m_edtChip->setObjectName(QStringLiteral("edtChip"));
    m_edtChip->setMinimumWidth(360);
    auto* hint = new QLabel(QStringLiteral("请按标准格式输入投注复式，复式场次以括号包含，例如：\n"
                                           "● 0(103)3(01)31(03)10(013)1(03)33\n"
                                           "或按数字格式输入，每场结果之间以逗号隔开，例如：\n"
                                           "● 310,30,0,31,01,13,3,1,0,3,301,3,01,3"),
                            this);

    auto* group = new QGroupBox(QStringLiteral("投注结果(&C)"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_edtChip);
    groupLayout->addWidget(hint);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("媒体名称："), this));
    nameRow->addWidget(m_cbxMTName, 1);
    nameRow->addWidget(m_chkAutoCount);

    m_btnOK = new QPushButton(QStringLiteral("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInfo);
    layout->addLayout(nameRow);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The size hint is computed from the finished layout, so this must come after the last row is
    // added; a widget added later would have to fit into the frozen size.
    setFixedSize(sizeHint());

    connect(m_edtChip, &QLineEdit::textChanged, this, &TfrmMediaTipInput::updateInfo);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmMediaTipInput::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMediaTipInput::~TfrmMediaTipInput() = default;

QString TfrmMediaTipInput::GetCode() const
{
    return TLotteryData::NormalizeMediaBet(m_edtChip->text());
}

void TfrmMediaTipInput::SetCode(const QString& text)
{
    m_edtChip->setText(text);
    // setText signals textChanged only when the text really differs. The direct call refreshes the
    // label for an unchanged text too; for a changed one it just runs a second time with the same
    // outcome.
    updateInfo();
}

QString TfrmMediaTipInput::MediaName() const
{
    return m_cbxMTName->currentText().trimmed();
}

void TfrmMediaTipInput::SetMediaName(const QString& name, bool locked)
{
    // The combo box is editable, so a name outside the built-in list is shown as well.
    m_cbxMTName->setCurrentText(name);
    // The enabled state is also what btnOKClick looks at: a locked name skips the name check
    // there. The check box keeps its tick while disabled, and AutoCount goes on reporting it.
    m_cbxMTName->setEnabled(!locked);
    m_chkAutoCount->setEnabled(!locked);
}

bool TfrmMediaTipInput::AutoCount() const
{
    return m_chkAutoCount->isChecked();
}

void TfrmMediaTipInput::updateInfo()
{
    const QString code = GetCode();
    // CheckMediaBet returns a complaint, so an empty string means the bet is acceptable. A
    // half-typed text therefore falls back to the zero line instead of raising a warning on each
    // keystroke.
    if (TLotteryData::CheckMediaBet(code).isEmpty()) {
        m_lblInfo->setText(TAChipFunc::TextSummary(code));
    } else {
        m_lblInfo->setText(QStringLiteral("您选择了 0 个号码，共 0 注"));
    }
}

void TfrmMediaTipInput::btnOKClick()
{
    // MediaName is already trimmed, so a name of blanks arrives here as an empty string.
    if (m_cbxMTName->isEnabled() && TLotteryData::MediaTipName(MediaName(), QString(), false).isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请输入媒体名称！"), this);
        m_cbxMTName->setFocus();
        return;
    }
    const QString message = TLotteryData::CheckMediaBet(m_edtChip->text());
    if (!message.isEmpty()) {
        TShareFunc::WarningBox(message, this);
        m_edtChip->setFocus();
        return;
    }
    // Set before accept(), because accept() emits the dialog's closing signals and a slot asking
    // Cancelled() must already see false. Both early returns above and the cancel button leave it
    // true.
    m_cancelled = false;
    accept();
}
