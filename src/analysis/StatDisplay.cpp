/*
 * Reads the drawn issues of a range, works out a value per draw and shows the values as an HTML
 * table, a histogram or a trend line. CollectRows comes first and fills the TStatRows that the
 * displays read; what a value means is left to the function handed in. The id given to Histogram
 * must be that of the item the rows were collected for, since it sets the scale of the bins.
 */
#include "analysis/StatDisplay.h"

#include <array>

#include "analysis/StatPage.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"

Currency TStatRows::Average() const
{
    // Dividing by at least 1 keeps an empty range from dividing by zero.
    return sum / std::max<int64_t>(int64_t(rows.size()), 1);
}

bool TStatDisplay::CollectRows(const QString& start,
                               const QString& end,
                               const QString& matchMask,
                               const TStatValueFn& value,
                               TStatRows& rows,
                               QString* error)
{
    rows.rows.clear();
    rows.sum = Currency();
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(TLotIssueOne::GetDrawnRangeSQL(start, end));
    const int issueColumn = st.columnIndex(QStringLiteral("LotIssue"));
    const int resultColumn = st.columnIndex(QStringLiteral("Result"));
    while (st.next()) {
        const QString issue = st.text(issueColumn).trimmed();
        const TStatDraw draw = TStatDraw::Make(issue, st.text(resultColumn).trimmed(), matchMask);
        const std::optional<Currency> v = value(draw);
        // A draw without a value is left out of both the rows and the sum, so it has no weight in
        // the average.
        if (!v) {
            continue;
        }
        rows.rows.push_back({issue, draw.result, *v});
        rows.sum += *v;
        rows.min = std::min(rows.min, *v);
        rows.max = std::max(rows.max, *v);
    }
    // The loop also ends when reading fails, so the error is checked after it; the rows read
    // before the failure then stay in rows.
    if (!st.isValid() || st.hasError()) {
        if (error) {
            *error = st.errorString();
        }
        return false;
    }
    return true;
}

QString TStatDisplay::ItemTable(const QString& caption, const TStatRows& rows)
{
    const QString header = TStatPage::HeaderRow({QStringLiteral("开奖结果"), TStatPage::Escape(caption)});
    QString html = header;
    for (const TStatRow& row : rows.rows) {
        html += TStatPage::RowStart(row.issue, row.result) + TStatPage::ValueCell(TStatPage::Number(row.value)) +
                TStatPage::RowEnd();
    }
    html += header;
    html += QStringLiteral("<tr align=\"center\"><td nowrap height=\"22\"><b>合计</b></td>"
                           "<td nowrap colspan=\"2\"><font color=\"#000080\">") +
            QStringLiteral("最小值：") + TStatPage::Number(rows.min) + QStringLiteral(", 最大值：") +
            TStatPage::Number(rows.max) + QStringLiteral(", 平均值：") + TStatPage::Number(rows.Average()) +
            QStringLiteral("</font></td></tr>");
    return html;
}

TChartPoints TStatDisplay::Histogram(int id, const TStatRows& rows)
{
    const bool tenths = TStatItem::CountsTenths(id);
    std::array<int, HistogramHigh - HistogramLow + 1> counts{};
    for (const TStatRow& row : rows.rows) {
        // For an item in tenths 2.34 becomes 23.4 and falls in bin 23, labelled 2.3. A value
        // outside the bins is dropped, so the counts can sum to less than the number of rows.
        const int64_t bin = (tenths ? row.value * int64_t(10) : row.value).round();
        if (bin >= HistogramLow && bin <= HistogramHigh) {
            ++counts[size_t(bin - HistogramLow)];
        }
    }
    TChartPoints points;
    for (int bin = HistogramLow; bin <= HistogramHigh; ++bin) {
        const int n = counts[size_t(bin - HistogramLow)];
        // Empty bins get no point, so neighbours in the chart may be more than one step apart.
        if (n == 0) {
            continue;
        }
        const Currency label = tenths ? Currency::fromInt(bin) / int64_t(10) : Currency::fromInt(bin);
        points.push_back({TStatPage::Number(label), Currency::fromInt(n)});
    }
    return points;
}

TChartPoints TStatDisplay::Trend(const TStatRows& rows)
{
    TChartPoints points;
    points.reserve(rows.rows.size());
    for (const TStatRow& row : rows.rows) {
        points.push_back({IssueLabel(row.issue), row.value});
    }
    return points;
}

QString TStatDisplay::IssueLabel(const QString& issue)
{
    // 2024001 becomes 24001; a text of two characters or fewer becomes empty.
    return issue.mid(2);
}
