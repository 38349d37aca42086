/*
 * Builds the HTML rows of a table chosen by id from the drawn issues of a range, for the caller to
 * wrap in a page. Build picks the builder. The tables of plain results go through forEachDrawn,
 * which hands issue and result to a lambda that writes the row and adds to the totals; the odds
 * tables run a joined query of their own. Indicator and odds tables are described by data, titles
 * plus codes or column readers, and one loop fills the cells from it. Closing rows come last
 * because they need the final totals and row count.
 */
#include "analysis/HisStatTables.h"

#include <QStringList>

#include <functional>
#include <vector>

#include "analysis/StatPage.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

namespace {

    const QString Red = QStringLiteral("#FF0000");
    const QString DarkRed = QStringLiteral("#EE0000");
    const QString DarkBlue = QStringLiteral("#0000EE");

    // Calls visit with every drawn issue of the range and its trimmed result.
    bool forEachDrawn(const QString& start,
                      const QString& end,
                      const std::function<void(const QString&, const QString&)>& visit,
                      QString* error)
    {
        Statement st = dmLottery().OpenQuery(TLotIssueOne::GetDrawnRangeSQL(start, end));
        // The column positions are looked up once, ahead of the loop, since they are the same for
        // every row of the query.
        const int issueColumn = st.columnIndex(QStringLiteral("LotIssue"));
        const int resultColumn = st.columnIndex(QStringLiteral("Result"));
        while (st.next()) {
            visit(st.text(issueColumn).trimmed(), st.text(resultColumn).trimmed());
        }
        // A loop that stops on a read error looks just like one that ran out of rows, so the
        // failure is asked for here. Visits made before the error stand, which leaves the caller
        // with a partly filled table beside the false.
        return !st.failed(error);
    }

    // A closing row ("合计", "平均值") with one dark blue cell per value column.
    QString closingRow(const QString& title, const std::vector<Currency>& values)
    {
        // The title spans the two leading columns, issue and result, so the cells after it line up
        // only when values has one entry per value column of the table.
        QString row = QStringLiteral("<tr align=\"center\"><td nowrap height=\"22\" colspan=\"2\"><b>") + title +
                      QStringLiteral("</b></td>");
        for (Currency v : values) {
            row +=
                QStringLiteral("<td><font color=\"#000080\">") + TStatPage::Number(v) + QStringLiteral("</font></td>");
        }
        return row + QStringLiteral("</tr>") + TShareFunc::CrLf;
    }

    // Divides each total by the number of rows, with 1 as the least divisor, so an empty range
    // gives 0 / 1 = 0 and no division by zero. Totals 28 and 8 over 4 rows give 7 and 2.
    std::vector<Currency> averages(const std::vector<Currency>& totals, size_t rows)
    {
        std::vector<Currency> avg;
        for (Currency t : totals) {
            avg.push_back(t / std::max<int64_t>(int64_t(rows), 1));
        }
        return avg;
    }

    // Counts characters in the result text itself and takes no match mask, so it covers the whole
    // result. rows is only incremented here and has to come in as 0, which Build sees to.
    bool codeMapTable(const QString& start, const QString& end, QString& html, int& rows, QString* error)
    {
        // The order of the digits is the order of the columns, and totals is indexed the same way.
        // A further digit would also need a longer totals array and a higher bound in the row
        // loop.
        static constexpr char16_t Digits[] = {u'0', u'1', u'3'};
        QString header = QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\"><td nowrap height=\"24\"><b>期号</b>"
                                        "</td><td nowrap><b>开奖结果</b></td>");
        for (char16_t digit : Digits) {
            header += QStringLiteral("<td><b>") + QChar(digit) + QStringLiteral("</b></td>");
        }
        header += QStringLiteral("</tr>") + TShareFunc::CrLf;

        html = header;
        int totals[3] = {0, 0, 0};
        const bool ok = forEachDrawn(
            start,
            end,
            [&](const QString& issue, const QString& result) {
                html += TStatPage::RowStart(issue, result);
                for (int i = 0; i < 3; ++i) {
                    // A result of "33103" gives 1 for "0", 1 for "1" and 3 for "3". A digit that
                    // does not occur gets a blank cell, so the coloured cells stand out.
                    const int n = int(result.count(QChar(Digits[i])));
                    totals[i] += n;
                    if (n > 0) {
                        html += QStringLiteral("<td nowrap bgcolor=\"#FF5500\"><font color=\"white\">") +
                                QString::number(n) + QStringLiteral("</font></td>");
                    } else {
                        html += QStringLiteral("<td>&nbsp;</td>");
                    }
                    html += TShareFunc::CrLf;
                }
                html += QStringLiteral("</tr>");
                ++rows;
            },
            error);
        html += header;
        // The lambda holds rows and totals by reference, so after the walk both have their final
        // values and can be printed here.
        html += QStringLiteral("<tr align=\"center\"><td height=\"22\"><b>出号次数</b></td><td>共 ") +
                QString::number(rows) + QStringLiteral(" 条记录</td>");
        for (int total : totals) {
            html += QStringLiteral("<td><font color=\"#FF0000\">") + QString::number(total) +
                    QStringLiteral("</font></td>");
        }
        html += QStringLiteral("</tr>") + TShareFunc::CrLf;
        html += QStringLiteral("<tr align=\"center\"><td height=\"22\">说明</td><td colspan=\"12\">"
                               "表格中的数字为相应号码在某期开奖结果中的出现次数。</td>");
        return ok;
    }

    // titles has one entry more than codes because its first entry heads the result column:
    // codes[i] fills the column under titles[i + 1].
    struct IndicatorTable
    {
        int id;
        QStringList titles;
        std::vector<int> codes;
    };

    // The pointer leads into a static array, so it stays valid after the call and the caller must
    // not free it. Null tells Build that the id is no indicator table and that it should try the
    // next kind.
    const IndicatorTable* indicatorTable(int id)
    {
        // Built on the first call and shared by later ones. The codes are passed to
        // TLotFunc::GetValue in the order of the titles, so a code and its title have to be moved
        // together.
        static const IndicatorTable tables[] = {
            {THisStatTables::Counts,
             {QStringLiteral("开奖结果"),
              QStringLiteral("胜场数"),
              QStringLiteral("平场数"),
              QStringLiteral("负场数"),
              QStringLiteral("胜平场数"),
              QStringLiteral("胜负场数"),
              QStringLiteral("平负场数")},
             {4, 2, 1, 5, 6, 7}},
            {THisStatTables::Sums,
             {QStringLiteral("开奖结果"),
              QStringLiteral("号码和值"),
              QStringLiteral("邻号间距和"),
              QStringLiteral("邻号乘积和"),
              QStringLiteral("号码位积和")},
             {21, 25, 27, 26}},
            {THisStatTables::Runs,
             {QStringLiteral("开奖结果"),
              QStringLiteral("主场连胜"),
              QStringLiteral("主场连平"),
              QStringLiteral("主场连负"),
              QStringLiteral("连号个数"),
              QStringLiteral("胜平连号"),
              QStringLiteral("胜负连号"),
              QStringLiteral("平负连号")},
             {44, 42, 41, 45, 47, 48, 49}},
            {THisStatTables::Others,
             {QStringLiteral("开奖结果"),
              QStringLiteral("极号间距"),
              QStringLiteral("号码散度"),
              QStringLiteral("数字AC值"),
              QStringLiteral("断点数")},
             {61, 62, 63, 51}},
        };
        for (const IndicatorTable& t : tables) {
            if (t.id == id) {
                return &t;
            }
        }
        return nullptr;
    }

    // Knows nothing of the single indicators: the number of columns, their order and their values
    // all follow from the codes of the description, so a new column needs a change in
    // indicatorTable alone.
    bool indicatorValuesTable(const IndicatorTable& table,
                              const QString& start,
                              const QString& end,
                              const QString& matchMask,
                              QString& html,
                              int& rows,
                              QString* error)
    {
        const QString header = TStatPage::HeaderRow(table.titles);
        html = header;
        std::vector<Currency> totals(table.codes.size());
        const bool ok = forEachDrawn(
            start,
            end,
            [&](const QString& issue, const QString& result) {
                // The mask goes in here, once per issue, so that the result shown in the row and
                // the digits behind the values come from the same draw.
                const TStatDraw draw = TStatDraw::Make(issue, result, matchMask);
                html += TStatPage::RowStart(issue, draw.result);
                for (size_t i = 0; i < table.codes.size(); ++i) {
                    const int v = TLotFunc::GetValue(table.codes[i], draw.digits);
                    totals[i] += Currency::fromInt(v);
                    html += TStatPage::ValueCell(QString::number(v));
                }
                html += TStatPage::RowEnd();
                ++rows;
            },
            error);
        html += header;
        // Two issues with the values 5 and 7 in a column close with 12 here and 12 / 2 = 6 in the
        // row below.
        html += closingRow(QStringLiteral("合计"), totals);
        html += closingRow(QStringLiteral("平均值"), averages(totals, size_t(rows)));
        return ok;
    }

    // The cells hold text patterns and not numbers, so there is nothing to add up and the table
    // ends with the repeated header.
    bool featureTable(
        const QString& start, const QString& end, const QString& matchMask, QString& html, int& rows, QString* error)
    {
        const QString header = TStatPage::HeaderRow(
            {QStringLiteral("开奖结果"), QStringLiteral("数字大小特征"), QStringLiteral("数字奇偶特征")});
        html = header;
        const bool ok = forEachDrawn(
            start,
            end,
            [&](const QString& issue, const QString& result) {
                const TStatDraw draw = TStatDraw::Make(issue, result, matchMask);
                html += TStatPage::RowStart(issue, draw.result) +
                        TStatPage::ValueCell(TAChipFunc::DigitsToBigSmallStr(draw.digits)) +
                        TStatPage::ValueCell(TAChipFunc::DigitsToOddEvenStr(draw.digits)) + TStatPage::RowEnd();
                ++rows;
            },
            error);
        html += header;
        return ok;
    }

    // Reading and formatting are kept apart because the number is needed twice, as cell text and
    // as a part of the column's total.
    struct OddsColumn
    {
        // The value of the row, and how it is written.
        std::function<Currency(const Statement&)> value;
        std::function<QString(Currency)> text;
        QString colour;
    };

    // The condition is pasted into the text of the query, so it has to be a fixed SQL fragment
    // written against the alias a, never a value typed by a user. As with the indicators, titles
    // has one entry more than columns, for the result.
    struct OddsTable
    {
        QString condition;
        QStringList titles;
        std::vector<OddsColumn> columns;
    };

    Currency realColumn(const Statement& st, const QString& name)
    {
        return Currency::fromDouble(st.real(st.columnIndex(name)));
    }

    Currency intColumn(const Statement& st, const QString& name)
    {
        return Currency::fromInt(st.int64(st.columnIndex(name)));
    }

    // The lambda captures the name by value, since it is stored in the table and called after the
    // argument has gone out of scope.
    OddsColumn intOf(const QString& name, const QString& colour)
    {
        return {[name](const Statement& st) {
                    return intColumn(st, name);
                },
                &TStatPage::Number,
                colour};
    }

    // Each case carries its own condition on the odds row, so the three tables can show different
    // issues for one and the same range. The order of the columns has to follow the titles after
    // the first.
    OddsTable oddsTable(int id)
    {
        const auto fourDecimals = [](Currency v) {
            return v.toString(4);
        };
        switch (id) {
        case THisStatTables::OddsShots:
            return {QStringLiteral("a.LossRatioAvg > 0"),
                    {QStringLiteral("开奖结果"),
                     QStringLiteral("赔率和"),
                     QStringLiteral("一赔命中"),
                     QStringLiteral("二赔命中"),
                     QStringLiteral("三赔命中"),
                     QStringLiteral("一等奖金"),
                     QStringLiteral("二等奖金")},
                    {{[](const Statement& st) {
                          return realColumn(st, QStringLiteral("LossRatioAvg"));
                      },
                      fourDecimals,
                      Red},
                     intOf(QStringLiteral("FirstShot"), Red),
                     intOf(QStringLiteral("SecondShot"), Red),
                     intOf(QStringLiteral("ThirdShot"), Red),
                     intOf(QStringLiteral("Bonus1"), Red),
                     intOf(QStringLiteral("Bonus2"), Red)}};
        case THisStatTables::ProbRank:
            return {QStringLiteral("a.ProbID > 1"),
                    {QStringLiteral("开奖号码"),
                     QStringLiteral("一等奖金"),
                     QStringLiteral("二等奖金"),
                     QStringLiteral("概率排名"),
                     QStringLiteral("排名区间")},
                    {intOf(QStringLiteral("Bonus1"), DarkRed),
                     intOf(QStringLiteral("Bonus2"), DarkBlue),
                     intOf(QStringLiteral("ProbID"), DarkRed),
                     intOf(QStringLiteral("ProbZone"), DarkBlue)}};
        // Build passes on only the ids that IsOddsTable accepts, so the id that arrives here is
        // Bonus. An id added there without a case of its own would silently get this table.
        default:
            return {QStringLiteral("a.BonusExpZone > 0"),
                    {QStringLiteral("开奖号码"),
                     QStringLiteral("一等奖金"),
                     QStringLiteral("二等奖金"),
                     QStringLiteral("实际<br>奖金区间"),
                     QStringLiteral("理论奖金"),
                     QStringLiteral("理论<br>奖金区间")},
                    {intOf(QStringLiteral("Bonus1"), DarkRed),
                     intOf(QStringLiteral("Bonus2"), DarkRed),
                     {[](const Statement& st) {
                          // The prize is capped before it is narrowed to int: 3000000000 becomes
                          // 2147483647 and does not wrap round to a negative number. This zone is
                          // computed from the prize of the issue, while the last column reads its
                          // zone from the odds row.
                          const int64_t bonus = st.int64(st.columnIndex(QStringLiteral("Bonus1")));
                          return Currency::fromInt(TEuroBet::GetBonusZone(int(std::min<int64_t>(bonus, INT32_MAX))));
                      },
                      &TStatPage::Number,
                      DarkBlue},
                     {[](const Statement& st) {
                          return realColumn(st, QStringLiteral("BonusExp"));
                      },
                      &TStatPage::Number,
                      DarkRed},
                     intOf(QStringLiteral("BonusExpZone"), DarkBlue)}};
        }
    }

    // Takes no match mask, so results are shown whole. An issue without a fitting odds row is left
    // out, and rows counts just the issues that are shown.
    bool oddsValuesTable(int id, const QString& start, const QString& end, QString& html, int& rows, QString* error)
    {
        // Has to come before the query, so that the rows read below include whatever figures it
        // updates.
        TEuroBet::UpdateOddsStats();
        const OddsTable table = oddsTable(id);
        const QString header = TStatPage::HeaderRow(table.titles);
        html = header;
        // The program's own odds row of each drawn issue; the range lower issue first.
        const QVariantList range = start <= end ? QVariantList{start, end} : QVariantList{end, start};
        // The two marks take the lower and then the upper end. The ends are ordered as text, which
        // agrees with the order of issues as long as their numbers have the same length.
        Statement st = dmLottery().OpenQuery(
            QStringLiteral("SELECT a.*, b.Result, b.Bonus1, b.Bonus2 FROM FL_LossRatio AS a, FL_Issue AS b "
                           "WHERE a.PubCompany = 1 AND a.LotIssue = b.LotIssue "
                           "AND b.Result IS NOT NULL AND b.Result <> '' AND ") +
                table.condition + QStringLiteral(" AND a.LotIssue >= ? AND a.LotIssue <= ? ORDER BY a.LotIssue"),
            range);
        std::vector<Currency> totals(table.columns.size());
        while (st.next()) {
            html += TStatPage::RowStart(st.text(st.columnIndex(QStringLiteral("LotIssue"))).trimmed(),
                                        st.text(st.columnIndex(QStringLiteral("Result"))).trimmed());
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const OddsColumn& column = table.columns[i];
                // The value is read once and used for both the total and the cell, so the average
                // rests on the value itself and not on the text shown.
                const Currency v = column.value(st);
                totals[i] += v;
                html += TStatPage::ValueCell(column.text(v), column.colour);
            }
            html += TStatPage::RowEnd();
            ++rows;
        }
        html += header;
        html += closingRow(QStringLiteral("平均值"), averages(totals, size_t(rows)));
        return !st.failed(error);
    }

} // namespace

// Tries the kinds of table in turn and runs at most one builder. On a failed read html is not
// emptied again: it keeps the headers and the rows read up to the error, so the return value has
// to be checked before the table is shown.
bool THisStatTables::Build(int id,
                           const QString& start,
                           const QString& end,
                           const QString& matchMask,
                           QString& html,
                           QString* error,
                           int* rows)
{
    html.clear();
    int count = 0;
    bool ok = true;
    if (id == CodeMap) {
        ok = codeMapTable(start, end, html, count, error);
    } else if (const IndicatorTable* table = indicatorTable(id)) {
        ok = indicatorValuesTable(*table, start, end, matchMask, html, count, error);
    } else if (id == Features) {
        ok = featureTable(start, end, matchMask, html, count, error);
    } else if (IsOddsTable(id)) {
        ok = oddsValuesTable(id, start, end, html, count, error);
    }
    // Written after a failure too, when it is the number of rows read before the error. For an id
    // without a table it is 0 and the result is true.
    if (rows) {
        *rows = count;
    }
    return ok;
}

// The ids here and the cases of oddsTable belong together and have to be changed together.
bool THisStatTables::IsOddsTable(int id)
{
    return id == OddsShots || id == ProbRank || id == Bonus;
}

bool THisStatTables::FeatureMatchTable(const QString& start,
                                       const QString& end,
                                       const QString& matchMask,
                                       const TStatParam& param,
                                       QString& html,
                                       QString& summary,
                                       QString* error)
{
    // The name and the text of the parameter go straight into markup, so they are escaped first;
    // the fixed title needs no such step.
    const QString header = TStatPage::HeaderRow(
        {QStringLiteral("开奖结果"), TStatPage::Escape(param.namePart), TStatPage::Escape(param.text)});
    html = header;
    int issues = 0;
    int matched = 0;
    const bool ok = forEachDrawn(
        start,
        end,
        [&](const QString& issue, const QString& result) {
            const TStatDraw draw = TStatDraw::Make(issue, result, matchMask);
            QString feature;
            // These two codes choose between the features that featureTable shows side by side.
            // For another code the feature stays empty, and the pattern is then matched against an
            // empty string.
            if (param.code == 72) {
                feature = TAChipFunc::DigitsToBigSmallStr(draw.digits);
            } else if (param.code == 73) {
                feature = TAChipFunc::DigitsToOddEvenStr(draw.digits);
            }
            const bool match = TLotFuncBase::WildcardMatch(feature, param.pattern);
            html += TStatPage::RowStart(issue, draw.result) + TStatPage::ValueCell(feature) +
                    (match ? QStringLiteral("<td><font color=\"red\">匹配</font></td>")
                           : QStringLiteral("<td><font color=\"blue\">不匹配</font></td>")) +
                    TShareFunc::CrLf + TStatPage::RowEnd();
            ++issues;
            matched += match ? 1 : 0;
        },
        error);
    // The share is scaled to percent before the division: 3 matches in 12 issues give 300 / 12 =
    // 25. Without issues the rate stays at its default and the division is skipped.
    const Currency rate = issues == 0 ? Currency() : Currency::fromInt(int64_t(matched) * 100) / int64_t(issues);
    // Each arg call fills the lowest marker still left, so the calls have to follow the order of
    // the markers; the last % is plain text. The summary is also set when the read failed, and
    // then covers the issues read so far.
    summary = QStringLiteral("共计：%1 个开奖结果, 其中有：%2 个匹配, 匹配比率为：%3%")
                  .arg(issues)
                  .arg(matched)
                  .arg(TStatPage::Number(rate));
    html += header;
    // The title cell and the cell spanning three make up the four columns of the rows above:
    // issue, result, feature and match.
    html += QStringLiteral("<tr align=\"center\"><td nowrap height=\"22\"><b>合计</b></td>"
                           "<td nowrap colspan=\"3\"><font color=\"#000080\">") +
            summary + QStringLiteral("</font></td></tr>");
    return ok;
}
