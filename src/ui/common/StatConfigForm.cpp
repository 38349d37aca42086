/*
 * Edits the statistics settings in a modal dialog. The controls start with the built-in defaults
 * and are filled from the main settings file when the dialog is shown. Until OK is pressed,
 * changes live only in the controls; OK writes them back and closes the dialog only if that
 * worked. The chosen colours are kept as a property on their buttons, where both the colour dialog
 * and saving read them.
 */
#include "ui/common/StatConfigForm.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"

namespace {

    // Name of the button property that holds the chosen colour; the style sheet only displays it.
    const char* const ColorProperty = "statColor";

    // The range is set before the value because a spin box clamps its value to the range in force,
    // which is 0 to 99 at first.
    QSpinBox* spinBox(const char* name, int low, int high, int value, QWidget* parent)
    {
        auto* box = new QSpinBox(parent);
        box->setObjectName(QLatin1StringView(name));
        box->setRange(low, high);
        box->setValue(value);
        box->setMinimumWidth(80);
        return box;
    }

    QPushButton* colorPanel(const char* name, QWidget* parent)
    {
        auto* panel = new QPushButton(parent);
        panel->setObjectName(QLatin1StringView(name));
        // Otherwise Enter on a focused colour button would press it instead of the dialog's
        // default button.
        panel->setAutoDefault(false);
        panel->setFixedSize(80, 22);
        panel->setCursor(Qt::PointingHandCursor);
        return panel;
    }

} // namespace

// Fills the controls from a default settings object, so they hold valid values even before
// LoadSettings runs.
TfrmStatConfig::TfrmStatConfig(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmStatConfig"));
    setWindowTitle(QStringLiteral("统计参数设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const TStatSettings defaults;
    m_edtDefaultIssues = spinBox("edtDefaultIssues", 1, 9999, defaults.DefaultIssues, this);
    m_edtGraphLineWide = spinBox("edtGraphLineWide", 1, 10, defaults.LineWide, this);
    m_pnlLineColor1 = colorPanel("pnlLineColor1", this);
    m_pnlGraphBgColor = colorPanel("pnlGraphBgColor", this);
    setPanelColor(m_pnlLineColor1, ColorFromSetting(defaults.LineColor1));
    setPanelColor(m_pnlGraphBgColor, ColorFromSetting(defaults.GraphBgColor));

    auto* issues = new QHBoxLayout;
    issues->addWidget(new QLabel(QStringLiteral("彩票默认统计期数："), this));
    issues->addWidget(m_edtDefaultIssues);
    issues->addStretch();

    auto* group = new QGroupBox(QStringLiteral("走势图(&Z)"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("线条粗细："), m_edtGraphLineWide);
    form->addRow(QStringLiteral("线条颜色："), m_pnlLineColor1);
    form->addRow(QStringLiteral("图案底色："), m_pnlGraphBgColor);

    m_btnOK = new QPushButton(QStringLiteral("确 定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取 消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(issues);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The window follows the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmStatConfig::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pnlLineColor1, &QPushButton::clicked, this, [this] {
        pnlColorClick(m_pnlLineColor1);
    });
    connect(m_pnlGraphBgColor, &QPushButton::clicked, this, [this] {
        pnlColorClick(m_pnlGraphBgColor);
    });
}

TfrmStatConfig::~TfrmStatConfig() = default;

// Showing the form loads the settings, so none are passed in. Accepted is reached through
// btnOKClick, after a successful save.
bool TfrmStatConfig::EditSettings(QWidget* parent)
{
    TfrmStatConfig form(parent);
    return form.exec() == QDialog::Accepted;
}

// 0xFF8000 gives red 0x00, green 0x80 and blue 0xFF. The top byte is ignored, and the unsigned
// copy keeps the shifts free of sign bits.
QColor TfrmStatConfig::ColorFromSetting(int value)
{
    const auto v = uint32_t(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Inverse of ColorFromSetting for the lower three bytes; transparency is lost. Red 255, green 128
// and blue 0 give 255 + 128 * 256 = 33023.
int TfrmStatConfig::SettingFromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void TfrmStatConfig::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading then would discard what the user has entered.
    if (!event->spontaneous()) {
        LoadSettings();
    }
}

// The spin boxes clamp what they are given: a line width of 20 would show as 10, and OK would then
// save 10.
void TfrmStatConfig::LoadSettings()
{
    const TStatSettings s = TStatSettings::Load(MainIni());
    m_edtDefaultIssues->setValue(s.DefaultIssues);
    m_edtGraphLineWide->setValue(s.LineWide);
    setPanelColor(m_pnlLineColor1, ColorFromSetting(s.LineColor1));
    setPanelColor(m_pnlGraphBgColor, ColorFromSetting(s.GraphBgColor));
}

// Reads the controls as they stand and leaves the dialog open or closed; closing is up to
// btnOKClick.
bool TfrmStatConfig::SaveSettings()
{
    TStatSettings s;
    s.DefaultIssues = m_edtDefaultIssues->value();
    s.LineWide = m_edtGraphLineWide->value();
    s.LineColor1 = SettingFromColor(m_pnlLineColor1->property(ColorProperty).value<QColor>());
    s.GraphBgColor = SettingFromColor(m_pnlGraphBgColor->property(ColorProperty).value<QColor>());
    QString error;
    if (!s.Save(MainIni(), &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，统计参数保存失败！\r\n") + error, this);
        return false;
    }
    return true;
}

// After a failed save the dialog stays open with its entries, so the user can try again or cancel.
void TfrmStatConfig::btnOKClick()
{
    if (SaveSettings()) {
        accept();
    }
}

void TfrmStatConfig::pnlColorClick(QPushButton* panel)
{
    const QColor color = QColorDialog::getColor(panel->property(ColorProperty).value<QColor>(), this);
    // A cancelled colour dialog returns an invalid colour, and the old one stays.
    if (color.isValid()) {
        setPanelColor(panel, color);
    }
}

// Sets the stored colour and the visible one together; changing only one would make the button
// show something other than what gets saved.
void TfrmStatConfig::setPanelColor(QPushButton* panel, const QColor& color)
{
    panel->setProperty(ColorProperty, color);
    panel->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }").arg(color.name()));
}
