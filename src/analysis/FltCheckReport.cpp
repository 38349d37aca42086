/*
 * Turns bets or drawn results into HTML pages, asking the filters of a plan about each one and
 * writing the answers as table rows. The three writers follow one path: takingPart picks the
 * filters, each record becomes bit masks that fill a reused TBetView, the filters judge that view,
 * and the finished row goes to a TCheckPageWriter. The old page is replaced only by the final
 * commit, which the two bet-list writers reach through FinishPage and the history writer calls
 * itself. Progress() is shared state: text, maximum and position are set before each loop, and
 * ProgressFree must follow on leaving it.
 */
#include "analysis/FltCheckReport.h"

#include <algorithm>

#include "analysis/CheckPageWriter.h"
#include "analysis/StatPage.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/Gbk.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"

namespace {

    // Every table of the per-bet page.
    const QString BetTableOpen =
        QStringLiteral("<table width=\"590\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\" "
                       "style=\"BORDER-COLLAPSE: collapse\" bordercolor=\"#669999\">");

    QString escape(const QString& text)
    {
        return TStatPage::Escape(text);
    }

    QString number(int64_t n)
    {
        return QString::number(n);
    }

    QString redNumber(int64_t n)
    {
        return QStringLiteral("<font color=\"red\">") + number(n) + QStringLiteral("</font>");
    }

    // The heads rows of the history table: 期号, 开奖号码, one column per filter under 过滤项目, 总容错.
    QString historyHeads(const QList<const TFilter*>& filters)
    {
        const QString rowOpen = QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\">");
        // Without filters the group heading would span zero columns and the second heading row
        // would hold no cells, so a single row with the three fixed heads is used.
        if (filters.isEmpty()) {
            return rowOpen + QStringLiteral("<td nowrap height=\"24\"><b>期号</b></td><td nowrap><b>开奖号码</b></td>"
                                            "<td nowrap><b>总容错</b></td></tr>");
        }
        // Two rows of heads: the cells with rowspan 2 reach into the second row, which therefore
        // holds only the filter names. With three filters the first row covers 2 + 3 + 1 = 6
        // columns, the same six cells that WriteHistoryReport puts in each draw's row.
        QString heads =
            rowOpen +
            QStringLiteral("<td rowspan=\"2\" nowrap><b>期号</b></td><td rowspan=\"2\" nowrap><b>开奖号码</b></td>"
                           "<td colspan=\"%1\" nowrap><b>过滤项目</b></td>"
                           "<td rowspan=\"2\" nowrap><b>总容错</b></td></tr>")
                .arg(filters.size()) +
            TShareFunc::CrLf + rowOpen;
        // The names are appended after arg() has run, so a "%1" inside a filter name stays plain
        // text.
        for (const TFilter* f : filters) {
            heads += QStringLiteral("<td nowrap>") + escape(f->Name) + QStringLiteral("</td>");
        }
        return heads + QStringLiteral("</tr>");
    }

    // Keeps plan order, and the position in this list is what ties a column head, its cells and
    // its total together. The pointers are those the plan hands out and nothing here deletes them,
    // so the plan must keep its filters unchanged while a page is written.
    QList<const TFilter*> takingPart(const TFilterFactoryBase& plan)
    {
        QList<const TFilter*> filters;
        for (int i = 0; i < plan.Count(); ++i) {
            const TFilter* f = plan.GetItem(i);
            if (!f->PrepareFailed()) {
                filters.append(f);
            }
        }
        return filters;
    }

} // namespace

// The progress window is released on both routes, before anything else can return. A loop that
// stopped because of page.failed() arrives here with cancelled false, so its outcome depends on
// what commit returns. A null error is accepted on the cancelled route.
TFltCheckReport::Outcome
TFltCheckReport::FinishPage(TCheckPageWriter& page, bool cancelled, const QString& cancelledText, QString* error)
{
    ProgressFree();
    if (cancelled) {
        // The page is not committed: the old one stays as it was.
        if (error) {
            *error = cancelledText;
        }
        return Outcome::Cancelled;
    }
    return page.commit(error) ? Outcome::Written : Outcome::Failed;
}

const QString& TFltCheckReport::CancelledMessage()
{
    // Built at the first call and kept for the rest of the program, so callers may hold the
    // returned reference. The other titles and messages work the same way.
    static const QString text = QStringLiteral("过滤校验操作被取消！");
    return text;
}

const QString& TFltCheckReport::BetTitle()
{
    static const QString text = QStringLiteral("澜途过滤校验结果");
    return text;
}

const QString& TFltCheckReport::HistoryTitle()
{
    static const QString text = QStringLiteral("澜途历史校验结果");
    return text;
}

const QString& TFltCheckReport::BetProgressText()
{
    static const QString text = QStringLiteral("正在进行过滤条件校验，请稍等 ...");
    return text;
}

const QString& TFltCheckReport::HistoryProgressText()
{
    static const QString text = QStringLiteral("正在进行历史开奖校验，请稍等 ...");
    return text;
}

// The charset named here has to agree with the encoding in which the page is stored, or the
// Chinese texts become unreadable in a browser. The body tag stays open; the writers close it with
// their last line.
QString TFltCheckReport::PageHead(const QString& title)
{
    return QStringLiteral("<head><title>") + escape(title) +
           QStringLiteral("</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                          "<STYLE type=text/css>BODY {FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: 宋体}"
                          "TD {FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: 宋体}</STYLE></head>"
                          "<body text=\"#000000\" leftmargin=\"5\" topmargin=\"5\">");
}

QString TFltCheckReport::BetHeads()
{
    // The heads and each bet are separate tables, so the columns line up only through equal
    // widths. They are 100 + 80 + 210 + 60 + 40 + 30 + 30 + 40 = 590, the table's own width; a
    // change here must be repeated in the cells of BetTable.
    return BetTableOpen +
           QStringLiteral(
               "<tr align=\"center\" bgcolor=\"#C0C0C0\" height=\"25\">"
               "<td width=\"100\">被校验投注</td><td width=\"80\">过滤名称</td><td width=\"210\">过滤条件</td>"
               "<td width=\"60\">校验结果</td><td width=\"40\">判定</td><td width=\"30\">本容</td>"
               "<td width=\"30\">超容</td><td width=\"40\">总容错</td></tr></table>");
}

QString TFltCheckReport::VerdictCell(int verdict)
{
    switch (verdict) {
    case 0:
        return QStringLiteral("<font color=\"blue\">对</font>");
    case 1:
        return QStringLiteral("<font color=\"red\">错</font>");
    // Any value other than 0 and 1, negative ones included, is shown as "超错".
    default:
        return QStringLiteral("<font color=\"red\">超错</font>");
    }
}

// Collects the rows without their tr tags and without the bet cell, because that cell must span
// all rows and their number is known only at the end. A filter with three items followed by one
// with only a text gives four rows: the bet cell spans four, the first filter's name and tolerance
// cells span three.
QString TFltCheckReport::BetTable(const QString& betText, const QList<TDebugResult>& results)
{
    QStringList rows;
    for (const TDebugResult& r : results) {
        const qsizetype n = r.Items.size();
        const QString name = escape(r.FilterName);
        if (n > 0) {
            const QString span = QStringLiteral(" rowspan=\"%1\"").arg(n);
            for (qsizetype k = 0; k < n; ++k) {
                const TOneDebugResult& item = r.Items[k];
                QString row;
                // The name belongs to the filter, not to the item, so it is written once and spans
                // the n item rows. Writing it again for k > 0 would push the later cells one
                // column to the right.
                if (k == 0) {
                    row += QStringLiteral("<td width=\"80\"") + span + u'>' + name + QStringLiteral("</td>");
                }
                row += QStringLiteral("<td width=\"210\" height=\"20\">") + escape(item.Caption) +
                       QStringLiteral("</td><td width=\"60\">") + escape(item.Value) +
                       QStringLiteral("</td><td width=\"40\">") + VerdictCell(item.Verdict) + QStringLiteral("</td>");
                // The three tolerance counts are also per filter and follow the same rule: first
                // item row only, with the span of n.
                if (k == 0) {
                    row += QStringLiteral("<td width=\"30\"") + span + u'>' + number(r.Errors) +
                           QStringLiteral("</td><td width=\"30\"") + span + u'>' + number(r.SupErrors) +
                           QStringLiteral("</td><td width=\"40\"") + span + u'>' + number(r.Total) +
                           QStringLiteral("</td>");
                }
                rows.append(row);
            }
        } else if (!r.Text.isEmpty()) {
            // Escaping comes first, otherwise the inserted br tags would be escaped too. "\r\n" is
            // replaced before the lone "\n", which would otherwise leave a stray "\r" behind.
            // Without line breaks the table remains one line of the page.
            QString text = escape(r.Text);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
            text.replace(u'\n', QStringLiteral("<br>"));
            // The text takes the place of the six columns from condition to total tolerance, so
            // colspan 6 plus the name and the bet cell again make eight columns.
            rows.append(QStringLiteral("<td width=\"80\">") + name +
                        QStringLiteral("</td><td colspan=\"6\" align=\"left\">") + text + QStringLiteral("</td>"));
        }
    }
    // Filters with neither items nor text add no row; when that holds for all of them the caller
    // gets an empty string and writes nothing for the bet.
    if (rows.isEmpty()) {
        return QString();
    }
    QString table = BetTableOpen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        table += QStringLiteral("<tr align=\"center\">");
        if (i == 0) {
            table += QStringLiteral("<td width=\"100\" rowspan=\"%1\">").arg(rows.size()) + escape(betText) +
                     QStringLiteral("</td>");
        }
        table += rows[i] + QStringLiteral("</tr>");
    }
    return table + QStringLiteral("</table>");
}

TFltCheckReport::Outcome TFltCheckReport::WriteBetReport(
    const TFilterFactoryBase& plan, TChipStream& bets, bool showAll, const QString& fileName, QString* error)
{
    // Splitting comes before the page writer is created, so a list that cannot be split ends the
    // check without touching the page. If the stream gives no reason, a general message stands in
    // for it.
    if (!bets.ExpandCompounds()) {
        if (error) {
            *error = bets.ErrorString().isEmpty() ? QStringLiteral("无法将复式投注分解为单式。") : bets.ErrorString();
        }
        return Outcome::Failed;
    }
    const QList<const TFilter*> filters = takingPart(plan);
    TCheckPageWriter page(fileName);
    page.line(PageHead(BetTitle()));
    page.line(BetHeads());

    // Read after the split, so the loop and the progress maximum count single bets and not the
    // compound records.
    const int64_t count = bets.RecordCount();
    ProgressSink& progress = Progress();
    progress.SetInfo(BetProgressText());
    progress.SetMax(count);
    progress.SetPosition(0);
    bool cancelled = false;
    TBetView bet;
    QList<TDebugResult> results;
    // A failed page ends the loop at once, which spares the filters work whose output could no
    // longer be stored.
    for (int64_t i = 0; i < count && !page.failed(); ++i) {
        const TBinChipF line = bets.Record(i);
        bet.fill(line);
        // bet and results are reused for the whole list; without this clear, the explanations of
        // earlier bets would appear again under the current one.
        results.clear();
        for (const TFilter* f : filters) {
            results.append(f->DebugWithTolerance(bet, showAll));
        }
        const QString table = BetTable(TAChipFunc::MasksToCompact(line), results);
        if (!table.isEmpty()) {
            page.line(table);
        }
        // Checked after the bet is done: with 1200 bets the position moves at 500 and 1000, and
        // the stop flag is read at those two points only. A request made after bet 1000 no longer
        // stops the check, and the page is completed.
        if ((i + 1) % ProgressStep == 0) {
            progress.SetPosition(i + 1);
            if (StopRequested()) {
                cancelled = true;
                break;
            }
        }
    }
    // A cancelled page is discarded, so it needs no closing tags.
    if (!cancelled) {
        page.line(QStringLiteral("</body></html>"));
    }
    return FinishPage(page, cancelled, CancelledMessage(), error);
}

const QString& TFltCheckReport::BatchTitle()
{
    static const QString text = QStringLiteral("澜途批量媒体过滤校验结果");
    return text;
}

const QString& TFltCheckReport::BatchCancelledMessage()
{
    static const QString text = QStringLiteral("批量过滤校验被取消！");
    return text;
}

const QString& TFltCheckReport::BatchProgressText()
{
    static const QString text = QStringLiteral("正在进行批量媒体校验处理，请稍等 ...");
    return text;
}

TFltCheckReport::Outcome TFltCheckReport::WriteBatchMediaReport(const TFilterFactoryBase& plan,
                                                                TChipStream& bets,
                                                                const QString& fileName,
                                                                QString* error)
{
    if (!bets.ExpandCompounds()) {
        if (error) {
            *error = bets.ErrorString().isEmpty() ? QStringLiteral("无法将复式投注分解为单式。") : bets.ErrorString();
        }
        return Outcome::Failed;
    }
    const QList<const TFilter*> filters = takingPart(plan);
    const qsizetype n = filters.size();
    // The width is 112 for the bet, 50 each for decision and tolerance, and 50 per filter: three
    // filters give 212 + 150 = 362. The heads and each bet open a table with this same text, which
    // keeps the columns aligned.
    const QString tableOpen =
        QStringLiteral("<table border=\"1\" width=\"%1\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\" "
                       "style=\"BORDER-COLLAPSE: collapse\" bordercolor=#669999>")
            .arg(212 + 50 * n);
    TCheckPageWriter page(fileName);
    page.line(QStringLiteral("<head><title>") + escape(BatchTitle()) +
              QStringLiteral("</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                             "<STYLE type=text/css>BODY {FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: 宋体}"
                             "TD {FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: 宋体}"
                             "Title {FONT-SIZE: 16px; COLOR: #666666; FONT-FAMILY: 宋体}"
                             ".input {color: #000000; background-color: #ffffff; border: 1 solid #000000}"
                             "</STYLE></head><body text=\"#000000\" leftmargin=\"5\" topmargin=\"5\">"));
    QString heads = tableOpen + QStringLiteral("<tr align=\"center\" bgcolor=\"#C0C0C0\"><td height=\"25\" "
                                               "width=\"112\">被校验投注</td>");
    // The numbers count the filters that take part, not their places in the plan: if the second of
    // three failed to prepare, the third is shown as "媒体2".
    for (qsizetype k = 1; k <= n; ++k) {
        heads += QStringLiteral("<td width=\"50\">媒体%1</td>").arg(k);
    }
    heads += QStringLiteral("<td width=\"50\">判定</td><td width=\"50\">容错</td></tr></table>");
    page.line(heads);

    // While the total tolerance is off no filter of the group may fail.
    const TTotalTol total = plan.GetTotalTol();
    const int min = total.Enabled ? total.Min : 0;
    const int max = total.Enabled ? total.Max : 0;
    const QString pass = QStringLiteral("<td width=\"50\"><font color=blue>√</font></td>");
    const QString fail = QStringLiteral("<td width=\"50\"><font color=red>×</font></td>");

    const int64_t count = bets.RecordCount();
    ProgressSink& progress = Progress();
    progress.SetInfo(BatchProgressText());
    // Progress is measured in bets times filters; 2000 bets and 4 filters give 8000, and bet 500
    // stands at 2000. The lower bound of 1 keeps the maximum and the position moving with the bets
    // when no filter takes part.
    progress.SetMax(count * std::max<int64_t>(1, n));
    progress.SetPosition(0);
    bool cancelled = false;
    TBetView bet;
    QString row;
    for (int64_t i = 0; i < count && !page.failed(); ++i) {
        // Unlike in WriteBetReport the step comes before the bet is judged, and the first bet is
        // excluded. A list of 500 bets or fewer therefore runs through without the stop flag being
        // read.
        if (i % ProgressStep == 0 && i > 0) {
            progress.SetPosition(i * std::max<int64_t>(1, n));
            if (StopRequested()) {
                cancelled = true;
                break;
            }
        }
        const TBinChipF line = bets.Record(i);
        bet.fill(line);
        // The row's buffer is kept from bet to bet.
        row.resize(0);
        row += tableOpen;
        row += QStringLiteral("<tr align=\"center\"><td width=\"112\">");
        row += TAChipFunc::MasksToCompact(line);
        row += QStringLiteral("</td>");
        int failures = 0;
        for (const TFilter* f : filters) {
            // A filter counts once however many errors it reports, so failures lies between 0 and
            // n.
            if (f->CountErrors(bet) > 0) {
                ++failures;
                row += fail;
            } else {
                row += pass;
            }
        }
        // Both bounds are inclusive. With a tolerance of 1 to 2, a bet that fails no filter is
        // removed as well as one that fails three, while one or two failures keep it. With the
        // tolerance off both bounds are 0, and a single failure removes the bet.
        const bool removed = failures < min || failures > max;
        row += removed ? QStringLiteral("<td width=\"50\"><font color=red>滤除</font></td>")
                       : QStringLiteral("<td width=\"50\"><font color=blue>保留</font></td>");
        row += QStringLiteral("<td width=\"50\">") + number(failures) + QStringLiteral("</td></tr></table>");
        page.line(row);
    }
    if (!cancelled) {
        page.line(QStringLiteral("</body></html>"));
    }
    return FinishPage(page, cancelled, BatchCancelledMessage(), error);
}

bool TFltCheckReport::ReadDraws(const QString& first, const QString& last, TCheckDraws& draws, QString* error)
{
    draws.clear();
    Statement st = dmLottery().OpenQuery(TLotIssueOne::GetDrawnRangeSQL(first, last));
    const int issueColumn = st.columnIndex(QStringLiteral("LotIssue"));
    const int resultColumn = st.columnIndex(QStringLiteral("Result"));
    while (st.next()) {
        const QString result = st.text(resultColumn).trimmed();
        if (!result.isEmpty()) {
            draws.push_back({st.text(issueColumn).trimmed(), result});
        }
    }
    // The end of the loop does not tell a complete read from a broken one, so the statement is
    // checked afterwards. Draws already collected are dropped, so that a caller does not total a
    // partial list.
    if (!st.isValid() || st.hasError()) {
        draws.clear();
        if (error) {
            *error = st.errorString();
        }
        return false;
    }
    return true;
}

int TFltCheckReport::HistoryErrors(const TFilter& filter, const TBetView& bet)
{
    const int e = filter.CountAllErrors(bet);
    // Added up as it stands, the marker would swamp the totals: two such draws would give 1999998
    // instead of 2. TFltErrStat::IssueValue makes the same substitution, so the two have to change
    // together.
    return e == 999999 ? 1 : e;
}

bool TFltCheckReport::WriteHistoryReport(const TFilterFactoryBase& plan,
                                         const TCheckDraws& draws,
                                         const QString& matchMask,
                                         const QString& fileName,
                                         QString* error)
{
    const QList<const TFilter*> filters = takingPart(plan);
    TCheckPageWriter page(fileName);
    page.line(PageHead(HistoryTitle()));
    page.line(QStringLiteral("<table width=\"96%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" align=\"center\" "
                             "bordercolor=\"#ffffff\" bordercolorlight=\"#6699ff\">"));
    const QString heads = historyHeads(filters);
    page.line(heads);

    ProgressSink& progress = Progress();
    progress.SetInfo(HistoryProgressText());
    progress.SetMax(int64_t(draws.size()));
    progress.SetPosition(0);
    // One sum per filter, indexed like filters, and 64 bits wide because counts of many draws are
    // added.
    std::vector<int64_t> totals(size_t(filters.size()), 0);
    int64_t grandTotal = 0;
    TBetView bet;
    for (size_t d = 0; d < draws.size() && !page.failed(); ++d) {
        // The mask is applied to the text before it is decoded, so the result shown in the row is
        // exactly the one the filters judge.
        const QString result = TAChipFunc::ApplyMatchMask(draws[d].Result, matchMask);
        TBinChipF masks{};
        TAChipFuncBase::TextToMasks(result, masks);
        bet.fill(masks);
        QString row = QStringLiteral("<tr align=\"center\"><td nowrap>") + escape(draws[d].Issue.trimmed()) +
                      QStringLiteral("</td><td nowrap>") + escape(result) + QStringLiteral("</td>");
        int64_t rowTotal = 0;
        for (qsizetype k = 0; k < filters.size(); ++k) {
            const int e = HistoryErrors(*filters[k], bet);
            totals[size_t(k)] += e;
            rowTotal += e;
            row += QStringLiteral("<td>");
            // No error is a tick, one error a cross, and other counts appear as the number. Counts
            // of 0, 1 and 3 show as "√", "×" and "3", with 4 in the last column.
            if (e == 0) {
                row += QStringLiteral("<font color=\"blue\">√</font>");
            } else if (e == 1) {
                row += QStringLiteral("<font color=\"red\">×</font>");
            } else {
                row += redNumber(e);
            }
            row += QStringLiteral("</td>");
        }
        grandTotal += rowTotal;
        row += QStringLiteral("<td><font color=\"#880000\">") + number(rowTotal) + QStringLiteral("</font></td></tr>");
        page.line(row);
        progress.SetPosition(int64_t(d + 1));
    }
    // This writer does not go through FinishPage, so it has to release the progress window itself.
    // The loop reads no stop flag, which is why the result is a plain bool and not an Outcome.
    ProgressFree();

    // The heads are repeated at the foot so that the totals below them can be read without
    // scrolling back up.
    page.line(heads);
    QString totalRow = QStringLiteral("<tr align=\"center\"><td nowrap><b>合计</b></td><td nowrap>") +
                       number(int64_t(draws.size())) + QStringLiteral(" 期</td>");
    for (int64_t t : totals) {
        totalRow += QStringLiteral("<td>") + redNumber(t) + QStringLiteral("</td>");
    }
    totalRow +=
        QStringLiteral("<td><font color=\"#880000\">") + number(grandTotal) + QStringLiteral("</font></td></tr>");
    page.line(totalRow);
    page.line(QStringLiteral("</table></body></html>"));
    // Also reached when the loop ended early on a failed page; the return value and the reason
    // then come from the writer.
    return page.commit(error);
}
