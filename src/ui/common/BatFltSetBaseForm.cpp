#include "ui/common/BatFltSetBaseForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ShareFunc.h"
#include "filters/shared/FltEditorFunc.h"
#include "ui/common/FormButtons.h"
#include "ui/common/InputForm.h"
#include "ui/common/WaitCursor.h"

namespace {

    const QString BatFltSetSection = QStringLiteral("BatFltSet");
    const QString DeleteSupKey = QStringLiteral("DeleteSup");
    const QString OverlayRateKey = QStringLiteral("OverlayRate");

    using FormButtons::button;

    QLabel* explanation(const QString& text, QWidget* parent)
    {
        auto* l = new QLabel(text, parent);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #666666;"));
        return l;
    }

    const QString BetHelp = QStringLiteral("请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031");

} // namespace

TfrmBatFltSetBase::TfrmBatFltSetBase(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmBatFltSetBase"));
    setWindowTitle(QStringLiteral("批量过滤助手设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(560, 560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("pnlTitle"));
    band->setStyleSheet(QStringLiteral("#pnlTitle { background-color: white; border-bottom: 1px solid #C0C0C0; }"));
    auto* bandLayout = new QVBoxLayout(band);
    auto* title = new QLabel(QStringLiteral("批量过滤助手设置"), band);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    title->setFont(titleFont);
    bandLayout->addWidget(title);
    bandLayout->addWidget(new QLabel(QStringLiteral("    根据历史开奖号码设置当前全部过滤条件的过滤参数值。"), band));
    layout->addWidget(band);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    m_pageChip = new QTabWidget(this);
    m_pageChip->setObjectName(QStringLiteral("pageChip"));
    m_pageChip->addTab(createIssuePage(), QStringLiteral("历史开奖号码"));
    m_pageChip->addTab(createChipPage(), QStringLiteral("指定开奖号码"));
    body->addWidget(m_pageChip, 1);

    m_chkDeleteSup = new QCheckBox(QStringLiteral("自动排除离群值(&L)"), this);
    m_chkDeleteSup->setObjectName(QStringLiteral("chkDeleteSup"));
    body->addWidget(m_chkDeleteSup);
    body->addWidget(explanation(QStringLiteral("离群值是指明显偏离其他观察值的数值。如和值过滤中某期开奖号码和值为38，"
                                               "除该期外其他各期的和值范围都在76-120之间，那么我们可以不考虑和值38，"
                                               "以提高过滤效率。"),
                                this));
    auto* rate = new QHBoxLayout;
    auto* rateLabel = new QLabel(QStringLiteral("有效覆盖范围(&V)："), this);
    m_edtOverlayRate = new QSpinBox(this);
    m_edtOverlayRate->setObjectName(QStringLiteral("edtOverlayRate"));
    m_edtOverlayRate->setRange(1, 100);
    m_edtOverlayRate->setValue(100);
    m_edtOverlayRate->setMinimumWidth(64);
    rateLabel->setBuddy(m_edtOverlayRate);
    rate->addWidget(rateLabel);
    rate->addWidget(m_edtOverlayRate);
    rate->addWidget(new QLabel(QStringLiteral("%"), this));
    rate->addStretch(1);
    body->addLayout(rate);
    body->addWidget(
        explanation(QStringLiteral("当前符合单个过滤条件范围的开奖号码所占全部所选开奖号码集的百分比。\n"
                                   "如果设置该值为100（%），则所生成的条件范围值满足当前所选全部开奖号码。"),
                    this));
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 0);
    buttons->addStretch(1);
    auto* btnOK = button(QStringLiteral("确定(&O)"), "btnOK", this);
    btnOK->setDefault(true);
    auto* btnCancel = button(QStringLiteral("取消(&C)"), "btnCancel", this);
    auto* btnHelp = button(QStringLiteral("帮助(&H)"), "btnHelp", this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmBatFltSetBase::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBatFltSetBase::reject);

    const TExtIniFile& ini = MainIni();
    m_defaultIssues = ini.ReadInteger(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), 30);
    m_chkDeleteSup->setChecked(ini.ReadBool(BatFltSetSection, DeleteSupKey, false));
    m_edtOverlayRate->setValue(ini.ReadInteger(BatFltSetSection, OverlayRateKey, 100));
}

TfrmBatFltSetBase::~TfrmBatFltSetBase() = default;

QWidget* TfrmBatFltSetBase::createIssuePage()
{
    m_tabIssue = new QWidget(this);
    m_tabIssue->setObjectName(QStringLiteral("tabIssue"));
    auto* layout = new QVBoxLayout(m_tabIssue);
    auto* range = new QHBoxLayout;
    m_cbxIssueMin = new QComboBox(m_tabIssue);
    m_cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    m_cbxIssueMax = new QComboBox(m_tabIssue);
    m_cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    for (QComboBox* c : {m_cbxIssueMin, m_cbxIssueMax}) {
        c->setMinimumWidth(90);
        c->setMaxVisibleItems(20);
    }
    auto* btnRefreshKj = button(QStringLiteral("刷新"), "btnRefreshKj", m_tabIssue);
    range->addWidget(m_cbxIssueMin);
    range->addWidget(new QLabel(QStringLiteral("至"), m_tabIssue));
    range->addWidget(m_cbxIssueMax);
    range->addWidget(new QLabel(QStringLiteral("期"), m_tabIssue));
    range->addStretch(1);
    range->addWidget(btnRefreshKj);
    layout->addLayout(range);

    m_grdIssue = new QTableWidget(0, 2, m_tabIssue);
    m_grdIssue->setObjectName(QStringLiteral("grdIssue"));
    m_grdIssue->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果")});
    m_grdIssue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdIssue->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdIssue->verticalHeader()->hide();
    m_grdIssue->verticalHeader()->setDefaultSectionSize(20);
    m_grdIssue->setColumnWidth(0, 100);
    m_grdIssue->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grdIssue, 1);
    connect(btnRefreshKj, &QPushButton::clicked, this, &TfrmBatFltSetBase::btnRefreshKjClick);
    return m_tabIssue;
}

QWidget* TfrmBatFltSetBase::createChipPage()
{
    m_tabChip = new QWidget(this);
    m_tabChip->setObjectName(QStringLiteral("tabChip"));
    auto* layout = new QHBoxLayout(m_tabChip);
    auto* left = new QVBoxLayout;
    m_lstChip = new QListWidget(m_tabChip);
    m_lstChip->setObjectName(QStringLiteral("lstChip"));
    m_lstChip->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(m_lstChip, 1);
    m_lblPosition = new QLabel(QStringLiteral("0/0"), m_tabChip);
    m_lblPosition->setObjectName(QStringLiteral("lblPosition"));
    left->addWidget(m_lblPosition);
    layout->addLayout(left, 1);

    auto* column = new QVBoxLayout;
    auto* btnDelete = button(QStringLiteral("删除"), "btnDelete", m_tabChip);
    auto* btnClear = button(QStringLiteral("清空"), "btnClear", m_tabChip);
    auto* btnImport = button(QStringLiteral("导入"), "btnImport", m_tabChip);
    auto* btnInput = button(QStringLiteral("录入"), "btnInput", m_tabChip);
    for (QPushButton* b : {btnDelete, btnClear, btnImport, btnInput}) {
        column->addWidget(b);
    }
    column->addStretch(1);
    layout->addLayout(column);

    connect(btnDelete, &QPushButton::clicked, this, &TfrmBatFltSetBase::btnDeleteClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmBatFltSetBase::btnClearClick);
    connect(btnImport, &QPushButton::clicked, this, &TfrmBatFltSetBase::btnImportClick);
    connect(btnInput, &QPushButton::clicked, this, &TfrmBatFltSetBase::btnInputClick);
    connect(m_lstChip, &QListWidget::currentRowChanged, this, &TfrmBatFltSetBase::updatePosition);
    return m_tabChip;
}

bool TfrmBatFltSetBase::Run(TBatFltSet& set, bool lockSource)
{
    if (lockSource) {
        m_pageChip->setEnabled(false);
    }
    Load();
    if (exec() != QDialog::Accepted) {
        return false;
    }
    set = TBatFltSetData::Make(m_drawCodes.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                               m_chkDeleteSup->isChecked(),
                               m_edtOverlayRate->value(),
                               m_cbxIssueMin->currentText(),
                               m_cbxIssueMax->currentText());
    return true;
}

void TfrmBatFltSetBase::Load()
{
    const QStringList issues = TLotIssueOne::GetIssueList(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QString current = BetEntry().issue.trimmed();
    if (current.isEmpty()) {
        current = TLotIssueOne::GetCurrentIssue();
    }
    int start = -1;
    int end = -1;
    TBatFltSetData::DefaultRange(issues, current, m_defaultIssues, start, end);
    for (QComboBox* c : {m_cbxIssueMin, m_cbxIssueMax}) {
        c->clear();
        c->addItems(issues);
    }
    m_cbxIssueMin->setCurrentIndex(start);
    m_cbxIssueMax->setCurrentIndex(end);
    btnRefreshKjClick();
}

SqlQuery TfrmBatFltSetBase::GetIssueSql() const
{
    return TLotIssueOne::GetDrawnRangeSQL(m_cbxIssueMin->currentText().trimmed(),
                                          m_cbxIssueMax->currentText().trimmed());
}

void TfrmBatFltSetBase::btnRefreshKjClick()
{
    QString error;
    {
        const TWaitCursor busy;
        TBatFltSetData::ReadDraws(GetIssueSql(), m_draws, &error);
    }
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，读取开奖数据失败！\r\n") + error, this);
    }
    m_grdIssue->setRowCount(int(m_draws.size()));
    for (int i = 0; i < m_draws.size(); ++i) {
        auto* issue = new QTableWidgetItem(m_draws[i].Issue);
        auto* result = new QTableWidgetItem(m_draws[i].Result);
        issue->setTextAlignment(Qt::AlignCenter);
        result->setTextAlignment(Qt::AlignCenter);
        m_grdIssue->setItem(i, 0, issue);
        m_grdIssue->setItem(i, 1, result);
    }
}

QString TfrmBatFltSetBase::GetDrawCodes()
{
    QStringList codes;
    {
        const TWaitCursor busy;
        if (m_pageChip->currentWidget() == m_tabChip) {
            for (int i = 0; i < m_lstChip->count(); ++i) {
                codes.append(m_lstChip->item(i)->text());
            }
        } else {
            for (const TDrawRow& row : m_draws) {
                codes.append(row.Result);
            }
        }
    }
    if (codes.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，开奖号码不能为空！"), this);
        return QString();
    }
    return codes.join(QStringLiteral("\r\n"));
}

void TfrmBatFltSetBase::btnOKClick()
{
    m_drawCodes = GetDrawCodes();
    if (m_drawCodes.isEmpty()) {
        return;
    }
    TExtIniFile& ini = MainIni();
    ini.WriteBool(BatFltSetSection, DeleteSupKey, m_chkDeleteSup->isChecked());
    ini.WriteInteger(BatFltSetSection, OverlayRateKey, m_edtOverlayRate->value());
    accept();
}

void TfrmBatFltSetBase::updatePosition()
{
    m_lblPosition->setText(QStringLiteral("%1/%2").arg(m_lstChip->currentRow() + 1).arg(m_lstChip->count()));
}

void TfrmBatFltSetBase::btnDeleteClick()
{
    const QList<QListWidgetItem*> items = m_lstChip->selectedItems();
    for (QListWidgetItem* item : items) {
        delete m_lstChip->takeItem(m_lstChip->row(item));
    }
    updatePosition();
}

void TfrmBatFltSetBase::btnClearClick()
{
    m_lstChip->clear();
    updatePosition();
}

void TfrmBatFltSetBase::btnImportClick()
{
    const QString file =
        SelectOpenFile(QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf"), TShareFunc::UserFolder());
    if (file.isEmpty()) {
        return;
    }
    QStringList lines;
    int dropped = 0;
    QString error;
    bool read = false;
    {
        const TWaitCursor busy;
        read = LoadBetFile(file, lines, &error);
        dropped = TBatFltSetData::KeepSingleBets(lines);
    }
    if (!read) {
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n") + error, this);
        return;
    }
    if (lines.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，要导入的文件中没有任何合法的单式结果！"), this);
        return;
    }
    if (m_lstChip->count() > 0 && TFltEditorFunc::AskClearBeforeImport(this)) {
        m_lstChip->clear();
    }
    m_lstChip->addItems(lines);
    updatePosition();
    if (dropped > 0) {
        TShareFunc::InfoBox(QStringLiteral("文件导入完毕，本次共导入合法单式结果 %1 条！").arg(lines.size()), this);
    }
}

void TfrmBatFltSetBase::btnInputClick()
{
    TfrmInput input(this);
    input.setWindowTitle(QStringLiteral("输入投注"));
    input.SetInfo(BetHelp);
    input.exec();
    if (input.Cancelled()) {
        return;
    }
    // A draw is a single bet, as "导入" takes them.
    const QString bet = input.GetBetText();
    if (bet.size() != 14) {
        TShareFunc::WarningBox(QStringLiteral("对不起，所输入的投注结果错误，请重新输入！\r\n\r\n") + BetHelp, this);
        return;
    }
    m_lstChip->addItem(bet);
    m_lstChip->setCurrentRow(m_lstChip->count() - 1);
    updatePosition();
}
