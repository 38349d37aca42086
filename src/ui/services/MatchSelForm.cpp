/*
 * Lets the user pick matches of one issue from a table and hands them back as JSON. The issue list
 * is fetched first, then the matches of the chosen issue, which fill the table, and ticks from an
 * earlier selection are put back last, since they need the rows to exist. The fetched array and
 * the table stay in step: the entry at index i is shown one row below its index, under the heading
 * row. The ticks live only in the table's check items, so counting and collecting both read them
 * from there. Code that sets ticks raises a filling flag and refreshes the count once at the end.
 */
#include "ui/services/MatchSelForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/Prompter.h"
#include "engine/base/ServerConfig.h"
#include "services/MatchService.h"
#include "services/RequestRun.h"
#include "ui/common/FormControls.h"

namespace {

    // The last of the 13 columns, so it must move along with Headers when a column is added or
    // removed.
    constexpr int CheckColumn = 12;
    // The label and warning texts spell out 14 themselves, so a change here has to be made there
    // as well.
    constexpr int MaxMatches = 14;

    // The empty entries hold the places that the SP heading (columns 6 to 8) and the odds heading
    // (9 to 11) span; the list's size also sets the column count.
    const QStringList Headers = {QStringLiteral("场次"),
                                 QStringLiteral("赛事"),
                                 QStringLiteral("比赛时间"),
                                 QStringLiteral("主 队"),
                                 QStringLiteral("让球"),
                                 QStringLiteral("客 队"),
                                 QStringLiteral("SP"),
                                 QString(),
                                 QString(),
                                 QStringLiteral("威廉希尔"),
                                 QString(),
                                 QString(),
                                 QStringLiteral("选择")};

    using FormControls::cell;

    QString spText(const QJsonValue& v)
    {
        // Two fixed decimals, so 2.5 shows as 2.50; a value that is not a JSON number becomes
        // 0.00.
        return QString::number(v.toDouble(), 'f', 2);
    }

} // namespace

TqmfrmmatchSel::TqmfrmmatchSel(QWidget* parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("qmfrmmatchSel"));
    setWindowTitle(QStringLiteral("选择场次"));
    resize(900, 520);

    m_cbbIssue = new QComboBox(this);
    m_cbbIssue->setObjectName(QStringLiteral("cbbIssue"));
    m_cbbIssue->setMinimumWidth(120);
    // Only a starting text: SelectMatches runs SetSelection before the dialog shows, and that
    // writes the real count.
    m_lblCount = new QLabel(QStringLiteral("已选 14 场(最多14场)"), this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_btnOK = new QPushButton(QStringLiteral("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnClear = new QPushButton(QStringLiteral("清空"), this);
    m_btnClear->setObjectName(QStringLiteral("btnClear"));
    // Dialog buttons are auto-default in Qt, so without this the Enter key would press whichever
    // button has the focus instead of the OK button.
    m_btnClear->setAutoDefault(false);
    m_btnClose = new QPushButton(QStringLiteral("关闭"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setAutoDefault(false);

    m_sg1 = new QTableWidget(1, int(Headers.size()), this);
    m_sg1->setObjectName(QStringLiteral("sg1"));
    m_sg1->horizontalHeader()->hide();
    m_sg1->verticalHeader()->hide();
    m_sg1->setSelectionMode(QAbstractItemView::NoSelection);
    m_sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first row is the header, so that the SP and odds headings can span their three columns.
    for (int c = 0; c < Headers.size(); ++c) {
        QTableWidgetItem* head = cell(Headers[c]);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        head->setBackground(palette().button());
        m_sg1->setItem(0, c, head);
    }
    m_sg1->setSpan(0, 6, 1, 3);
    m_sg1->setSpan(0, 9, 1, 3);
    QHeaderView* columns = m_sg1->horizontalHeader();
    // Sets the mode of all columns, so it has to come before the three calls that let the league
    // and team columns take the spare width.
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(1, QHeaderView::Stretch);
    columns->setSectionResizeMode(3, QHeaderView::Stretch);
    columns->setSectionResizeMode(5, QHeaderView::Stretch);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("期次:"), this));
    bar->addWidget(m_cbbIssue);
    bar->addSpacing(16);
    bar->addWidget(m_lblCount);
    bar->addStretch();
    bar->addWidget(m_btnOK);
    bar->addWidget(m_btnClear);
    bar->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_sg1);

    // The activated signal comes only from the user's choice, not from setCurrentIndex, which is
    // why code that sets the index calls cbbIssueChange itself.
    connect(m_cbbIssue, &QComboBox::activated, this, &TqmfrmmatchSel::cbbIssueChange);
    connect(m_sg1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == CheckColumn) {
            sg1CheckBoxChange();
        }
    });
    connect(m_btnOK, &QPushButton::clicked, this, &TqmfrmmatchSel::btnOKClick);
    connect(m_btnClear, &QPushButton::clicked, this, &TqmfrmmatchSel::btnClearClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TqmfrmmatchSel::~TqmfrmmatchSel() = default;

// The caller's selection is both input and output: it is replaced only when the dialog is
// accepted, and a false return leaves it as it was.
bool TqmfrmmatchSel::SelectMatches(QJsonArray& selection, QWidget* parent)
{
    if (!TServerConfig::CheckHost(TServerConfig::ApiHostKey(), true)) {
        return false;
    }
    TqmfrmmatchSel form(parent);
    form.LoadIssues();
    form.SetSelection(selection);
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    selection = form.GetSelection();
    return true;
}

int TqmfrmmatchSel::rowOf(qsizetype match)
{
    // Row 0 is the heading row, so match 0 sits in row 1. Given the number of matches it yields
    // the row count: 14 matches need 15 rows.
    return int(match) + 1;
}

void TqmfrmmatchSel::warn(const QString& text)
{
    Prompter::Message msg;
    msg.icon = Prompter::Icon::Warning;
    msg.text = text;
    msg.owner = this;
    AppContext::current().prompter().message(msg);
}

void TqmfrmmatchSel::LoadIssues()
{
    QStringList issues;
    bool loaded = false;
    // RunRequest returning false is reported as a cancel; a request that ran but brought nothing
    // usable shows in the loaded flag instead.
    if (!RunRequest(QStringLiteral("获取期号信息"), [&issues, &loaded] {
            loaded = TMatchService::LoadIssues(issues);
        })) {
        warn(QStringLiteral("已取消获取期号信息。"));
        return;
    }
    if (!loaded) {
        warn(QStringLiteral("期号信息获取失败,请稍后再试！"));
        return;
    }
    m_cbbIssue->clear();
    m_cbbIssue->addItems(issues);
    m_cbbIssue->setCurrentIndex(issues.isEmpty() ? -1 : 0);
    cbbIssueChange();
}

void TqmfrmmatchSel::cbbIssueChange()
{
    m_issue = m_cbbIssue->currentText().isEmpty() ? QStringLiteral("0") : m_cbbIssue->currentText();
    LoadMatches();
}

void TqmfrmmatchSel::LoadMatches()
{
    // The answer goes into a local array first, so a cancelled, unusable or empty result leaves
    // the current table and its ticks untouched.
    QJsonArray matches;
    TMatchService::DayResult result = TMatchService::DayResult::Unusable;
    const QString issue = m_issue;
    if (!RunRequest(QStringLiteral("获取对阵数据"), [&matches, &result, &issue] {
            result = TMatchService::LoadDay(issue, matches);
        })) {
        warn(QStringLiteral("已取消获取对阵数据，列表没有改变。"));
        return;
    }
    switch (result) {
    case TMatchService::DayResult::Unusable:
        warn(QStringLiteral("对阵数据获取失败,请选择其他日期！"));
        return;
    case TMatchService::DayResult::Empty:
        warn(QStringLiteral("暂时无对阵数据，请稍后再试！"));
        return;
    case TMatchService::DayResult::Ok:
        break;
    }
    m_matches = matches;
    m_filling = true;
    m_sg1->setRowCount(rowOf(m_matches.size()));
    for (qsizetype i = 0; i < m_matches.size(); ++i) {
        const QJsonObject m = m_matches[i].toObject();
        const int row = rowOf(i);
        m_sg1->setItem(row, 0, cell(QString::number(m.value(QStringLiteral("id")).toInteger())));
        m_sg1->setItem(row, 1, cell(m.value(QStringLiteral("league")).toString()));
        m_sg1->setItem(row, 2, cell(TMatchService::ShowTime(m.value(QStringLiteral("time")).toString())));
        m_sg1->setItem(row, 3, cell(m.value(QStringLiteral("home")).toString()));
        // Going through a variant gives text whether the JSON holds a number or a string.
        m_sg1->setItem(row, 4, cell(m.value(QStringLiteral("lose")).toVariant().toString()));
        m_sg1->setItem(row, 5, cell(m.value(QStringLiteral("away")).toString()));
        const QJsonArray sp = m.value(QStringLiteral("sp")).toObject().value(QStringLiteral("spf")).toArray();
        for (int k = 0; k < 3; ++k) {
            // The three values are shown only as a complete set; with any other count all three
            // cells stay blank.
            m_sg1->setItem(row, 6 + k, cell(sp.size() == 3 ? spText(sp[k]) : QString()));
            m_sg1->setItem(row, 9 + k, cell(QString()));
        }
        QTableWidgetItem* check = cell(QString());
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Each load makes new check items, so ticks do not carry over from one issue to the next.
        check->setCheckState(Qt::Unchecked);
        m_sg1->setItem(row, CheckColumn, check);
    }
    m_filling = false;
    m_sg1->setCurrentItem(nullptr);
    showCount();
}

// Adds ticks for the given matches and leaves existing ones alone. Entries are found by matchid,
// and those not in the loaded list are skipped.
void TqmfrmmatchSel::SetSelection(const QJsonValue& value)
{
    if (!value.isArray()) {
        return;
    }
    const QJsonArray wanted = value.toArray();
    if (!wanted.isEmpty()) {
        // The first entry's issue decides which list is loaded for the whole selection.
        const QString issue = wanted.first().toObject().value(QStringLiteral("issue")).toVariant().toString();
        if (issue != m_issue && m_cbbIssue->count() > 0) {
            // findText gives -1 for an issue no longer offered, which max turns into 0, the first
            // issue.
            m_cbbIssue->setCurrentIndex(std::max(0, m_cbbIssue->findText(issue)));
            cbbIssueChange();
        }
    }
    m_filling = true;
    for (const QJsonValue& w : wanted) {
        const QString id = w.toObject().value(QStringLiteral("matchid")).toString();
        for (qsizetype i = 0; i < m_matches.size(); ++i) {
            if (m_matches[i].toObject().value(QStringLiteral("matchid")).toString() == id) {
                m_sg1->item(rowOf(i), CheckColumn)->setCheckState(Qt::Checked);
                break;
            }
        }
    }
    m_filling = false;
    showCount();
}

// Returns the ticked matches in table order, not in the order of ticking, as the full objects that
// were loaded.
QJsonArray TqmfrmmatchSel::GetSelection() const
{
    QJsonArray selection;
    for (qsizetype i = 0; i < m_matches.size(); ++i) {
        if (m_sg1->item(rowOf(i), CheckColumn)->checkState() == Qt::Checked) {
            selection.append(m_matches[i]);
        }
    }
    return selection;
}

int TqmfrmmatchSel::CheckedCount() const
{
    int n = 0;
    for (qsizetype i = 0; i < m_matches.size(); ++i) {
        n += m_sg1->item(rowOf(i), CheckColumn)->checkState() == Qt::Checked ? 1 : 0;
    }
    return n;
}

void TqmfrmmatchSel::sg1CheckBoxChange()
{
    showCount();
}

void TqmfrmmatchSel::showCount()
{
    m_lblCount->setText(QStringLiteral("已选 %1 场(最多14场)").arg(CheckedCount()));
}

void TqmfrmmatchSel::btnOKClick()
{
    // The limit is enforced only here: a 15th tick is accepted and counted in the label, but OK
    // then warns and keeps the dialog open. An empty selection passes.
    if (CheckedCount() > MaxMatches) {
        warn(QStringLiteral("软件最多支持14场比赛，请重新选择！"));
        return;
    }
    accept();
}

void TqmfrmmatchSel::btnClearClick()
{
    // Without the flag each box that loses its tick would trigger a recount over the whole table.
    m_filling = true;
    for (qsizetype i = 0; i < m_matches.size(); ++i) {
        m_sg1->item(rowOf(i), CheckColumn)->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    showCount();
}
