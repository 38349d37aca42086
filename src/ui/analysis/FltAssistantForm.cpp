/*
 * Turns one filter item into a statistic with a text answer for the caller to take back. SetItem
 * stores the id, parameter and caption that the statistic works from, so it has to come before the
 * first query. btnQueryClick runs the base query, reloads the issue grid and copies the answer
 * text into the read-only field that Answer reads. RunStat chooses the chart or page for the item
 * and, where no answer was set on the way, makes one from the lowest and highest value.
 */
#include "ui/analysis/FltAssistantForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "analysis/FltAssistantItem.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/LotFunc.h"
#include "ui/common/WaitCursor.h"

namespace {

    QLineEdit* readOnlyEdit(const char* name, QWidget* parent)
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1StringView(name));
        edit->setReadOnly(true);
        return edit;
    }

} // namespace

TfrmFltAssistant::TfrmFltAssistant(QWidget* parent)
    : TfrmStat(parent)
{
    setObjectName(QStringLiteral("frmFltAssistant"));
    SetTitle(QStringLiteral("过滤助手"));

    // The drawn issues of the range, on the item panel.
    m_issues = new QStandardItemModel(0, 3, this);
    m_issues->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果"), QStringLiteral("一等奖")});
    m_grdIssue = new QTableView(ItemPanel());
    m_grdIssue->setObjectName(QStringLiteral("grdIssue"));
    m_grdIssue->setModel(m_issues);
    m_grdIssue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdIssue->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdIssue->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdIssue->verticalHeader()->hide();
    m_grdIssue->verticalHeader()->setDefaultSectionSize(20);
    m_grdIssue->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics metrics = m_grdIssue->fontMetrics();
    // Both widths are measured from sample texts in the grid's own font, so they follow the font
    // size; the 14 pixels are room for the cell margins.
    m_grdIssue->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("2024001")) + 14);
    m_grdIssue->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("31031031031031")) + 14);

    auto* footer = new QWidget(ItemPanel());
    footer->setObjectName(QStringLiteral("pnlIssueFooter"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(4, 2, 4, 2);
    auto* total = new QLabel(QStringLiteral("合计"), footer);
    total->setObjectName(QStringLiteral("lblIssueTotal"));
    m_lblIssueCount = new QLabel(QStringLiteral("0 条记录"), footer);
    m_lblIssueCount->setObjectName(QStringLiteral("lblIssueCount"));
    m_lblIssueCount->setStyleSheet(QStringLiteral("color: #800000;"));
    footerLayout->addWidget(total);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_lblIssueCount);
    ItemPanel()->layout()->addWidget(m_grdIssue);
    ItemPanel()->layout()->addWidget(footer);
    // The splitter is found by object name because the base form creates it. Without such a child
    // the default sizes stay.
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("Splitter1"))) {
        splitter->setSizes({300, 700});
    }

    // The item and the answer in the information strip, in place of the thank-you line.
    InfoLabel()->hide();
    QLayout* info = InfoPanel()->layout();
    auto* lblSet = new QLabel(QStringLiteral("过滤项目："), InfoPanel());
    m_edtFltSet = readOnlyEdit("edtFltSet", InfoPanel());
    auto* lblCon = new QLabel(QStringLiteral("统计结果："), InfoPanel());
    m_edtFltCon = readOnlyEdit("edtFltCon", InfoPanel());
    // Caps the field at the width of two negative values with five digits and four decimals, so
    // that the item text gets the rest of the strip.
    m_edtFltCon->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("-99999.9999~-99999.9999")) + 12);
    m_btnOneFltOk = new QPushButton(QStringLiteral("返回设置"), InfoPanel());
    m_btnOneFltOk->setObjectName(QStringLiteral("btnOneFltOk"));
    m_btnOneFltCancel = new QPushButton(QStringLiteral("取消"), InfoPanel());
    m_btnOneFltCancel->setObjectName(QStringLiteral("btnOneFltCancel"));
    m_btnOneFltCancel->setAutoDefault(false);
    for (QWidget* w : {static_cast<QWidget*>(lblSet),
                       static_cast<QWidget*>(m_edtFltSet),
                       static_cast<QWidget*>(lblCon),
                       static_cast<QWidget*>(m_edtFltCon),
                       static_cast<QWidget*>(m_btnOneFltOk),
                       static_cast<QWidget*>(m_btnOneFltCancel)}) {
        info->addWidget(w);
    }
    // The cast is unchecked: the layout of InfoPanel has to be a QHBoxLayout. Spare width is
    // shared 2:1 between item and answer.
    static_cast<QHBoxLayout*>(info)->setStretchFactor(m_edtFltSet, 2);
    static_cast<QHBoxLayout*>(info)->setStretchFactor(m_edtFltCon, 1);
    if (auto* query = findChild<QPushButton*>(QStringLiteral("btnQuery"))) {
        // Enter has to reach the return button. With autoDefault left on, the query button would
        // become the default again whenever it had the focus.
        query->setDefault(false);
        query->setAutoDefault(false);
    }
    m_btnOneFltOk->setDefault(true);

    connect(m_btnOneFltOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnOneFltCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFltAssistant::~TfrmFltAssistant() = default;

void TfrmFltAssistant::SetItem(const QString& itemName, const QString& itemParam)
{
    // The name is turned into the statistic id here, and the caption takes the selection count of
    // this moment, so a later change of that count needs another SetItem.
    const int id = TLotFunc::NameToCode(itemName);
    m_edtFltSet->setText(TFltAssistantItem::ItemText(itemName, itemParam));
    // setText leaves the cursor at the end; moving it to 0 shows the start of a long item text.
    m_edtFltSet->setCursorPosition(0);
    SetStatId(id);
    SetStatParam(itemParam);
    SetStatCaption(TFltAssistantItem::Caption(id, itemName, itemParam, BetEntry().selCount));
}

QString TfrmFltAssistant::Answer() const
{
    return m_edtFltCon->text();
}

void TfrmFltAssistant::btnQueryClick()
{
    // The base query goes first: the statistic may widen the issue range, which the grid reads,
    // and it resets the answer copied last.
    TfrmStat::btnQueryClick();
    refreshIssues();
    m_edtFltCon->setText(AnswerText());
}

void TfrmFltAssistant::refreshIssues()
{
    TAssistantIssues rows;
    QString error;
    // A failed read warns but does not return. The grid is still rebuilt from rows, so the issues
    // of the previous range do not stay beside the new statistic.
    if (!TFltAssistantItem::DrawnIssues(StartIssue(), EndIssue(), rows, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，读取开奖数据失败！\r\n") + error, this);
    }
    // removeRows keeps the column headings, which clear() would drop.
    m_issues->removeRows(0, m_issues->rowCount());
    const QBrush maroon(QColor(128, 0, 0));
    for (const TAssistantIssue& row : rows) {
        auto* result = new QStandardItem(row.result);
        result->setForeground(maroon);
        auto* bonus = new QStandardItem(QString::number(row.bonus1));
        bonus->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_issues->appendRow({new QStandardItem(row.issue), result, bonus});
    }
    m_lblIssueCount->setText(QStringLiteral("%1 条记录").arg(rows.size()));
}

void TfrmFltAssistant::widenToOldest()
{
    const QStringList issues = IssueList();
    if (issues.isEmpty()) {
        return;
    }
    // The last index is the oldest issue. With 50 issues and the end issue at index 3 the range
    // becomes 49 to 3; an end issue missing from the list gives -1, which is raised to 0.
    SetIssueRange(int(issues.size()) - 1, std::max(int(issues.indexOf(EndIssue())), 0));
}

void TfrmFltAssistant::RunStat(int statId)
{
    SetAnswerText(QString());
    // The range starts inverted, so the first value can replace both ends: 5 alone gives 5 and 5,
    // a following 8 gives 5 and 8. A minimum still above the maximum means that no value came in.
    SetRange(Currency::fromInt(99999), Currency::fromInt(-99999));
    TWaitCursor wait;
    QString error;
    // On a bad parameter the old chart stays, since this returns before ClearChart, but the answer
    // has already been emptied.
    if (!ParseStatParam(statId, StatParam(), &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    ClearChart();
    QString media1;
    QString media2;
    switch (statId) {
    case TFltAssistantItem::FeatureItem:
        ShowChartTools(false);
        WriteAndShowPage(BuildFeatureMatchTable());
        break;
    case TFltAssistantItem::MediaHitItem: {
        ShowChartTools(true);
        ShowChart();
        // Widened before drawing, so that the chart starts at the oldest issue whatever start was
        // chosen.
        widenToOldest();
        TFltAssistantItem::SplitMediaPair(StatParam(), media1, media2);
        const QString mask = MatchMask();
        // One 'n' anywhere in the mask is enough for the chart limited by flags; a mask without it
        // needs no conversion and takes the plain chart.
        if (!mask.contains(u'n')) {
            DrawMediaHitChart(media1, media2);
        } else {
            TMatchFlags flags{};
            TLotFuncBase::FlagStrToFlags(mask, flags);
            DrawMediaHitChartSel(media1, media2, flags);
        }
        break;
    }
    case TFltAssistantItem::MediaPairItem:
        ShowChartTools(true);
        ShowChart();
        widenToOldest();
        TFltAssistantItem::SplitPairParam(StatParam(), media1, media2);
        DrawMediaPairChart(media1, media2, TFltAssistantItem::PairKind(StatParam()));
        break;
    default:
        ShowChartTools(true);
        // Only the ordinary items follow the view the user picked; the items above have one fixed
        // form each.
        switch (CurrentChartView()) {
        case ChartView::Trend:
            ShowChart();
            DrawItemTrend(statId);
            break;
        case ChartView::Histogram:
            ShowChart();
            DrawItemHistogram(statId);
            break;
        case ChartView::Table:
            WriteAndShowPage(BuildItemTable(statId));
            break;
        }
        break;
    }
    // An answer set while the page was built, such as the summary of the digit-feature item, is
    // kept; otherwise the range becomes the answer.
    if (AnswerText().isEmpty()) {
        SetAnswerText(TFltAssistantItem::RangeText(RangeMin(), RangeMax()));
    }
}
