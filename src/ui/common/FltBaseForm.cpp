#include "ui/common/FltBaseForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/Filter.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/FltEditorFunc.h"
#include "filters/shared/FltSettingsText.h"
#include "ui/common/FltErrAssistantForm.h"
#include "ui/common/FormButtons.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotControl.h"
#include "ui/common/LotteryDataForm.h"
#include "ui/common/RangeInput.h"
#include "ui/common/WaitCursor.h"

namespace {

    const QString TestBetSection = QStringLiteral("frmFltValidate");
    const QString TestBetKey = QStringLiteral("edtAChip");

    using FormButtons::button;

    QSpinBox* fltSpinEdit(const char* name, int max, QWidget* parent)
    {
        auto* e = new QSpinBox(parent);
        e->setObjectName(QLatin1StringView(name));
        e->setRange(0, max);
        e->setMinimumWidth(64);
        e->setEnabled(false);
        return e;
    }

    using FormControls::label;

    // A list under a header, as the simulation shows its two columns.
    QWidget* headedList(const QString& header, QListWidget* list, QWidget* parent)
    {
        auto* box = new QWidget(parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* head = new QLabel(header, box);
        head->setAlignment(Qt::AlignCenter);
        head->setFrameShape(QFrame::StyledPanel);
        head->setMinimumHeight(22);
        head->setStyleSheet(QStringLiteral("background-color: #F3F3F3;"));
        layout->addWidget(head);
        layout->addWidget(list, 1);
        return box;
    }

} // namespace

TfrmFltBase::TfrmFltBase(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmFltBase"));
    setWindowTitle(QStringLiteral("高级过滤"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(720, 520);

    m_pageFlt = new QTabWidget(this);
    m_pageFlt->setObjectName(QStringLiteral("pageFlt"));
    m_pageFlt->addTab(createSettingsPage(), QStringLiteral(" 高级过滤设置 "));
    m_pageFlt->addTab(createSimulationPage(), QStringLiteral(" 模拟过滤 "));
    m_pageFlt->setTabVisible(1, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_pageFlt, 1);
    layout->addWidget(createToolPanel());

    m_edtAChip->setText(MainIni().ReadString(TestBetSection, TestBetKey, QStringLiteral("31031031031031")));
    updateToleranceEnabling();
}

TfrmFltBase::~TfrmFltBase() = default;

QWidget* TfrmFltBase::createSettingsPage()
{
    m_tabFilter = new QWidget(this);
    m_tabFilter->setObjectName(QStringLiteral("tabFilter"));
    auto* layout = new QVBoxLayout(m_tabFilter);
    layout->setContentsMargins(6, 6, 6, 6);
    m_pnlFilter = new QWidget(m_tabFilter);
    m_pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    m_filterLayout = new QVBoxLayout(m_pnlFilter);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pnlFilter, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    m_btnHisErr = button(QStringLiteral("容错助手"), "btnHisErr", m_tabFilter);
    m_btnHisErr->hide();
    bar->addWidget(m_btnHisErr);
    layout->addLayout(bar);
    connect(m_btnHisErr, &QPushButton::clicked, this, &TfrmFltBase::runToleranceAssistant);
    return m_tabFilter;
}

QWidget* TfrmFltBase::createSimulationPage()
{
    m_tabFltValidate = new QWidget(this);
    m_tabFltValidate->setObjectName(QStringLiteral("tabFltValidate"));
    auto* layout = new QVBoxLayout(m_tabFltValidate);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("单式投注结果："), "lblAChip", m_tabFltValidate));
    m_edtAChip = new QLineEdit(m_tabFltValidate);
    m_edtAChip->setObjectName(QStringLiteral("edtAChip"));
    m_edtAChip->setMinimumWidth(150);
    TLotControl::Attach(m_edtAChip);
    top->addWidget(m_edtAChip);
    auto* btnComplexInput = button(QStringLiteral("历史"), "btnComplexInput", m_tabFltValidate);
    auto* btnFltValidate = button(QStringLiteral("模拟过滤"), "btnFltValidate", m_tabFltValidate);
    top->addWidget(btnComplexInput);
    top->addWidget(btnFltValidate);
    m_chkAutoToN = new QCheckBox(QStringLiteral("自动调整结果"), m_tabFltValidate);
    m_chkAutoToN->setObjectName(QStringLiteral("chkAutoToN"));
    m_chkAutoToN->setChecked(true);
    m_chkAutoToN->setToolTip(QStringLiteral("投注以外的场次不参与模拟过滤"));
    top->addWidget(m_chkAutoToN);
    top->addStretch(1);
    layout->addLayout(top);

    auto* splitter = new QSplitter(Qt::Horizontal, m_tabFltValidate);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    m_lstFltValidate = new QListWidget;
    m_lstFltValidate->setObjectName(QStringLiteral("lstFltValidate"));
    m_lstResult = new QListWidget;
    m_lstResult->setObjectName(QStringLiteral("lstResult"));
    splitter->addWidget(headedList(QStringLiteral("过滤条件"), m_lstFltValidate, splitter));
    splitter->addWidget(headedList(QStringLiteral("校验结果"), m_lstResult, splitter));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    m_simulationBar = new QHBoxLayout;
    m_simulationBar->addWidget(label(QStringLiteral("被滤除次数："), "lblFltTimesCaption", m_tabFltValidate));
    m_lblFltTimes = label(QStringLiteral("0"), "lblFltTimes", m_tabFltValidate);
    m_simulationBar->addWidget(m_lblFltTimes);
    m_simulationBar->addSpacing(16);
    m_simulationBar->addWidget(label(QStringLiteral("本级容错："), "lblCanErrCaption", m_tabFltValidate));
    m_lblCanErr = label(QStringLiteral("无容错"), "lblCanErr", m_tabFltValidate);
    m_simulationBar->addWidget(m_lblCanErr);
    m_simulationBar->addSpacing(16);
    m_simulationBar->addWidget(label(QStringLiteral("本级过滤结果："), "lblFltResultCaption", m_tabFltValidate));
    m_lblFltResult = label(QStringLiteral("保留"), "lblFltResult", m_tabFltValidate);
    m_simulationBar->addWidget(m_lblFltResult);
    m_simulationBar->addStretch(1);
    layout->addLayout(m_simulationBar);
    for (QLabel* l : {m_lblFltTimes, m_lblCanErr, m_lblFltResult}) {
        l->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
    }

    connect(btnFltValidate, &QPushButton::clicked, this, &TfrmFltBase::btnFltValidateClick);
    connect(btnComplexInput, &QPushButton::clicked, this, &TfrmFltBase::btnComplexInputClick);
    // Row i of both lists is one explanation item.
    connect(m_lstFltValidate, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_lstResult->setCurrentRow(m_lstFltValidate->row(item));
    });
    connect(m_lstResult, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_lstResult->row(item);
        m_lstFltValidate->clearSelection();
        m_lstFltValidate->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    });
    return m_tabFltValidate;
}

QWidget* TfrmFltBase::createToolPanel()
{
    m_pnlTool = new QWidget(this);
    m_pnlTool->setObjectName(QStringLiteral("pnlTool"));
    auto* layout = new QHBoxLayout(m_pnlTool);
    layout->setContentsMargins(0, 0, 0, 0);

    m_chkCanErr = new QCheckBox(m_pnlTool);
    m_chkCanErr->setObjectName(QStringLiteral("chkCanErr"));
    m_chkCanErr->setToolTip(QStringLiteral("启用本级容错"));
    m_edtCanErr1 = fltSpinEdit("edtCanErr1", 10000, m_pnlTool);
    m_lblCanErrLink = label(QStringLiteral("≤本级容错≤"), "Label6", m_pnlTool);
    m_lblCanErrLink->setToolTip(QStringLiteral("容错助手"));
    m_lblCanErrLink->setCursor(Qt::PointingHandCursor);
    m_lblCanErrLink->installEventFilter(this);
    m_edtCanErr2 = fltSpinEdit("edtCanErr2", 10000, m_pnlTool);
    layout->addWidget(m_chkCanErr);
    layout->addWidget(m_edtCanErr1);
    layout->addWidget(m_lblCanErrLink);
    layout->addWidget(m_edtCanErr2);
    layout->addSpacing(12);

    m_chkCanSupErr = new QCheckBox(m_pnlTool);
    m_chkCanSupErr->setObjectName(QStringLiteral("chkCanSupErr"));
    m_chkCanSupErr->setToolTip(QStringLiteral("启用超容错"));
    m_edtCanSupErr1 = fltSpinEdit("edtCanSupErr1", 100000, m_pnlTool);
    m_lblCanSupErr = label(QStringLiteral("≤ 超容错 ≤"), "lblCanSupErr", m_pnlTool);
    m_edtCanSupErr2 = fltSpinEdit("edtCanSupErr2", 100000, m_pnlTool);
    layout->addWidget(m_chkCanSupErr);
    layout->addWidget(m_edtCanSupErr1);
    layout->addWidget(m_lblCanSupErr);
    layout->addWidget(m_edtCanSupErr2);
    ShowSuperTolerance(false);
    layout->addStretch(1);

    auto* btnSave = button(QStringLiteral("保存"), "btnSave", m_pnlTool);
    auto* btnLoad = button(QStringLiteral("调出"), "btnLoad", m_pnlTool);
    m_btnOK = button(QStringLiteral("确 定"), "btnOK", m_pnlTool);
    m_btnOK->setDefault(true);
    auto* btnClose = button(QStringLiteral("关 闭"), "btnClose", m_pnlTool);
    auto* btnHelp = button(QStringLiteral("帮 助"), "btnHelp", m_pnlTool);
    for (QPushButton* b : {btnSave, btnLoad, m_btnOK, btnClose, btnHelp}) {
        layout->addWidget(b);
    }

    // Once the player touches either box, the super tolerance again lives only beside the own one.
    for (QCheckBox* box : {m_chkCanErr, m_chkCanSupErr}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            m_loneSuperTolerance = false;
            updateToleranceEnabling();
        });
    }
    connect(btnSave, &QPushButton::clicked, this, &TfrmFltBase::btnSaveClick);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmFltBase::btnLoadClick);
    connect(m_btnOK, &QPushButton::clicked, this, [this] {
        btnOKClick();
    });
    connect(btnClose, &QPushButton::clicked, this, &TfrmFltBase::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmFltBase::btnHelpClick);
    return m_pnlTool;
}

// ---------------------------------------------------------------- the virtual contract

QString TfrmFltBase::GetAssistItem() const
{
    return QString();
}

std::unique_ptr<TFilter> TfrmFltBase::NewFilter() const
{
    return nullptr;
}

bool TfrmFltBase::ValidateInput()
{
    return true;
}

QString TfrmFltBase::GetSettingsText() const
{
    TFltSettingsParts parts;
    parts.Own = {m_chkCanErr->isChecked(), m_edtCanErr1->value(), m_edtCanErr2->value()};
    parts.Super = {
        m_chkCanSupErr->isEnabled() && m_chkCanSupErr->isChecked(), m_edtCanSupErr1->value(), m_edtCanSupErr2->value()};
    const TWaitCursor busy;
    parts.Conditions = GetConditionText();
    return TFltSettingsText::Build(parts);
}

void TfrmFltBase::SetSettingsText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return;
    }
    const TFltSettingsParts parts = TFltSettingsText::Split(text);
    m_chkCanErr->setChecked(parts.Own.Enabled);
    if (parts.Own.Enabled) {
        m_edtCanErr1->setValue(parts.Own.Min);
        m_edtCanErr2->setValue(parts.Own.Max);
    }
    m_chkCanSupErr->setChecked(parts.Super.Enabled);
    m_loneSuperTolerance = parts.Super.Enabled && !parts.Own.Enabled;
    if (parts.Super.Enabled) {
        m_edtCanSupErr1->setValue(parts.Super.Min);
        m_edtCanSupErr2->setValue(parts.Super.Max);
    }
    updateToleranceEnabling();
    const TWaitCursor busy;
    SetConditionText(parts.Conditions);
}

bool TfrmFltBase::EditFilter(TFilter& filter)
{
    // One dialog may serve several kinds with help pages of their own.
    if (const TFilterKind* kind = TFilterKinds::Find(filter.Name); kind && kind->Help != 0) {
        SetHelpContext(kind->Help);
    }
    SetSettingsText(filter.Settings);
    setWindowTitle(filter.Name);
    exec();
    if (m_cancelled) {
        return false;
    }
    filter.Settings = GetSettingsText();
    return true;
}

void TfrmFltBase::SetHelpContext(int context)
{
    m_helpContext = context;
}

// ---------------------------------------------------------------- helpers for the kinds

void TfrmFltBase::FillRangeCombo(QComboBox* combo, int fromValue, int toValue, int selectedValue)
{
    combo->clear();
    combo->addItems(TFltEditorFunc::RangeItems(fromValue, toValue));
    combo->setCurrentIndex(combo->findText(QString::number(selectedValue)));
}

bool TfrmFltBase::AskClearBeforeImport(QWidget* owner)
{
    return TFltEditorFunc::AskClearBeforeImport(owner);
}

bool TfrmFltBase::LoadSettingsFile(const QString& key, QString& value, const TFltSettingsText::EarlierKeyPick& earlier)
{
    value.clear();
    const QString file = SelectOpenFile(TFltSettingsText::FileFilter(), QString());
    if (file.isEmpty()) {
        return true;
    }
    QString error;
    if (!TFltSettingsText::ReadFile(file, key, earlier, value, &error)) {
        TShareFunc::InfoBox(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
        return false;
    }
    return true;
}

bool TfrmFltBase::SaveSettingsFile(const QString& key, const QString& value)
{
    const QString file = SelectSaveFile(TFltSettingsText::FileFilter(), QString(), key, QStringLiteral("flt"));
    if (file.isEmpty()) {
        return false;
    }
    QString error;
    if (!TFltSettingsText::WriteFile(file, key, value, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，过滤条件保存失败！\r\n") + error, this);
        return false;
    }
    return true;
}

void TfrmFltBase::AddBottomPanel(QWidget* panel)
{
    static_cast<QVBoxLayout*>(layout())->addWidget(panel);
}

void TfrmFltBase::ShowSimulationPage(bool visible)
{
    m_pageFlt->setTabVisible(m_pageFlt->indexOf(m_tabFltValidate), visible);
}

void TfrmFltBase::ShowSuperTolerance(bool visible)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_chkCanSupErr, m_edtCanSupErr1, m_lblCanSupErr, m_edtCanSupErr2}) {
        w->setVisible(visible);
    }
    updateToleranceEnabling();
}

void TfrmFltBase::ShowToleranceControls(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_chkCanErr, m_edtCanErr1, m_lblCanErrLink, m_edtCanErr2}) {
        w->setVisible(visible);
    }
    if (!visible) {
        ShowSuperTolerance(false);
    }
}

void TfrmFltBase::updateToleranceEnabling()
{
    const bool own = m_chkCanErr->isEnabled() && m_chkCanErr->isChecked();
    m_edtCanErr1->setEnabled(own);
    m_edtCanErr2->setEnabled(own);
    // A super tolerance exists only beside an own tolerance, unless the settings came with one
    // alone: the filter honours it, so it stays, shown on, until the player changes a box.
    m_chkCanSupErr->setEnabled(!m_chkCanSupErr->isHidden() && (m_chkCanErr->isChecked() || m_loneSuperTolerance));
    const bool super = m_chkCanSupErr->isEnabled() && m_chkCanSupErr->isChecked();
    m_edtCanSupErr1->setEnabled(super);
    m_edtCanSupErr2->setEnabled(super);
}

// ---------------------------------------------------------------- simulation

void TfrmFltBase::ClearSimulation()
{
    m_lstFltValidate->clear();
    m_lstResult->clear();
    m_lblFltTimes->setText(QStringLiteral("0"));
    m_lblCanErr->setText(QStringLiteral("无容错"));
    m_lblFltResult->setText(QStringLiteral("保留"));
}

QList<int> TfrmFltBase::TakeSelectedSimulationRows()
{
    QList<int> rows;
    for (const QListWidgetItem* item : m_lstFltValidate->selectedItems()) {
        rows.append(m_lstFltValidate->row(item));
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        delete m_lstResult->takeItem(row);
        delete m_lstFltValidate->takeItem(row);
    }
    return rows;
}

void TfrmFltBase::btnFltValidateClick()
{
    const QString bet = m_edtAChip->text().trimmed();
    if (!TFltEditorFunc::IsTestBet(bet)) {
        TShareFunc::WarningBox(TFltEditorFunc::TestBetRefusal(), this);
        return;
    }
    const std::unique_ptr<TFilter> filter = NewFilter();
    if (!filter) {
        return;
    }
    const QString mask = !m_chkAutoToN->isHidden() && m_chkAutoToN->isChecked() ? BetEntry().selMask : QString();
    TDebugResult result;
    if (!TFltEditorFunc::Simulate(*filter, GetConditionText(), bet, mask, result)) {
        TShareFunc::WarningBox(TFltEditorFunc::ConditionRefusal(), this);
        return;
    }
    const TWaitCursor busy;
    m_lstFltValidate->clear();
    m_lstResult->clear();
    for (const TOneDebugResult& item : result.Items) {
        m_lstFltValidate->addItem(item.Caption);
        m_lstResult->addItem(item.Value);
    }
    m_lblFltTimes->setText(QString::number(result.Errors));
    int lo = 0;
    int hi = 0;
    m_lblCanErr->setText(QStringLiteral("无容错"));
    if (!m_chkCanErr->isHidden() && m_chkCanErr->isChecked()) {
        lo = m_edtCanErr1->value();
        hi = m_edtCanErr2->value();
        m_lblCanErr->setText(QStringLiteral("%1 - %2").arg(lo).arg(hi));
    }
    m_lblFltResult->setText(TFltEditorFunc::IsRemoved(result.Errors, lo, hi) ? QStringLiteral("滤除")
                                                                             : QStringLiteral("保留"));
}

void TfrmFltBase::btnComplexInputClick()
{
    QString result;
    if (TfrmLotteryData::SelectResult(result, this)) {
        m_edtAChip->setText(result.trimmed());
    }
}

// ---------------------------------------------------------------- tolerance assistant

void TfrmFltBase::runToleranceAssistant()
{
    const std::unique_ptr<TFilter> filter = NewFilter();
    if (!filter) {
        return;
    }
    filter->Settings = GetConditionText();
    if (!filter->ParseAndPrepare()) {
        TShareFunc::WarningBox(QStringLiteral("过滤条件为空或设置错误，请检查后重试！"), this);
        return;
    }
    QString answer;
    TfrmFltErrAssistant::ExecuteFilter(*filter, filter->Name, m_helpContext, answer, this);
    const qsizetype tilde = answer.indexOf(u'~');
    int min = 0;
    int max = 0;
    if (tilde < 1 || !TFilter::ParseDecimal(QStringView(answer).left(tilde), min) ||
        !TFilter::ParseDecimal(QStringView(answer).mid(tilde + 1), max)) {
        return;
    }
    m_chkCanErr->setChecked(true);
    m_edtCanErr1->setValue(min);
    m_edtCanErr2->setValue(max);
    updateToleranceEnabling();
}

bool TfrmFltBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblCanErrLink) {
        switch (event->type()) {
        case QEvent::Enter:
            m_lblCanErrLink->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
            break;
        case QEvent::Leave:
            m_lblCanErrLink->setStyleSheet(QString());
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                runToleranceAssistant();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return TfrmFileBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- buttons

QString TfrmFltBase::SettingsFileKey() const
{
    return windowTitle();
}

QString TfrmFltBase::EarlierSettingsFileKey(const QStringList& /*keys*/) const
{
    return QString();
}

void TfrmFltBase::btnSaveClick()
{
    if (!TolerancesInOrder()) {
        return;
    }
    const QString value = TFltSettingsText::ToFileValue(GetSettingsText());
    if (SaveSettingsFile(SettingsFileKey(), value)) {
        TShareFunc::InfoBox(QStringLiteral("用户定义过滤条件保存成功!"), this);
    }
}

void TfrmFltBase::btnLoadClick()
{
    QString value;
    const auto earlier = [this](const QStringList& keys) {
        return EarlierSettingsFileKey(keys);
    };
    if (LoadSettingsFile(SettingsFileKey(), value, earlier) && !value.isEmpty()) {
        SetSettingsText(value);
    }
}

void TfrmFltBase::btnHelpClick()
{
    TShareFunc::ShowHelp(LotteryState().HelpFile, m_helpContext);
}

void TfrmFltBase::btnOKClick()
{
    if (ValidateInput()) {
        closeAccepted();
    }
}

void TfrmFltBase::closeAccepted()
{
    if (!TolerancesInOrder()) {
        return;
    }
    m_cancelled = false;
    accept();
}

bool TfrmFltBase::TolerancesInOrder()
{
    // The ranges that the settings text takes: a reversed one would remove every bet.
    if (m_chkCanErr->isChecked() &&
        !TRangeInput::Accept(QStringLiteral("本级容错"), m_edtCanErr1->value(), m_edtCanErr2->value(), m_edtCanErr1)) {
        return false;
    }
    return !(m_chkCanSupErr->isEnabled() && m_chkCanSupErr->isChecked()) ||
           TRangeInput::Accept(
               QStringLiteral("超容错"), m_edtCanSupErr1->value(), m_edtCanSupErr2->value(), m_edtCanSupErr1);
}

void TfrmFltBase::storeTestBet()
{
    MainIni().WriteString(TestBetSection, TestBetKey, m_edtAChip->text());
}

void TfrmFltBase::reject()
{
    storeTestBet();
    TfrmFileBase::reject();
}

void TfrmFltBase::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    if (!event->spontaneous()) {
        m_pageFlt->setCurrentWidget(m_tabFilter);
    }
}
