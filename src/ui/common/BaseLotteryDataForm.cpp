#include "ui/common/BaseLotteryDataForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/DayNumber.h"
#include "data/LotteryData.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/FormButtons.h"
#include "ui/common/IssueTableModel.h"
#include "ui/common/WaitCursor.h"

namespace {

    constexpr int LotteryDataHelpContext = 318;
    constexpr int FirstYear = 1990;

    using FormButtons::button;

    QLineEdit* lotteryNumberEdit(const char* name, QWidget* parent)
    {
        auto* e = new QLineEdit(QStringLiteral("0"), parent);
        e->setObjectName(QLatin1StringView(name));
        e->setMinimumWidth(110);
        return e;
    }

} // namespace

TfrmBaseLotteryData::TfrmBaseLotteryData(QWidget* parent)
    : TfrmFileBase(parent,
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLotteryData"));
    setWindowTitle(QStringLiteral("彩票数据维护"));

    m_pageData = new QTabWidget(this);
    m_pageData->setObjectName(QStringLiteral("pageData"));
    m_pageData->addTab(createIssuesPage(), QStringLiteral(" 彩票期号与开奖 "));
    m_pageData->addTab(new QWidget(m_pageData), QStringLiteral(" 对阵表编辑 "));
    m_pageData->addTab(new QWidget(m_pageData), QStringLiteral(" 胜负赔率数据 "));
    m_pageData->addTab(new QWidget(m_pageData), QStringLiteral(" 媒体推荐投注 "));
    m_pageData->setCurrentIndex(PageIssues);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pageData, 1);
    layout->addWidget(createBottomPanel());
    resize(800, 600);
    setMinimumSize(720, 540);

    connect(m_qryIssue, &QAbstractItemModel::modelReset, this, &TfrmBaseLotteryData::qryIssueAfterScroll);
    connect(m_dbgrdKjResult->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            &TfrmBaseLotteryData::qryIssueAfterScroll);
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmBaseLotteryData::btnAddClick);
    connect(m_btnReplace, &QPushButton::clicked, this, &TfrmBaseLotteryData::btnReplaceClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmBaseLotteryData::btnDeleteClick);
    connect(m_btnClear, &QPushButton::clicked, this, &TfrmBaseLotteryData::btnClearClick);
    connect(m_btnInputRec, &QPushButton::clicked, this, &TfrmBaseLotteryData::btnInputRecClick);
    connect(m_mnuOutputKjRec, &QAction::triggered, this, &TfrmBaseLotteryData::mnuOutputKjRecClick);
    connect(m_mnuOutputKjCode, &QAction::triggered, this, &TfrmBaseLotteryData::mnuOutputKjCodeClick);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnHelp, &QPushButton::clicked, this, &TfrmBaseLotteryData::btnHelpClick);
}

TfrmBaseLotteryData::~TfrmBaseLotteryData() = default;

QWidget* TfrmBaseLotteryData::createIssuesPage()
{
    auto* page = new QWidget(this);

    m_cbxIssueYear = new QComboBox(page);
    m_cbxIssueYear->setObjectName(QStringLiteral("cbxIssueYear"));
    const int lastYear = QDate::currentDate().year() + 3;
    for (int year = FirstYear; year <= lastYear; ++year) {
        m_cbxIssueYear->addItem(QString::number(year));
    }
    m_cbxIssueYear->setCurrentText(QString::number(QDate::currentDate().year()));
    m_cbxIssueID = new QComboBox(page);
    m_cbxIssueID->setObjectName(QStringLiteral("cbxIssueID"));
    for (int n = 1; n <= 999; ++n) {
        m_cbxIssueID->addItem(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    }
    m_cbxIssueID->setCurrentIndex(0);

    m_dtpEnd = new QDateEdit(QDate::currentDate(), page);
    m_dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    m_dtpEnd->setCalendarPopup(true);
    m_dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_edtResult = new QLineEdit(page);
    m_edtResult->setObjectName(QStringLiteral("edtResult"));
    m_edtResult->setMinimumWidth(150);
    // The second result is not drawn in this lottery; the edit stays for lotteries that have one.
    m_edtResult2 = new QLineEdit(page);
    m_edtResult2->setObjectName(QStringLiteral("edtResult2"));
    m_edtResult2->setMaxLength(2);
    m_edtResult2->hide();
    m_edtSale = lotteryNumberEdit("edtSale", page);
    m_edtBonus1 = lotteryNumberEdit("edtBonus1", page);
    m_edtCount1 = lotteryNumberEdit("edtCount1", page);
    m_edtBonus2 = lotteryNumberEdit("edtBonus2", page);
    m_edtCount2 = lotteryNumberEdit("edtCount2", page);

    auto* issueRow = new QHBoxLayout;
    issueRow->setSpacing(4);
    issueRow->addWidget(m_cbxIssueYear);
    issueRow->addWidget(new QLabel(QStringLiteral("年 第"), page));
    issueRow->addWidget(m_cbxIssueID);
    issueRow->addWidget(new QLabel(QStringLiteral("期"), page));
    issueRow->addStretch();

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    const auto label = [page](const QString& text) {
        auto* l = new QLabel(text, page);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    fields->addWidget(label(QStringLiteral("彩票期号：")), 0, 0);
    fields->addLayout(issueRow, 0, 1);
    fields->addWidget(label(QStringLiteral("截止日期：")), 0, 2);
    fields->addWidget(m_dtpEnd, 0, 3);
    fields->addWidget(label(QStringLiteral("开奖结果：")), 0, 4);
    fields->addWidget(m_edtResult, 0, 5);
    fields->addWidget(label(QStringLiteral("销售金额：")), 1, 0);
    fields->addWidget(m_edtSale, 1, 1);
    fields->addWidget(label(QStringLiteral("一等奖金：")), 1, 2);
    fields->addWidget(m_edtBonus1, 1, 3);
    fields->addWidget(label(QStringLiteral("一等奖个数：")), 1, 4);
    fields->addWidget(m_edtCount1, 1, 5);
    auto* result2Label = label(QStringLiteral("特别号码："));
    result2Label->hide();
    fields->addWidget(result2Label, 2, 0);
    fields->addWidget(m_edtResult2, 2, 1);
    fields->addWidget(label(QStringLiteral("二等奖金：")), 2, 2);
    fields->addWidget(m_edtBonus2, 2, 3);
    fields->addWidget(label(QStringLiteral("二等奖个数：")), 2, 4);
    fields->addWidget(m_edtCount2, 2, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 1);

    m_btnAdd = button(QStringLiteral("添 加"), "btnAdd", page);
    m_btnReplace = button(QStringLiteral("保 存"), "btnReplace", page);
    m_btnDelete = button(QStringLiteral("删 除"), "btnDelete", page);
    m_btnInputRec = button(QStringLiteral("导 入"), "btnInputRec", page);
    m_btnClear = button(QStringLiteral("清 空"), "btnClear", page);
    m_btnOutput = new QToolButton(page);
    m_btnOutput->setObjectName(QStringLiteral("btnOutput"));
    m_btnOutput->setText(QStringLiteral("导出"));
    m_btnOutput->setPopupMode(QToolButton::InstantPopup);
    m_btnOutput->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_btnOutput->setMinimumSize(m_btnAdd->sizeHint());
    auto* menu = new QMenu(m_btnOutput);
    m_mnuOutputKjRec = menu->addAction(QStringLiteral("导出开奖记录"));
    m_mnuOutputKjRec->setObjectName(QStringLiteral("mnuOutputKjRec"));
    m_mnuOutputKjCode = menu->addAction(QStringLiteral("导出开奖号码"));
    m_mnuOutputKjCode->setObjectName(QStringLiteral("mnuOutputKjCode"));
    m_btnOutput->setMenu(menu);

    auto* buttons = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{m_btnAdd, m_btnReplace, m_btnDelete}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    for (QWidget* b : std::initializer_list<QWidget*>{m_btnInputRec, m_btnOutput, m_btnClear}) {
        buttons->addWidget(b);
    }

    m_qryIssue = new TIssueTableModel(this);
    m_qryIssue->setObjectName(QStringLiteral("qryIssue"));
    m_dbgrdKjResult = new QTableView(page);
    m_dbgrdKjResult->setObjectName(QStringLiteral("dbgrdKjResult"));
    m_dbgrdKjResult->setModel(m_qryIssue);
    m_dbgrdKjResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgrdKjResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgrdKjResult->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgrdKjResult->verticalHeader()->setDefaultSectionSize(22);
    m_dbgrdKjResult->verticalHeader()->hide();
    m_dbgrdKjResult->horizontalHeader()->setStretchLastSection(true);
    m_dbgrdKjResult->setColumnWidth(TIssueTableModel::ColLotIssue, 80);
    m_dbgrdKjResult->setColumnWidth(TIssueTableModel::ColEndTime, 90);
    m_dbgrdKjResult->setColumnWidth(TIssueTableModel::ColResult, 130);
    m_dbgrdKjResult->setColumnWidth(TIssueTableModel::ColSale, 100);
    m_dbgrdKjResult->setColumnWidth(TIssueTableModel::ColCount1, 70);
    m_dbgrdKjResult->setColumnWidth(TIssueTableModel::ColBonus1, 90);
    m_dbgrdKjResult->setColumnWidth(TIssueTableModel::ColCount2, 70);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(m_dbgrdKjResult, 1);
    return page;
}

QWidget* TfrmBaseLotteryData::createBottomPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlBottom"));
    m_lblLotteryName = new QLabel(panel);
    m_lblLotteryName->setObjectName(QStringLiteral("lblLotteryName"));
    QFont bold = m_lblLotteryName->font();
    bold.setBold(true);
    m_lblLotteryName->setFont(bold);
    m_btnOK = button(QStringLiteral("确 定"), "btnOK", panel);
    m_btnOK->hide();
    m_btnClose = button(QStringLiteral("关 闭"), "btnClose", panel);
    m_btnHelp = button(QStringLiteral("帮 助"), "btnHelp", panel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lblLotteryName);
    layout->addStretch();
    layout->addWidget(m_btnOK);
    layout->addWidget(m_btnClose);
    layout->addWidget(m_btnHelp);
    return panel;
}

QWidget* TfrmBaseLotteryData::page(int index) const
{
    return m_pageData->widget(index);
}

void TfrmBaseLotteryData::SetActivePage(int page)
{
    if (page >= 0 && page < m_pageData->count()) {
        m_pageData->setCurrentIndex(page);
    }
}

void TfrmBaseLotteryData::ShowOKButton(bool show)
{
    m_btnOK->setVisible(show);
}

void TfrmBaseLotteryData::RefreshIssues()
{
}

SqlQuery TfrmBaseLotteryData::GetInsertSQL()
{
    return SqlQuery();
}

SqlQuery TfrmBaseLotteryData::GetUpdateSQL()
{
    return SqlQuery();
}

SqlQuery TfrmBaseLotteryData::GetClearSQL()
{
    return SqlQuery();
}

QString TfrmBaseLotteryData::GetResultText() const
{
    const int row = m_dbgrdKjResult->currentIndex().row();
    if (row < 0 || row >= m_qryIssue->rowCount()) {
        return QString();
    }
    return m_qryIssue->rows()[size_t(row)].Result;
}

bool TfrmBaseLotteryData::moveToIssue(const QString& issue)
{
    const int row = m_qryIssue->rowOf(issue);
    if (row < 0) {
        return false;
    }
    m_dbgrdKjResult->setCurrentIndex(m_qryIssue->index(row, 0));
    m_dbgrdKjResult->scrollTo(m_qryIssue->index(row, 0));
    return true;
}

void TfrmBaseLotteryData::issuesChanged()
{
}

void TfrmBaseLotteryData::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmBaseLotteryData::FormShow()
{
    RefreshIssues();
    m_lblLotteryName->setText(CurLotInfo().LotName);
}

void TfrmBaseLotteryData::qryIssueAfterScroll()
{
    if (m_qryIssue->rowCount() == 0) {
        return;
    }
    // Like a data set's cursor, the list always has a current row once it holds any.
    int row = m_dbgrdKjResult->currentIndex().row();
    if (row < 0) {
        row = 0;
        m_dbgrdKjResult->setCurrentIndex(m_qryIssue->index(0, 0));
        return;
    }
    const TIssueRow& r = m_qryIssue->rows()[size_t(row)];
    const int year = m_cbxIssueYear->findText(r.LotIssue.left(4));
    if (year >= 0) {
        m_cbxIssueYear->setCurrentIndex(year);
    }
    const int number = m_cbxIssueID->findText(r.LotIssue.mid(4, 3));
    if (number >= 0) {
        m_cbxIssueID->setCurrentIndex(number);
    }
    if (r.EndTime != 0) {
        m_dtpEnd->setDate(DayNumber::toDate(r.EndTime));
    }
    m_edtResult->setText(r.Result);
    m_edtSale->setText(QString::number(r.Sale));
    m_edtCount1->setText(QString::number(r.Count1));
    m_edtBonus1->setText(QString::number(r.Bonus1));
    m_edtCount2->setText(QString::number(r.Count2));
    m_edtBonus2->setText(QString::number(r.Bonus2));
}

void TfrmBaseLotteryData::btnAddClick()
{
    const SqlQuery insert = GetInsertSQL();
    if (insert.sql.isEmpty()) {
        return;
    }
    QString error;
    if (!TLotteryData::InsertIssue(insert, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    const QString issue = insert.params.value(0).toString();
    RefreshIssues();
    issuesChanged();
    moveToIssue(issue);
}

void TfrmBaseLotteryData::btnReplaceClick()
{
    const SqlQuery update = GetUpdateSQL();
    if (update.sql.isEmpty()) {
        return;
    }
    QString error;
    if (!TLotteryData::UpdateIssue(update, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    const QString issue = update.params.value(update.params.size() - 1).toString();
    RefreshIssues();
    moveToIssue(issue);
}

void TfrmBaseLotteryData::btnDeleteClick()
{
    const int row = m_dbgrdKjResult->currentIndex().row();
    if (m_qryIssue->rowCount() == 0 || row < 0) {
        return;
    }
    const QString issue = m_qryIssue->rows()[size_t(row)].LotIssue;
    const QString question = QStringLiteral("确实要删除 [") + issue + QStringLiteral("] 期彩票记录吗？\r\n") +
                             QStringLiteral("注意：删除彩票期号时，其相关对阵、赔率及媒体数据将被一并删除！");
    if (TShareFunc::QuestionBox(question, Prompter::Yes | Prompter::No, Prompter::NoButton, this) != Prompter::Yes) {
        return;
    }
    QString error;
    if (!TLotteryData::DeleteIssue(issue, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    RefreshIssues();
    issuesChanged();
}

void TfrmBaseLotteryData::btnClearClick()
{
    const QString question = QStringLiteral("确实要删除 [") + CurLotInfo().LotName +
                             QStringLiteral("] 全部彩票期号和开奖数据吗？\r\n\r\n") +
                             QStringLiteral("注意：彩票期号及相关数据删除后将无法恢复，请谨慎使用！\r\n") +
                             QStringLiteral("注意：删除彩票期号时，其相关对阵、赔率及媒体数据将被一并删除！");
    if (TShareFunc::QuestionBox(question, Prompter::Yes | Prompter::No, Prompter::NoButton, this) != Prompter::Yes) {
        return;
    }
    QString error;
    if (!TLotteryData::ClearAllIssues(&error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    RefreshIssues();
    issuesChanged();
}

void TfrmBaseLotteryData::btnInputRecClick()
{
    const QString file =
        SelectOpenFile(QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"), TShareFunc::BetFolder());
    if (file.isEmpty()) {
        return;
    }
    QString error;
    int added = 0;
    {
        TWaitCursor wait;
        added = ImportRecords(file, &error);
    }
    if (added < 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，开奖记录导入失败！\r\n") + error, this);
        return;
    }
    RefreshIssues();
    issuesChanged();
}

void TfrmBaseLotteryData::mnuOutputKjRecClick()
{
    exportRecords(false);
}

void TfrmBaseLotteryData::mnuOutputKjCodeClick()
{
    exportRecords(true);
}

void TfrmBaseLotteryData::exportRecords(bool numbersOnly)
{
    const QString lotName = CurLotInfo().LotName;
    const QString file = numbersOnly ? SelectSaveFile(QStringLiteral("投注结果文件(*.txt)|*.txt"),
                                                      TShareFunc::BetFolder(),
                                                      lotName + QStringLiteral("开奖号码.txt"),
                                                      QStringLiteral("txt"))
                                     : SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"),
                                                      TShareFunc::BetFolder(),
                                                      lotName + QStringLiteral("开奖记录.txt"),
                                                      QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    QString error;
    const int count = ExportRecords(file, numbersOnly, &error);
    if (count < 0) {
        TShareFunc::WarningBox(error, this);
    } else if (count == 0) {
        TShareFunc::WarningBox(numbersOnly ? QStringLiteral("对不起，本次没有导出任何开奖号码！")
                                           : QStringLiteral("对不起，本次没有导出任何开奖记录！"),
                               this);
    } else {
        TShareFunc::InfoBox((numbersOnly ? QStringLiteral("开奖号码导出完毕，本次共成功保存 ")
                                         : QStringLiteral("开奖记录导出完毕，本次共成功保存 ")) +
                                QString::number(count) + QStringLiteral(" 条记录！"),
                            this);
    }
}

void TfrmBaseLotteryData::btnHelpClick()
{
    TShareFunc::ShowHelp(LotteryState().HelpFile, LotteryDataHelpContext);
}
