/*
 * Reads issues and their results from FL_Issue in issue order, within an optional lower and upper
 * bound. ReadDraws and ReadIssues share one query and differ only in whether rows with a short or
 * absent result are left out.
 */
#include "filters/shared/LotteryDrawSource.h"

#include <QVariantList>

#include "data/LotteryModule.h"

bool TLotteryDrawSource::ReadDraws(const TIssueRange& range, TArrDrawnIssue& draws, QString* error) const
{
    return read(range, true, draws, error);
}

bool TLotteryDrawSource::ReadIssues(const TIssueRange& range, TArrDrawnIssue& issues, QString* error) const
{
    return read(range, false, issues, error);
}

bool TLotteryDrawSource::read(const TIssueRange& range, bool drawnOnly, TArrDrawnIssue& draws, QString* error) const
{
    draws.clear();
    // The same expression is selected and measured, so a null counts as empty and blanks around a
    // result do not add to its length.
    const QString result = QStringLiteral("trim(ifnull(Result, ''), char(32, 9, 10, 13))");
    // The bare "1" keeps WHERE valid, so each bound can be added with AND.
    QString sql = QStringLiteral("SELECT LotIssue, %1 FROM FL_Issue WHERE %2")
                      .arg(result, drawnOnly ? QStringLiteral("length(%1) >= 13").arg(result) : QStringLiteral("1"));
    QVariantList params;
    if (!range.From.isEmpty()) {
        sql += QStringLiteral(" AND LotIssue >= ?");
        params.append(range.From);
    }
    if (!range.To.isEmpty()) {
        sql += range.ToIncluded ? QStringLiteral(" AND LotIssue <= ?") : QStringLiteral(" AND LotIssue < ?");
        params.append(range.To);
    }
    sql += QStringLiteral(" ORDER BY LotIssue");
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(sql, params);
    while (st.next()) {
        draws.push_back({st.text(0), st.text(1)});
    }
    if (st.hasError()) {
        // Rows fetched before the error are dropped, so a failed read never passes for a short
        // history.
        draws.clear();
        if (error) {
            *error = QStringLiteral("读取历史开奖结果失败：%1").arg(st.errorString());
        }
        return false;
    }
    return true;
}
