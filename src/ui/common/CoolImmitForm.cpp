/*
 * Extends the toggle dialog with a least and a most count and exchanges the whole as one condition
 * text. TColdCondition converts both ways: GetCondition joins the frame's bet and the texts shown
 * in the lists, and SetCondition spreads a parsed text over the same controls.
 */
#include "ui/common/CoolImmitForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/model/ColdCondition.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/RangeInput.h"

TfrmCoolImmit::TfrmCoolImmit(QWidget* parent)
    : TfrmChipEditBase(parent)
{
    setObjectName(QStringLiteral("frmCoolImmit"));
    setWindowTitle(QStringLiteral("冷号注水"));
    SetHelpContext(3094);

    const auto countList = [this](const char* name, int selected) {
        auto* box = new QComboBox(ChipGroup());
        box->setObjectName(QLatin1StringView(name));
        // Items start at 0, so an item's index equals its number: selecting index 2 shows "2".
        for (int n = 0; n <= 12; ++n) {
            box->addItem(QString::number(n));
        }
        box->setCurrentIndex(selected);
        return box;
    };
    m_cbxMin = countList("cbxMin", 0);
    m_cbxMax = countList("cbxMax", 2);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_cbxMin);
    row->addWidget(new QLabel(QStringLiteral("≤冷号个数≤"), ChipGroup()));
    row->addWidget(m_cbxMax);
    row->addStretch(1);
    ChipLayout()->addLayout(row);

    auto* selectAll = new QPushButton(QStringLiteral("号码全选"), this);
    selectAll->setObjectName(QStringLiteral("btnSelectAll"));
    selectAll->setAutoDefault(false);
    auto* clearAll = new QPushButton(QStringLiteral("号码全清"), this);
    clearAll->setObjectName(QStringLiteral("btnClearAll"));
    clearAll->setAutoDefault(false);
    // Inserted at 0 and 1, the two buttons stand left of those already in the layout.
    ButtonLayout()->insertWidget(0, selectAll);
    ButtonLayout()->insertWidget(1, clearAll);
    connect(selectAll, &QPushButton::clicked, Frame(), &TfraLotCodeChip::SelectAll);
    connect(clearAll, &QPushButton::clicked, Frame(), &TfraLotCodeChip::ClearAll);
}

TfrmCoolImmit::~TfrmCoolImmit() = default;

void TfrmCoolImmit::btnOKClick()
{
    // A refused range ends the click here: the dialog stays open and the base's check of the bet
    // does not run.
    if (TRangeInput::Accept(QStringLiteral("冷号个数"), m_cbxMin, m_cbxMax)) {
        TfrmChipEditBase::btnOKClick();
    }
}

QString TfrmCoolImmit::GetCondition() const
{
    return TColdCondition{GetCode(), m_cbxMin->currentText(), m_cbxMax->currentText()}.ToText();
}

void TfrmCoolImmit::SetCondition(const QString& text)
{
    const std::optional<TColdCondition> condition = TColdCondition::Parse(text);
    if (!condition) {
        return;
    }
    SetCode(condition->code);
    // findText returns -1 for a bound outside 0 to 12, such as "13". That clears the choice, and
    // currentText in GetCondition is then empty.
    m_cbxMin->setCurrentIndex(m_cbxMin->findText(condition->min, Qt::MatchExactly));
    m_cbxMax->setCurrentIndex(m_cbxMax->findText(condition->max, Qt::MatchExactly));
}
