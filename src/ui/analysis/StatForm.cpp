/*
 * Turns a statistic item into chart bars, trend points or HTML over the chosen issue range.
 * ParseStatParam has to run first, because it fills m_param, which StatValue and the feature-match
 * table read. The item displays all go through collect, which values each draw by the virtual
 * StatValue, so an override in a descendant reaches table, histogram and trend alike. The media
 * charts and fixed tables bypass collect and take their data from the analysis classes.
 */
#include "ui/analysis/StatForm.h"

#include <QAction>

#include "analysis/HisStatTables.h"
#include "analysis/MediaStatChart.h"
#include "analysis/StatDisplay.h"
#include "data/EuroBet.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/StatChart.h"

TfrmStat::TfrmStat(QWidget* parent)
    : TfrmStatBase(parent)
{
    setObjectName(QStringLiteral("frmStat"));
    SetTitle(QStringLiteral("数据统计图表"));
    AddStatAction(QStringLiteral("actCodeEigen"), 2633, QStringLiteral("号码特征分析"));
    AddStatAction(QStringLiteral("actEuroBet30Stat"), 2604, QStringLiteral("胜负赔率统计"));
    // The base's two trends are plain indicator trends here.
    SetStatItem(findChild<QAction*>(QStringLiteral("actOddCountTrend")), TrendItemId, TStatItem::OddCountName());
    SetStatItem(findChild<QAction*>(QStringLiteral("actBigCountTrend")), TrendItemId, TStatItem::BigCountName());
    FillIssueRange();
}

TfrmStat::~TfrmStat() = default;

QString TfrmStat::MatchMask()
{
    return BetEntry().selMask;
}

bool TfrmStat::ParseStatParam(int statId, const QString& param, QString* error)
{
    // A failed parse returns before the title or the odds statistics are touched.
    if (!TStatItem::ParseParam(statId, param, m_param, error)) {
        return false;
    }
    if (statId == 901 || statId == 902) {
        setWindowTitle(QStringLiteral("投注助手"));
        TEuroBet::UpdateOddsStats();
    }
    return true;
}

std::optional<Currency> TfrmStat::StatValue(int statId, const TStatDraw& draw)
{
    return TStatItem::Value(statId, m_param, draw);
}

void TfrmStat::showError(const QString& error)
{
    TShareFunc::WarningBox(QStringLiteral("对不起，读取开奖数据失败！\r\n") + error, this);
}

bool TfrmStat::collect(int statId, TStatRows& rows)
{
    // Count and limits are written back even when reading fails, so after false they describe
    // whatever CollectRows left in rows.
    m_shownRows = 0;
    rows.min = RangeMin();
    rows.max = RangeMax();
    QString error;
    const bool ok = TStatDisplay::CollectRows(
        StartIssue(),
        EndIssue(),
        MatchMask(),
        [this, statId](const TStatDraw& draw) {
            return StatValue(statId, draw);
        },
        rows,
        &error);
    m_shownRows = int(rows.rows.size());
    SetRange(rows.min, rows.max);
    if (!ok) {
        showError(error);
    }
    return ok;
}

QString TfrmStat::BuildItemTable(int statId)
{
    TStatRows rows;
    if (!collect(statId, rows)) {
        return QString();
    }
    return TStatDisplay::ItemTable(StatCaption(), rows);
}

void TfrmStat::DrawItemHistogram(int statId)
{
    Chart()->SetCaption(StatCaption());
    TStatRows rows;
    // On failure collect has already shown the warning, so the chart simply gets no new bars.
    if (collect(statId, rows)) {
        Chart()->SetBars(TStatDisplay::Histogram(statId, rows));
    }
}

void TfrmStat::DrawItemTrend(int statId)
{
    Chart()->SetCaption(StatCaption());
    TStatRows rows;
    if (collect(statId, rows)) {
        Chart()->SetLinePoints(0, TStatDisplay::Trend(rows));
    }
}

void TfrmStat::DrawMediaHitChart(const QString& media1, const QString& media2)
{
    Chart()->SetCaption(StatCaption());
    TMediaChart chart;
    QString error;
    // A failure shows the warning but does not return: the points and limits left in chart are
    // still passed on. The limits come from a fresh TMediaChart, so they replace the caller's
    // range, whereas collect starts from it.
    if (!TMediaStatChart::HitDiff(media1, media2, StartIssue(), EndIssue(), chart, &error)) {
        showError(error);
    }
    Chart()->SetLinePoints(0, chart.points);
    SetRange(chart.min, chart.max);
}

void TfrmStat::DrawMediaHitChartSel(const QString& media1, const QString& media2, const TMatchFlags& flags)
{
    Chart()->SetCaption(StatCaption());
    TMediaChart chart;
    QString error;
    if (!TMediaStatChart::HitDiffSelected(media1, media2, flags, StartIssue(), EndIssue(), chart, &error)) {
        showError(error);
    }
    Chart()->SetLinePoints(0, chart.points);
    SetRange(chart.min, chart.max);
}

void TfrmStat::DrawMediaPairChart(const QString& media1, const QString& media2, int kind)
{
    Chart()->SetCaption(StatCaption());
    TMediaChart chart;
    QString error;
    // Of the three media charts this one depends on the matches chosen in the bet entry; the
    // selected-match chart takes its matches from flags instead.
    if (!TMediaStatChart::PairHits(media1, media2, kind, MatchMask(), StartIssue(), EndIssue(), chart, &error)) {
        showError(error);
    }
    Chart()->SetLinePoints(0, chart.points);
    SetRange(chart.min, chart.max);
}

QString TfrmStat::BuildTable(int tableId)
{
    QString html;
    QString error;
    // Zeroed before the call, so a Build that does not write the count leaves 0 and not the count
    // of the display before it.
    m_shownRows = 0;
    if (!THisStatTables::Build(tableId, StartIssue(), EndIssue(), MatchMask(), html, &error, &m_shownRows)) {
        showError(error);
    }
    return html;
}

QString TfrmStat::BuildFeatureMatchTable()
{
    QString html;
    QString summary;
    QString error;
    if (!THisStatTables::FeatureMatchTable(StartIssue(), EndIssue(), MatchMask(), m_param, html, summary, &error)) {
        showError(error);
    }
    // Set after a failure too, so the summary of an earlier table does not stay beside the new
    // page. m_shownRows is not updated by this table.
    SetAnswerText(summary);
    return html;
}
