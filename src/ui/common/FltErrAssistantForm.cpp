/*
 * Counts, for each drawn issue of a range, the errors of one filter or of the total, shows the
 * counts as a chart or page and offers their span as a text answer. ExecuteFilter and ExecuteTotal
 * build the form on the stack, set the mode, run btnQueryClick once and only then enter the modal
 * loop, so the window opens with results in place. RunStat fills m_values and hands the answer to
 * the base through SetAnswerText. btnQueryClick copies it from there into the read-only
 * m_edtFltCon, which is what the entry points return after "返回设置".
 */
#include "ui/common/FltErrAssistantForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/FilterFactoryBase.h"
#include "filters/shared/BatFltSetData.h"
#include "ui/common/StatChart.h"
#include "ui/common/WaitCursor.h"

namespace {

    // The issue list and its footer both come from here, so the fixed 70-pixel first column is the
    // same in both and the footer cells line up under the list.
    QTableWidget* issueTable(const char* name, QWidget* parent)
    {
        auto* grid = new QTableWidget(0, 2, parent);
        grid->setObjectName(QLatin1StringView(name));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        grid->setColumnWidth(0, 70);
        return grid;
    }

    // A default-constructed QColor is invalid, so leaving the colour out keeps the table's own
    // text colour.
    QTableWidgetItem* assistantCell(const QString& text, const QColor& colour = QColor())
    {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        if (colour.isValid()) {
            item->setForeground(colour);
        }
        return item;
    }

} // namespace

TfrmFltErrAssistant::TfrmFltErrAssistant(QWidget* parent)
    : TfrmStatBase(parent)
{
    setObjectName(QStringLiteral("frmFltErrAssistant"));
    SetTitle(QStringLiteral("容错助手"));

    // The drawn issues of the range, with a footer row that counts them.
    ItemPanel()->setMinimumWidth(220);
    m_grdIssue = issueTable("grdIssue", ItemPanel());
    m_grdIssue->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果")});
    m_grdFooter = issueTable("grdIssueFooter", ItemPanel());
    m_grdFooter->horizontalHeader()->hide();
    // The footer is a second one-row table rather than a last row of the list, so it stays in view
    // while the list scrolls.
    m_grdFooter->setRowCount(1);
    m_grdFooter->setFixedHeight(24);
    m_grdFooter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdFooter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdFooter->setSelectionMode(QAbstractItemView::NoSelection);
    m_grdFooter->setFocusPolicy(Qt::NoFocus);
    m_grdFooter->setStyleSheet(QStringLiteral("background-color: #F3F3F3;"));
    m_grdFooter->setItem(0, 0, assistantCell(QStringLiteral("合计")));
    // This cell has to exist from the start: refreshIssueGrid changes its text through item(0, 1)
    // without testing for null.
    m_grdFooter->setItem(0, 1, assistantCell(QStringLiteral("0 条记录"), QColor(0x80, 0, 0)));
    ItemPanel()->layout()->addWidget(m_grdIssue);
    ItemPanel()->layout()->addWidget(m_grdFooter);

    // The item and the answer in the information strip, in place of its thank-you line.
    InfoLabel()->hide();
    // The cast relies on the strip being laid out by a QHBoxLayout; the stretch factors and
    // addSpacing below need a box layout.
    auto* info = static_cast<QHBoxLayout*>(InfoPanel()->layout());
    info->addWidget(new QLabel(QStringLiteral("过滤项目："), InfoPanel()));
    m_edtFltSet = new QLineEdit(InfoPanel());
    m_edtFltSet->setObjectName(QStringLiteral("edtFltSet"));
    m_edtFltSet->setReadOnly(true);
    info->addWidget(m_edtFltSet, 2);
    info->addSpacing(8);
    info->addWidget(new QLabel(QStringLiteral("统计结果："), InfoPanel()));
    m_edtFltCon = new QLineEdit(InfoPanel());
    m_edtFltCon->setObjectName(QStringLiteral("edtFltCon"));
    m_edtFltCon->setReadOnly(true);
    info->addWidget(m_edtFltCon, 1);
    info->addSpacing(8);
    m_btnOneFltOk = new QPushButton(QStringLiteral("返回设置"), InfoPanel());
    m_btnOneFltOk->setObjectName(QStringLiteral("btnOneFltOk"));
    auto* btnCancel = new QPushButton(QStringLiteral("取消"), InfoPanel());
    btnCancel->setObjectName(QStringLiteral("btnOneFltCancel"));
    btnCancel->setAutoDefault(false);
    info->addWidget(m_btnOneFltOk);
    info->addWidget(btnCancel);
    // The query button is not a member here, so it is looked up by its object name. It gives up
    // its default role so that Enter goes to "返回设置" instead of running the query again.
    if (auto* query = findChild<QPushButton*>(QStringLiteral("btnQuery"))) {
        query->setDefault(false);
        query->setAutoDefault(false);
    }
    m_btnOneFltOk->setDefault(true);
    connect(m_btnOneFltOk, &QPushButton::clicked, this, &TfrmFltErrAssistant::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmFltErrAssistant::reject);
    // "取消" beside "返回设置" closes this window; a second button for it would only confuse.
    CloseButton()->hide();

    ShowChartTools(true);
    FillIssueRange();
}

TfrmFltErrAssistant::~TfrmFltErrAssistant() = default;

// The filter is only borrowed: the form keeps its address and dies before this returns. The answer
// is cleared first, so a cancelled dialog leaves it empty and not with the caller's old text.
bool TfrmFltErrAssistant::ExecuteFilter(
    TFilter& filter, const QString& name, int helpContext, QString& answer, QWidget* parent)
{
    answer.clear();
    TfrmFltErrAssistant form(parent);
    form.SetHelpContext(helpContext);
    form.SetFilter(&filter);
    form.SetMode(TFltErrStat::ModeFilter, name, name + QStringLiteral(" 历史容错统计"));
    form.btnQueryClick();
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    answer = form.m_edtFltCon->text();
    return true;
}

// SetFilter is not called here, so m_filter stays null and RunStat passes that null on together
// with ModeTotal.
bool TfrmFltErrAssistant::ExecuteTotal(QString& answer, QWidget* parent)
{
    answer.clear();
    TfrmFltErrAssistant form(parent);
    form.SetHelpContext(2001);
    form.SetMode(TFltErrStat::ModeTotal, QStringLiteral("总容错"), QStringLiteral("总容错 历史总容错统计"));
    form.btnQueryClick();
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    answer = form.m_edtFltCon->text();
    return true;
}

void TfrmFltErrAssistant::SetFilter(TFilter* filter)
{
    m_filter = filter;
}

// The mode doubles as the statistic id given to the base, and RunStat forwards its id to
// CountIssueErrors. Call this before btnQueryClick: filterName goes into the chart and table
// captions, itemText into the item field and the statistic's caption.
void TfrmFltErrAssistant::SetMode(int mode, const QString& filterName, const QString& itemText)
{
    m_mode = mode;
    m_filterName = filterName;
    m_edtFltSet->setText(itemText);
    SetStatId(mode);
    SetStatCaption(itemText);
}

// The order matters: the base's query comes first, because the answer copied in the last line has
// to be the one of the current range and not of the query before.
void TfrmFltErrAssistant::btnQueryClick()
{
    TfrmStatBase::btnQueryClick();
    refreshIssueGrid();
    m_edtFltCon->setText(AnswerText());
}

void TfrmFltErrAssistant::RunStat(int statId)
{
    SetAnswerText(QString());
    // A minimum above the maximum stands for "no values yet". It is replaced below only when Range
    // finds counts; otherwise it remains.
    SetRange(Currency::fromInt(99999), Currency::fromInt(-99999));
    QString error;
    bool read = false;
    {
        // The inner block limits the busy object to the count itself, so it is gone before a
        // warning box can open.
        const TWaitCursor busy;
        read = TFltErrStat::CountIssueErrors(
            statId, m_filter, FilterFactory(), StartIssue(), EndIssue(), BetEntry().selMask, m_values, &error);
    }
    if (!read) {
        TShareFunc::WarningBox(QStringLiteral("对不起，读取开奖数据失败！\r\n") + error, this);
    }
    int min = 0;
    int max = 0;
    // Counts of 2, 0 and 5 give min 0 and max 5, so the range becomes 0 to 5. With no counts Range
    // returns false and the zeros above are not used.
    if (TFltErrStat::Range(m_values, min, max)) {
        SetRange(Currency::fromInt(min), Currency::fromInt(max));
    }
    ClearChart();
    // The counts are computed before the view is looked at, so the same m_values feeds all three
    // views. The two charts end in ShowChart, while the table is written as a page and shown by
    // WriteAndShowPage.
    switch (CurrentChartView()) {
    case ChartView::Trend:
        Chart()->SetCaption(m_filterName + QStringLiteral(" 容错走势\r\n "));
        Chart()->SetLinePoints(0, TFltErrStat::Trend(m_values));
        ShowChart();
        break;
    case ChartView::Histogram:
        Chart()->SetCaption(m_filterName + QStringLiteral(" 容错分布\r\n "));
        Chart()->SetBars(TFltErrStat::Distribution(m_values));
        ShowChart();
        break;
    case ChartView::Table:
        WriteAndShowPage(TFltErrStat::Table(m_filterName, m_values));
        break;
    }
    // A range without drawn issues proposes nothing.
    SetAnswerText(TFltErrStat::Answer(m_values));
}

void TfrmFltErrAssistant::refreshIssueGrid()
{
    QList<TDrawRow> rows;
    QString error;
    // Newest first.
    TBatFltSetData::ReadDraws(EndIssue(), StartIssue(), rows, &error);
    // Setting the row count drops surplus rows of a longer earlier result, and setItem deletes the
    // cell it replaces, so repeated queries leave no old cells behind.
    m_grdIssue->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_grdIssue->setItem(i, 0, assistantCell(rows[i].Issue));
        m_grdIssue->setItem(i, 1, assistantCell(rows[i].Result, QColor(0x80, 0, 0)));
    }
    m_grdFooter->item(0, 1)->setText(QStringLiteral("%1 条记录").arg(rows.size()));
}
