/*
 * Maintains the fixtures, odds and media tips of lottery issues in a dialog, next to the issue
 * page of its base class. The constructor builds three pages, then FormCreate loads the issue
 * lists. Each of these pages has its own chosen issue, and choosing one reloads the page's widgets
 * from the data layer; the buttons write back through TLotteryData and show its error text on
 * failure. When the set of issues changes, issuesChanged refills the lists and keeps choices that
 * still exist. The static Select functions run the same dialog modally and hand back one page's
 * content as text.
 */
#include "ui/common/LotteryDataForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/DayNumber.h"
#include "data/DrawRecordFile.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "data/LotteryData.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/BetEditFrame.h"
#include "ui/common/FormButtons.h"
#include "ui/common/IssueTableModel.h"
#include "ui/common/LotControl.h"
#include "ui/common/MatchQueryForm.h"
#include "ui/common/MtChipEditForm.h"
#include "ui/common/SkinModule.h"

namespace {

    const QString CrLf = QStringLiteral("\r\n");

    using FormButtons::button;

    QToolButton* iconSpeedButton(const QString& hint, const char* name, const char* icon, QWidget* parent)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1StringView(name));
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(TdtmdlSkin::icon(QLatin1StringView(icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    }

    QComboBox* issueCombo(const char* name, QWidget* parent)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1StringView(name));
        c->setMinimumWidth(100);
        return c;
    }

    // No issue, or an end time of 0, gives an empty text, so the label beside the combo box goes
    // blank instead of showing a date made from zero.
    QString endTimeText(const QString& issue)
    {
        const double endTime = issue.isEmpty() ? 0 : TLotIssue::GetEndTime(issue);
        return endTime == 0 ? QString() : DayNumber::toDateText(endTime) + QStringLiteral(" 截止");
    }

    // Refills a combo box with the issues; keeps its choice when it is still listed, else takes the
    // preferred issue or the newest. True when the choice changed.
    bool refill(QComboBox* box, const QStringList& issues, const QString& preferred)
    {
        const QString old = box->currentText();
        // clear and addItems would otherwise signal passing choices and reload the page for each.
        // The caller reloads once, when the result is true.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(issues);
        int index = box->findText(old);
        // Suppose B was chosen and the new list is C, A. With A preferred, row 1 is taken; with D
        // preferred, nothing matches and row 0 is taken. An empty list leaves -1, which means no
        // choice.
        if (index < 0 || old.isEmpty()) {
            index = box->findText(preferred);
        }
        if (index < 0 && !issues.isEmpty()) {
            index = 0;
        }
        box->setCurrentIndex(index);
        // Texts are compared, not rows: an issue that moves from row 0 to row 1 because a newer
        // one was added counts as unchanged, so the page is not reloaded over unsaved input.
        return box->currentText() != old;
    }

} // namespace

TfrmLotteryData::TfrmLotteryData(QWidget* parent)
    : TfrmBaseLotteryData(parent)
{
    auto* fixtures = new QVBoxLayout(page(PageFixtures));
    fixtures->addWidget(createFixturesPage());
    auto* odds = new QVBoxLayout(page(PageOdds));
    odds->addWidget(createOddsPage());
    auto* media = new QVBoxLayout(page(PageMedia));
    media->addWidget(createMediaPage());
    for (int p : {PageFixtures, PageOdds, PageMedia}) {
        page(p)->layout()->setContentsMargins(0, 0, 0, 0);
    }
    // Text put into the result edit by code is filtered from here on as well, because textChanged
    // also fires for setText.
    TLotControl::Attach(m_edtResult);
    // Runs last because it fills the combo boxes and lists that the three create functions have
    // just made.
    FormCreate();
}

TfrmLotteryData::~TfrmLotteryData() = default;

QWidget* TfrmLotteryData::createFixturesPage()
{
    auto* page = new QWidget(this);
    m_cbxIssue = issueCombo("cbxIssue", page);
    m_lblIssueTime = new QLabel(page);
    m_lblIssueTime->setObjectName(QStringLiteral("lblIssueTime"));
    auto* save = button(QStringLiteral("保 存"), QStringLiteral("btnSaveIssue"), page);
    auto* remove = button(QStringLiteral("删 除"), QStringLiteral("btnDeleteIssue"), page);
    auto* refresh = button(QStringLiteral("刷 新"), QStringLiteral("btnRefreshIssue"), page);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("彩票期号："), page));
    bar->addWidget(m_cbxIssue);
    bar->addWidget(m_lblIssueTime);
    bar->addStretch();
    bar->addWidget(save);
    bar->addWidget(remove);
    bar->addWidget(refresh);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("场次"), page), 0, 0, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("主队"), page), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("客队"), page), 0, 3, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("比赛编号"), page), 0, 4, Qt::AlignCenter);
    // The arrays count from 0, while object names, grid rows and the ItemID of a stored line count
    // from 1; grid row 0 holds the heads.
    for (int i = 0; i < Rows; ++i) {
        const QString n = QString::number(i + 1);
        auto* number = new QLabel(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), page);
        m_edtHost[size_t(i)] = new QLineEdit(page);
        m_edtHost[size_t(i)]->setObjectName(QStringLiteral("edtHost") + n);
        m_edtVisit[size_t(i)] = new QLineEdit(page);
        m_edtVisit[size_t(i)]->setObjectName(QStringLiteral("edtVisit") + n);
        // 0 stands for a row without a match from the database. The edit is read-only, so other
        // numbers come from the stored fixtures or from the match query.
        m_edtMatch[size_t(i)] = new QLineEdit(QStringLiteral("0"), page);
        m_edtMatch[size_t(i)]->setObjectName(QStringLiteral("edtMatch") + n);
        m_edtMatch[size_t(i)]->setReadOnly(true);
        m_edtMatch[size_t(i)]->setMaximumWidth(90);
        auto* select = button(QStringLiteral("选择"), QStringLiteral("btnSelectMatch") + n, page);
        select->setProperty("Tag", i + 1);
        grid->addWidget(number, i + 1, 0, Qt::AlignCenter);
        grid->addWidget(m_edtHost[size_t(i)], i + 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("VS"), page), i + 1, 2, Qt::AlignCenter);
        grid->addWidget(m_edtVisit[size_t(i)], i + 1, 3);
        grid->addWidget(m_edtMatch[size_t(i)], i + 1, 4);
        grid->addWidget(select, i + 1, 5);
        connect(select, &QPushButton::clicked, this, [this, i] {
            btnSelectMatchClick(i);
        });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* note = new QLabel(QStringLiteral("提示：请点击“选择”按钮从比赛数据库中选择对阵，"
                                           "也可以直接输入主队和客队的名称。"),
                            page);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(note);

    connect(m_cbxIssue, &QComboBox::currentIndexChanged, this, &TfrmLotteryData::cbxIssueChange);
    // Refresh shares the handler of the combo box: it drops unsaved input and reads the stored
    // fixtures of the same issue again.
    connect(refresh, &QPushButton::clicked, this, &TfrmLotteryData::cbxIssueChange);
    connect(save, &QPushButton::clicked, this, &TfrmLotteryData::btnSaveIssueClick);
    connect(remove, &QPushButton::clicked, this, &TfrmLotteryData::btnDeleteIssueClick);
    return page;
}

QWidget* TfrmLotteryData::createOddsPage()
{
    auto* page = new QWidget(this);
    m_cbxIssueBet = issueCombo("cbxIssueBet", page);
    m_lblIssueTimeBet = new QLabel(page);
    m_lblIssueTimeBet->setObjectName(QStringLiteral("lblIssueTimeBet"));
    auto* save = button(QStringLiteral("保 存"), QStringLiteral("btnSaveBet"), page);
    auto* remove = button(QStringLiteral("删 除"), QStringLiteral("btnDeleteBet"), page);
    auto* refresh = button(QStringLiteral("刷 新"), QStringLiteral("btnRefreshBet"), page);
    m_fraBet = new TfraBetEdit(page);
    m_fraBet->setObjectName(QStringLiteral("fraBet"));
    auto* loadFile = button(QStringLiteral("导入文件"), QStringLiteral("btnLoadFile"), page);
    auto* saveFile = button(QStringLiteral("保存文件"), QStringLiteral("btnSaveFile"), page);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("彩票期号："), page));
    bar->addWidget(m_cbxIssueBet);
    bar->addWidget(m_lblIssueTimeBet);
    bar->addStretch();
    bar->addWidget(save);
    bar->addWidget(remove);
    bar->addWidget(refresh);
    auto* files = new QHBoxLayout;
    files->addStretch();
    files->addWidget(loadFile);
    files->addWidget(saveFile);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(m_fraBet, 1);
    layout->addLayout(files);

    // refill blocks this signal while it works, which is why fillIssueLists calls the handler
    // itself when the choice has changed.
    connect(m_cbxIssueBet, &QComboBox::currentIndexChanged, this, &TfrmLotteryData::cbxIssueBetChange);
    connect(refresh, &QPushButton::clicked, this, &TfrmLotteryData::cbxIssueBetChange);
    connect(save, &QPushButton::clicked, this, &TfrmLotteryData::btnSaveBetClick);
    connect(remove, &QPushButton::clicked, this, &TfrmLotteryData::btnDeleteBetClick);
    connect(loadFile, &QPushButton::clicked, this, &TfrmLotteryData::btnLoadFileClick);
    connect(saveFile, &QPushButton::clicked, this, &TfrmLotteryData::btnSaveFileClick);
    return page;
}

QWidget* TfrmLotteryData::createMediaPage()
{
    auto* page = new QWidget(this);
    m_edtIssueMT = new QLineEdit(page);
    m_edtIssueMT->setObjectName(QStringLiteral("edtIssueMT"));
    m_edtIssueMT->setReadOnly(true);
    m_lstIssueMT = new QListWidget(page);
    m_lstIssueMT->setObjectName(QStringLiteral("lstIssueMT"));
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("选择彩票期号："), page));
    left->addWidget(m_edtIssueMT);
    left->addWidget(m_lstIssueMT, 1);
    auto* leftBox = new QWidget(page);
    leftBox->setLayout(left);
    // With a fixed width for the issue list, a wider window gives all its extra room to the tips.
    leftBox->setFixedWidth(150);
    left->setContentsMargins(0, 0, 0, 0);

    auto* add = iconSpeedButton(QStringLiteral("添加"), "btnAddMT", "new", page);
    auto* edit = iconSpeedButton(QStringLiteral("编辑"), "btnEditMT", "bet", page);
    auto* remove = iconSpeedButton(QStringLiteral("删除"), "btnDeleteMT", "delete", page);
    auto* clear = iconSpeedButton(QStringLiteral("清空"), "btnClearMT", "exit", page);
    auto* output = iconSpeedButton(QStringLiteral("导出"), "btnOuputMt", "save", page);
    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("本期媒体推荐数据："), page));
    tools->addStretch();
    for (QToolButton* b : {add, edit, remove, clear, output}) {
        tools->addWidget(b);
    }

    m_lvwMTData = new QTreeWidget(page);
    m_lvwMTData->setObjectName(QStringLiteral("lvwMTData"));
    m_lvwMTData->setColumnCount(2);
    m_lvwMTData->setHeaderLabels({QStringLiteral("媒体名称"), QStringLiteral("预测结果")});
    m_lvwMTData->setRootIsDecorated(false);
    // Several tips can be deleted in one go; editing takes a single row even when more are
    // selected.
    m_lvwMTData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwMTData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwMTData->setColumnWidth(0, 160);

    auto* right = new QVBoxLayout;
    right->addLayout(tools);
    right->addWidget(m_lvwMTData, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(leftBox);
    layout->addLayout(right, 1);

    // This signal follows the arrow keys as well as the mouse. It also fires when the list loses
    // its current row, and the handler then finds no item and returns.
    connect(m_lstIssueMT, &QListWidget::currentRowChanged, this, &TfrmLotteryData::lstIssueMTClick);
    connect(add, &QToolButton::clicked, this, &TfrmLotteryData::btnAddMTClick);
    connect(edit, &QToolButton::clicked, this, &TfrmLotteryData::btnEditMTClick);
    // The slot takes no arguments, so Qt drops the clicked item and column; the handler finds the
    // row again through the tree's current item.
    connect(m_lvwMTData, &QTreeWidget::itemDoubleClicked, this, &TfrmLotteryData::btnEditMTClick);
    connect(remove, &QToolButton::clicked, this, &TfrmLotteryData::btnDeleteMTClick);
    connect(clear, &QToolButton::clicked, this, &TfrmLotteryData::btnClearMTClick);
    connect(output, &QToolButton::clicked, this, &TfrmLotteryData::btnOuputMtClick);
    return page;
}

void TfrmLotteryData::FormCreate()
{
    // The default page. Execute, SelectOdds and SelectMediaCommends switch to their own page after
    // the constructor has finished.
    SetActivePage(PageIssues);
    fillIssueLists(AppContext::current().betEntry().issue.trimmed());
}

void TfrmLotteryData::Execute(int page, QWidget* parent)
{
    TfrmLotteryData form(parent);
    form.SetActivePage(page);
    form.exec();
}

bool TfrmLotteryData::SelectResult(QString& result, QWidget* parent)
{
    // Cleared before the dialog runs, so after a cancel the caller has false and an empty text,
    // not its old value.
    result.clear();
    TfrmLotteryData form(parent);
    form.ShowOKButton(true);
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    // The dialog is closed by now, but the form still exists on the stack and its widgets can be
    // read.
    result = form.GetResultText();
    return true;
}

bool TfrmLotteryData::SelectOdds(QString& text, QWidget* parent)
{
    text.clear();
    TfrmLotteryData form(parent);
    form.SetActivePage(PageOdds);
    form.ShowOKButton(true);
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    // Takes the odds as the page shows them, whether or not they have been saved.
    text = form.OddsText();
    return true;
}

bool TfrmLotteryData::SelectMediaCommends(const QString& issue, QString& text, QWidget* parent)
{
    text.clear();
    TfrmLotteryData form(parent);
    form.SetActivePage(PageMedia);
    form.ShowOKButton(true);
    // Without an issue, or with one that is not listed, the page opens with nothing chosen and an
    // empty tree.
    if (!issue.isEmpty()) {
        form.SelectMediaIssue(issue);
    }
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    text = form.MediaCommendsText();
    return true;
}

void TfrmLotteryData::RefreshIssues()
{
    // The flag tells a failed query from a table that has no issues; the rows alone could not.
    bool ok = false;
    TIssueRows rows = TLotteryData::LoadIssues(&ok);
    if (!ok) {
        TShareFunc::WarningBox(dmLottery().LastError(), this);
    }
    // The table is filled after a failed load too, so it shows what the load returned and not the
    // rows of an earlier one.
    issueList()->setRows(std::move(rows));
    moveToIssue(AppContext::current().betEntry().issue.trimmed());
}

void TfrmLotteryData::issuesChanged()
{
    fillIssueLists(AppContext::current().betEntry().issue.trimmed());
}

void TfrmLotteryData::fillIssueLists(const QString& preferred)
{
    const QString list = TLotIssue::GetIssueList(true);
    // The issues come as one text with a line break between them. Skipping empty parts keeps a
    // closing break, or an entirely empty text, from becoming a blank entry in the lists.
    const QStringList issues = list.split(CrLf, Qt::SkipEmptyParts);
    if (refill(m_cbxIssue, issues, preferred)) {
        cbxIssueChange();
    }
    if (refill(m_cbxIssueBet, issues, preferred)) {
        cbxIssueBetChange();
    }

    // The choice of the media page is held in this edit, not in the list, so it outlasts the
    // clearing of the list below.
    const QString chosen = m_edtIssueMT->text();
    {
        // Keeps the refill from querying tips for rows that become current in passing. An issue
        // that is gone gives row -1, which selects nothing.
        const QSignalBlocker blocker(m_lstIssueMT);
        m_lstIssueMT->clear();
        m_lstIssueMT->addItems(issues);
        m_lstIssueMT->setCurrentRow(int(issues.indexOf(chosen)));
    }
    // The chosen issue no longer exists, so its tips must not stay on screen. With the edit empty,
    // the add, edit, delete and clear buttons do nothing until another issue is chosen.
    if (!chosen.isEmpty() && !issues.contains(chosen)) {
        m_edtIssueMT->clear();
        m_lvwMTData->clear();
    }
}

int TfrmLotteryData::ImportRecords(const QString& fileName, QString* error)
{
    TDrawImportReport report;
    if (!TDrawRecordFile::Import(fileName, report, error)) {
        // -1 marks a file that could not be imported, as 0 is a valid result: the import worked
        // but added no record.
        return -1;
    }
    TShareFunc::InfoBox(report.SummaryText(), this);
    return report.Added;
}

int TfrmLotteryData::ExportRecords(const QString& fileName, bool numbersOnly, QString* error)
{
    return TDrawRecordFile::Export(fileName, numbersOnly, error);
}

SqlQuery TfrmLotteryData::GetInsertSQL()
{
    return issueStatement(true);
}

SqlQuery TfrmLotteryData::GetUpdateSQL()
{
    return issueStatement(false);
}

// Serves both GetInsertSQL and GetUpdateSQL, so the two statements are built from the same reading
// of the widgets. The texts are passed on as typed; checking them is left to TLotteryData, which
// names the refused field through failed, and the focus then goes to the matching widget.
SqlQuery TfrmLotteryData::issueStatement(bool insert)
{
    TIssueFields fields;
    fields.Year = m_cbxIssueYear->currentText();
    fields.Number = m_cbxIssueID->currentText();
    fields.EndDate = m_dtpEnd->date();
    fields.Result = m_edtResult->text();
    fields.Sale = m_edtSale->text();
    fields.Bonus1 = m_edtBonus1->text();
    fields.Count1 = m_edtCount1->text();
    fields.Bonus2 = m_edtBonus2->text();
    fields.Count2 = m_edtCount2->text();
    TLotteryData::Field failed = TLotteryData::Field::None;
    QString error;
    SqlQuery query = insert ? TLotteryData::GetInsertSQL(fields, &failed, &error)
                            : TLotteryData::GetUpdateSQL(fields, &failed, &error);
    if (failed != TLotteryData::Field::None) {
        TShareFunc::WarningBox(error, this);
        QWidget* edit = nullptr;
        switch (failed) {
        case TLotteryData::Field::Sale:
            edit = m_edtSale;
            break;
        case TLotteryData::Field::Bonus1:
            edit = m_edtBonus1;
            break;
        case TLotteryData::Field::Count1:
            edit = m_edtCount1;
            break;
        case TLotteryData::Field::Bonus2:
            edit = m_edtBonus2;
            break;
        case TLotteryData::Field::Count2:
            edit = m_edtCount2;
            break;
        case TLotteryData::Field::EndDate:
            edit = m_dtpEnd;
            break;
        // A refused field without a case of its own sends the user to the issue number box.
        default:
            edit = m_cbxIssueID;
            break;
        }
        edit->setFocus();
    }
    return query;
}

void TfrmLotteryData::cbxIssueChange()
{
    const QString issue = m_cbxIssue->currentText();
    // Emptied first, because an issue may have fewer stored lines than there are rows, and the
    // remaining rows would go on showing the teams of the issue chosen before.
    for (int i = 0; i < Rows; ++i) {
        m_edtMatch[size_t(i)]->setText(QStringLiteral("0"));
        m_edtHost[size_t(i)]->clear();
        m_edtVisit[size_t(i)]->clear();
    }
    const TArrTeamVs lines = issue.isEmpty() ? TArrTeamVs() : TLotIssue::GetTeamVsList(issue);
    for (const TTeamVs& line : lines) {
        // ItemID 1 goes to index 0 and ItemID Rows to the last index. A stored 0 or Rows + 1 would
        // fall outside the arrays, so such a line is skipped.
        if (line.ItemID < 1 || line.ItemID > Rows) {
            continue;
        }
        const size_t i = size_t(line.ItemID - 1);
        m_edtMatch[i]->setText(QString::number(line.MatchID));
        m_edtHost[i]->setText(line.sHostTeam);
        m_edtVisit[i]->setText(line.sVisitTeam);
    }
    m_lblIssueTime->setText(endTimeText(issue));
}

void TfrmLotteryData::btnSelectMatchClick(int row)
{
    TTeamVs line;
    // A cancelled query, or one that ends without a match number above 0, leaves the row as it
    // was.
    if (!TfrmMatchQuery::SelectMatch(line) || line.MatchID <= 0) {
        return;
    }
    // This fills the widgets only; the stored fixtures change when the save button is pressed.
    m_edtMatch[size_t(row)]->setText(QString::number(line.MatchID));
    m_edtHost[size_t(row)]->setText(line.sHostTeam);
    m_edtVisit[size_t(row)]->setText(line.sVisitTeam);
}

void TfrmLotteryData::btnSaveIssueClick()
{
    const QString issue = m_cbxIssue->currentText().trimmed();
    // Every row is sent, blank ones included, and its position on the page becomes its ItemID.
    TArrTeamVs lines(Rows);
    for (int i = 0; i < Rows; ++i) {
        TTeamVs& line = lines[size_t(i)];
        line.ItemID = i + 1;
        // toInt gives 0 for an empty or unreadable text, the same value a row without a database
        // match carries.
        line.MatchID = m_edtMatch[size_t(i)]->text().trimmed().toInt();
        line.sHostTeam = m_edtHost[size_t(i)]->text();
        line.sVisitTeam = m_edtVisit[size_t(i)]->text();
    }
    QString error;
    if (!TLotteryData::SaveFixtures(issue, lines, &error)) {
        // A missing issue is shown as plain information, other failures as warnings. The two are
        // told apart by the text itself, so SaveFixtures has to report this case with exactly
        // IssueMissingText().
        if (error == TLotteryData::IssueMissingText()) {
            TShareFunc::InfoBox(error, this);
        } else {
            TShareFunc::WarningBox(error, this);
        }
        return;
    }
    TShareFunc::InfoBox(issue + QStringLiteral(" 期足彩对阵表更新成功！"), this);
    // Reads the fixtures back, so the page shows what was stored and not what was typed.
    cbxIssueChange();
}

void TfrmLotteryData::btnDeleteIssueClick()
{
    const QString issue = m_cbxIssue->currentText().trimmed();
    // Tested before the question, so the user is not asked to confirm a deletion that has no
    // target.
    if (issue.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请选择要删除的彩票期号！"), this);
        return;
    }
    // Any answer other than Yes keeps the fixtures and the input on the page.
    if (TShareFunc::QuestionBox(
            QStringLiteral("确认要删除本期对阵吗？"), Prompter::Yes | Prompter::No, Prompter::NoButton, this) !=
        Prompter::Yes) {
        return;
    }
    QString error;
    if (!TLotteryData::DeleteFixtures(issue, &error)) {
        TShareFunc::WarningBox(error, this);
    }
    // Reloads after a failure too: the page then shows whatever is still stored.
    cbxIssueChange();
}

void TfrmLotteryData::cbxIssueBetChange()
{
    const QString issue = m_cbxIssueBet->currentText();
    m_fraBet->Init(issue);
    // Without an issue nothing is read and the frame is given an empty text.
    m_fraBet->SetOddsText(issue.isEmpty() ? QString() : TEuroBet::GetIssueOdds(issue));
    m_lblIssueTimeBet->setText(endTimeText(issue));
}

QString TfrmLotteryData::OddsText() const
{
    return m_fraBet->GetOddsText();
}

void TfrmLotteryData::btnSaveBetClick()
{
    QString error;
    // Odds loaded from a file reach the database through this step. No reload follows, so the
    // frame keeps the text that was just saved.
    if (!TLotteryData::SaveOdds(m_cbxIssueBet->currentText().trimmed(), OddsText(), &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    TShareFunc::InfoBox(QStringLiteral("恭喜，本期赔率数据保存成功！"), this);
}

void TfrmLotteryData::btnDeleteBetClick()
{
    const QString issue = m_cbxIssueBet->currentText().trimmed();
    if (TShareFunc::QuestionBox(
            QStringLiteral("确认要删除本期赔率数据吗？"), Prompter::Yes | Prompter::No, Prompter::NoButton, this) !=
        Prompter::Yes) {
        return;
    }
    QString error;
    if (!TLotteryData::DeleteOdds(issue, &error)) {
        TShareFunc::WarningBox(error, this);
    }
    // Runs after success and failure alike, so the frame ends up with the odds the database still
    // has.
    cbxIssueBetChange();
}

void TfrmLotteryData::btnLoadFileClick()
{
    const QString file = SelectOpenFile(QStringLiteral("赔率文件(*.pl)|*.pl"), TShareFunc::BetFolder());
    if (file.isEmpty()) {
        return;
    }
    const QString odds = TEuroBet::LoadOddsFile(file);
    // An unreadable file must not wipe odds typed but not saved yet.
    if (odds.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，该文件中没有赔率数据！"), this);
        return;
    }
    // Replaces the odds on the page, not the stored ones, so the refresh button still brings the
    // stored odds back.
    m_fraBet->SetOddsText(odds);
}

void TfrmLotteryData::btnSaveFileClick()
{
    // The suggested name starts with the issue: for an issue 24010 it is "24010赔率.pl".
    const QString file = SelectSaveFile(QStringLiteral("赔率文件(*.pl)|*.pl"),
                                        TShareFunc::BetFolder(),
                                        m_cbxIssueBet->currentText().trimmed() + QStringLiteral("赔率.pl"),
                                        QStringLiteral("pl"));
    if (file.isEmpty()) {
        return;
    }
    QString error;
    if (!TLotteryData::SaveOddsFile(file, OddsText(), &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmLotteryData::SelectMediaIssue(const QString& issue)
{
    // An exact match is needed, since a looser search could pick an issue that merely contains the
    // given text.
    const QList<QListWidgetItem*> found = m_lstIssueMT->findItems(issue, Qt::MatchExactly);
    if (found.isEmpty()) {
        return;
    }
    m_lstIssueMT->setCurrentItem(found.constFirst());
    // setCurrentItem signals only when the row changes, so the direct call makes sure the tips are
    // read for a row that was already current. A repeated load does not double the rows, because
    // the handler empties the tree first.
    lstIssueMTClick();
}

void TfrmLotteryData::lstIssueMTClick()
{
    const QListWidgetItem* item = m_lstIssueMT->currentItem();
    if (!item) {
        return;
    }
    const QString issue = item->text();
    // The media buttons take their issue from this edit, so it must name the issue whose tips the
    // tree is about to show.
    m_edtIssueMT->setText(issue);
    // Emptied before the query, so a failed load cannot leave another issue's tips under the new
    // issue.
    m_lvwMTData->clear();
    bool ok = false;
    const TMediaTips tips = TLotteryData::GetMediaTips(issue, &ok);
    if (!ok) {
        TShareFunc::WarningBox(dmLottery().LastError(), this);
    }
    for (const TMediaTip& tip : tips) {
        // The constructor adds the item to the tree, which then owns it.
        new QTreeWidgetItem(m_lvwMTData, {tip.MediaName, tip.Commend});
    }
}

void TfrmLotteryData::btnAddMTClick()
{
    const QString issue = m_edtIssueMT->text();
    if (issue.isEmpty()) {
        return;
    }
    TfrmMtChipEdit editor(this);
    editor.RefreshTeams(issue);
    editor.exec();
    if (editor.Cancelled()) {
        return;
    }
    const QString bet = editor.GetCode();
    // The name to store is put together from the typed name, the bet and the automatic count. The
    // new row uses the same tip, so it shows the stored name and not the typed one.
    const TMediaTip tip = {TLotteryData::MediaTipName(editor.MediaName(), bet, editor.AutoCount()), bet};
    QString error;
    if (!TLotteryData::AddMediaTip(issue, tip, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // The row is added after the database has accepted the tip; a refused tip never appears in the
    // tree.
    auto* item = new QTreeWidgetItem(m_lvwMTData, {tip.MediaName, tip.Commend});
    m_lvwMTData->setCurrentItem(item);
    m_lvwMTData->scrollToItem(item);
}

void TfrmLotteryData::btnEditMTClick()
{
    const QString issue = m_edtIssueMT->text();
    QTreeWidgetItem* item = m_lvwMTData->currentItem();
    // The current row need not be selected, for example after a Ctrl click has taken it out of the
    // selection. The first selected row is used then, and with none the handler returns.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> selected = m_lvwMTData->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.constFirst();
    }
    if (issue.isEmpty() || !item) {
        return;
    }
    TfrmMtChipEdit editor(this);
    editor.RefreshTeams(issue);
    editor.SetCode(item->text(1));
    editor.SetMediaName(item->text(0), true);
    editor.exec();
    if (editor.Cancelled()) {
        return;
    }
    // The name comes from the row, not from the editor, so the update is addressed to the tip that
    // was opened. For the same reason column 1 alone is rewritten afterwards.
    const TMediaTip tip = {item->text(0), editor.GetCode()};
    QString error;
    if (!TLotteryData::UpdateMediaTip(issue, tip, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    item->setText(1, tip.Commend);
}

void TfrmLotteryData::btnDeleteMTClick()
{
    const QString issue = m_edtIssueMT->text();
    QList<QTreeWidgetItem*> rows;
    QStringList names;
    // This pass collects the rows and their names without removing anything, so that a refused
    // deletion leaves the tree complete.
    for (int i = m_lvwMTData->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = m_lvwMTData->topLevelItem(i);
        if (item->isSelected()) {
            rows.append(item);
            names.append(item->text(0));
        }
    }
    if (issue.isEmpty() || rows.isEmpty()) {
        return;
    }
    QString error;
    if (!TLotteryData::DeleteMediaTips(issue, names, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // Deleting a tree item also takes it out of its tree, so no separate removal is needed. It
    // comes after the database step because the rows cannot be brought back without a reload.
    qDeleteAll(rows);
}

void TfrmLotteryData::btnClearMTClick()
{
    const QString issue = m_edtIssueMT->text();
    if (issue.isEmpty()) {
        return;
    }
    if (TShareFunc::QuestionBox(
            QStringLiteral("确实要删除本期所有媒体数据吗？"), Prompter::Yes | Prompter::No, Prompter::NoButton, this) !=
        Prompter::Yes) {
        return;
    }
    QString error;
    if (!TLotteryData::ClearMediaTips(issue, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // The tree is emptied once the database has dropped the tips; after a failure they stay
    // visible.
    m_lvwMTData->clear();
}

void TfrmLotteryData::btnOuputMtClick()
{
    if (m_lvwMTData->topLevelItemCount() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，媒体推荐投注为空！"), this);
        return;
    }
    // The dialog offers two file types, and the suggested name carries the ending of the first.
    const QString file = SelectSaveFile(QStringLiteral("媒体投注文件(*.mdc)|*.mdc|投注结果文件(*.txt)|*.txt"),
                                        TShareFunc::BetFolder(),
                                        m_edtIssueMT->text() + QStringLiteral("媒体.") + QStringLiteral("mdc"),
                                        QStringLiteral("mdc"));
    if (file.isEmpty()) {
        return;
    }
    // All rows are exported, whatever is selected, and they are taken from the tree without
    // another query.
    TMediaTips tips;
    for (int i = 0; i < m_lvwMTData->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_lvwMTData->topLevelItem(i);
        tips.append({item->text(0), item->text(1)});
    }
    QString error;
    if (!TLotteryData::ExportMediaTips(file, tips, &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

QString TfrmLotteryData::MediaCommendsText() const
{
    TMediaTips tips;
    for (int i = 0; i < m_lvwMTData->topLevelItemCount(); ++i) {
        // The media name is left empty because the caller wants the bets alone; the rows keep the
        // order they have in the tree.
        tips.append({QString(), m_lvwMTData->topLevelItem(i)->text(1)});
    }
    return TLotteryData::MediaCommendsText(tips);
}
