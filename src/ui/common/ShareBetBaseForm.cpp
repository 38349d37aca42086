#include "ui/common/ShareBetBaseForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/model/AChipFunc.h"
#include "ui/common/FormButtons.h"
#include "ui/common/OutcomeBars.h"

namespace {

    const QString RangeKey = QStringLiteral("Range");
    constexpr int DefaultRange = 100;

    using FormButtons::widePlainButton;

} // namespace

TfrmShareBetBase::TfrmShareBetBase(const QString& section, QWidget* parent)
    : TfrmFileBase(parent)
    , m_section(section)
{
    auto* outer = new QVBoxLayout(this);
    m_root = new QHBoxLayout;
    m_root->setSpacing(8);
    outer->addLayout(m_root, 1);

    auto* pick = new QGroupBox(QStringLiteral("概率选择"), this);
    pick->setObjectName(QStringLiteral("grpSelect"));
    auto* pickLayout = new QVBoxLayout(pick);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(QStringLiteral("概率选择："), pick));
    m_tkbPL = new QSlider(Qt::Horizontal, pick);
    m_tkbPL->setObjectName(QStringLiteral("tkbPL"));
    m_tkbPL->setRange(0, 100);
    m_tkbPL->setValue(DefaultRange);
    m_tkbPL->setPageStep(10);
    m_tkbPL->setTickPosition(QSlider::TicksBelow);
    m_tkbPL->setTickInterval(10);
    sliderRow->addWidget(m_tkbPL, 1);
    m_lblSelectPL = new QLabel(QStringLiteral("100 %"), pick);
    m_lblSelectPL->setObjectName(QStringLiteral("lblSelectPL"));
    m_lblSelectPL->setMinimumWidth(44);
    m_lblSelectPL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderRow->addWidget(m_lblSelectPL);
    pickLayout->addLayout(sliderRow);
    m_bars = new TOutcomeBars(pick);
    pickLayout->addWidget(m_bars);
    auto* resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel(QStringLiteral("投注复式："), pick));
    m_edtResult = new QLineEdit(QStringLiteral("33333333333333"), pick);
    m_edtResult->setObjectName(QStringLiteral("edtResult"));
    m_edtResult->setReadOnly(true);
    resultRow->addWidget(m_edtResult, 1);
    m_lblChipCount = new QLabel(QStringLiteral("0 注"), pick);
    m_lblChipCount->setObjectName(QStringLiteral("lblChipCount"));
    m_lblChipCount->setMinimumWidth(64);
    m_lblChipCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultRow->addWidget(m_lblChipCount);
    pickLayout->addLayout(resultRow);
    pickLayout->addStretch(1);
    m_root->addWidget(pick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnTZ = widePlainButton(QStringLiteral("确 定"), "btnTZ", this);
    m_btnTZ->setDefault(true);
    m_btnCancel = widePlainButton(QStringLiteral("取 消"), "btnCancel", this);
    m_btnHelp = widePlainButton(QStringLiteral("帮 助"), "btnHelp", this);
    buttons->addWidget(m_btnTZ);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnHelp);
    outer->addLayout(buttons);

    m_result = QStringLiteral("33333333333333");
    connect(m_tkbPL, &QSlider::valueChanged, this, &TfrmShareBetBase::tkbPLChange);
}

TfrmShareBetBase::~TfrmShareBetBase() = default;

int TfrmShareBetBase::Position() const
{
    return m_tkbPL->value();
}

void TfrmShareBetBase::LoadRange()
{
    const int range = MainIni().ReadInteger(m_section, RangeKey, DefaultRange);
    const QSignalBlocker block(m_tkbPL);
    m_tkbPL->setValue(std::clamp(range, 0, 100));
    tkbPLChange();
}

void TfrmShareBetBase::tkbPLChange()
{
    m_lblSelectPL->setText(QString::number(Position()) + QStringLiteral(" %"));
    m_bars->SetMarker(Position());
    RebuildBet();
}

void TfrmShareBetBase::SetResult(const QString& bet)
{
    m_result = bet;
    m_edtResult->setText(bet);
    m_lblChipCount->setText(QString::number(TAChipFunc::TextBetCount(bet)) + QStringLiteral(" 注"));
}

void TfrmShareBetBase::SaveSettings()
{
}

void TfrmShareBetBase::done(int result)
{
    SaveSettings();
    MainIni().WriteInteger(m_section, RangeKey, Position());
    TfrmFileBase::done(result);
}
