/*
 * Lets the user enter a reference code and two offsets and hands them to the caller through
 * Execute. The constructor fills both edits from the main ini; btnOKClick accepts the dialog once
 * THitOffset::Read takes both texts, and stores them for the next use. Execute runs the dialog
 * modally as a local object and reads the code and the offsets from it after acceptance, before
 * the form is destroyed.
 */
#include "ui/common/UserShotSetForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/HitOffset.h"
#include "ui/common/EditKeyFilter.h"
#include "ui/common/LotCodeChipFrame.h"

namespace {

    const QString UserShotSection = QStringLiteral("FltSet");
    const QString MinKey = QStringLiteral("zqd_min");
    const QString MaxKey = QStringLiteral("zqd_max");

    QLabel* shotNote(const QString& text, QWidget* parent)
    {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // With the width fixed, wrapped text grows in height instead of widening the dialog.
        label->setFixedWidth(230);
        return label;
    }

    QLabel* boxed(const QString& text, QWidget* parent)
    {
        auto* label = new QLabel(text, parent);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMargin(2);
        return label;
    }

} // namespace

TfrmUserShotSet::TfrmUserShotSet(QWidget* parent)
    : TfrmChipEditBase(parent)
{
    setObjectName(QStringLiteral("frmUserShotSet"));
    setWindowTitle(QStringLiteral("正确度批量命中范围设置"));
    SetHelpContext(326);
    ChipGroup()->setTitle(QStringLiteral("条件设置(&S)"));
    ChipLayout()->insertWidget(0, new QLabel(QStringLiteral("您认为正确的开奖号码："), ChipGroup()));

    const auto offsetEdit = [this](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, ChipGroup());
        edit->setObjectName(QLatin1StringView(name));
        edit->setMaxLength(6);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
        EditKeyFilter::install(edit, EditKeyFilter::Kind::Number);
        return edit;
    };
    const TExtIniFile& ini = MainIni();
    // The stored text is shown as it is; it is not checked until OK.
    m_edtMinVal = offsetEdit("edtMinVal", ini.ReadString(UserShotSection, MinKey, QStringLiteral("2.5")));
    m_edtMaxVal = offsetEdit("edtMaxVal", ini.ReadString(UserShotSection, MaxKey, QStringLiteral("2.0")));
    auto* rows = new QGridLayout;
    // The "-" and "+" cells show how the offsets apply: with the defaults 2.5 and 2.0, an expected
    // 9 hits gives the range 6.5 to 11.
    rows->addWidget(new QLabel(QStringLiteral("命中下限："), ChipGroup()), 0, 0);
    rows->addWidget(boxed(QStringLiteral("命中正确度"), ChipGroup()), 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("-"), ChipGroup()), 0, 2, Qt::AlignCenter);
    rows->addWidget(m_edtMinVal, 0, 3);
    rows->addWidget(new QLabel(QStringLiteral("命中上限："), ChipGroup()), 1, 0);
    rows->addWidget(boxed(QStringLiteral("命中正确度"), ChipGroup()), 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("+"), ChipGroup()), 1, 2, Qt::AlignCenter);
    rows->addWidget(m_edtMaxVal, 1, 3);
    // Column 4 holds no widget and takes the spare width, so the edits stay next to their labels.
    rows->setColumnStretch(4, 1);
    ChipLayout()->addLayout(rows);

    auto* notes = new QVBoxLayout;
    notes->addWidget(
        shotNote(QStringLiteral("【使用说明】\n\n"
                                "将所有媒体投注跟您设置的开奖号码（可以是复式）进行比对，计算出每个媒体投注的"
                                "命中正确度，然后根据命中上下限参数自动生成该媒体投注的命中范围值。"),
                 this));
    notes->addSpacing(12);
    notes->addWidget(
        shotNote(QStringLiteral("【命中正确度】\n\n"
                                "每场媒体投注在您选择的开奖号码中正确比例之和。\n"
                                "例如：第1场您选择的开奖号码是31，媒体推荐的是3，则正确度为1/2；又如第二场您选择"
                                "的开奖号码是0，媒体推荐的是10，则正确度为1；再如第三场您选择的开奖号码是310，"
                                "媒体推荐的是31，则正确度为2/3，以此类推。"),
                 this));
    notes->addStretch(1);
    BodyLayout()->addLayout(notes);
}

TfrmUserShotSet::~TfrmUserShotSet() = default;

void TfrmUserShotSet::btnOKClick()
{
    const auto refuse = [this](const QString& bound, QLineEdit* edit) {
        // arg fills the lowest-numbered place left, so bound goes to %1 and the highest allowed
        // offset to %2.
        TShareFunc::WarningBox(QStringLiteral("对不起，命中%1必须为 0～%2 ！").arg(bound).arg(THitOffset::Highest),
                               this);
        edit->setFocus();
    };
    // The lower offset is tested first, so when both are unusable the message names the lower one
    // and the focus goes there.
    if (!THitOffset::Read(m_edtMinVal->text())) {
        refuse(QStringLiteral("下限"), m_edtMinVal);
        return;
    }
    if (!THitOffset::Read(m_edtMaxVal->text())) {
        refuse(QStringLiteral("上限"), m_edtMaxVal);
        return;
    }
    // Reached with both texts accepted, so a refused entry does not overwrite the stored pair. The
    // texts are saved as typed, not in a parsed form.
    TExtIniFile& ini = MainIni();
    ini.WriteString(UserShotSection, MinKey, m_edtMinVal->text());
    ini.WriteString(UserShotSection, MaxKey, m_edtMaxVal->text());
    accept();
}

bool TfrmUserShotSet::Execute(QString& code, Currency& lower, Currency& upper, QWidget* parent)
{
    TfrmUserShotSet form(parent);
    // An empty code leaves the chips as the constructor set them.
    if (!code.isEmpty()) {
        form.SetCode(code);
    }
    // On cancel, code, lower and upper keep the caller's values.
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    code = form.GetCode();
    lower = THitOffset::Read(form.m_edtMinVal->text()).value_or(Currency());
    upper = THitOffset::Read(form.m_edtMaxVal->text()).value_or(Currency());
    return true;
}
