/*
 * Supplies the odds-specific half of a statistics window whose pages, grids and controls are
 * described by a layout record and run by the base class. The first show calls the inherited
 * FormShow. The overrides turn page input into TOddsStatQueries statements and turn a selected row
 * into odds shown beside the fixtures. Several overrides address layout entries by position or by
 * field name, so the layout and the overrides have to change together.
 */
#include "ui/analysis/PLStatForm.h"

#include <QLabel>
#include <QTableWidget>

#include "analysis/ZcLossRatio.h"
#include "ui/common/StatChart.h"
#include "ui/common/StatTableModel.h"

namespace {

    TfrmOddsMediaStatBase::Layout oddsStatLayout()
    {
        TfrmOddsMediaStatBase::Layout l;
        l.objectName = "frmPLStat";
        l.caption = QStringLiteral("赔率统计分析");
        l.header = QStringLiteral("赔率统计");
        l.pages = {QStringLiteral(" 足彩期号赔率 "), QStringLiteral(" 公司赔率 "), QStringLiteral(" 高级赔率统计 ")};
        l.issueLabel = QStringLiteral("足彩期号：");
        l.nameLabel = QStringLiteral("公司名称：");
        l.issueSorts = TOddsStatQueries::IssueSorts();
        l.nameSorts = TOddsStatQueries::CompanySorts();
        l.aggregateSorts = TOddsStatQueries::AggregateSorts();
        // The split yields four strings, and the leading spaces stay in them because nothing trims
        // the parts.
        l.tipHeader = QStringLiteral("      对阵表\r\n主胜\r\n 平\r\n客胜").split(QStringLiteral("\r\n"));
        l.fixtureWidth = 120;
        l.issueGrid = "grdPL";
        l.nameGrid = "grdPLCompany";
        l.aggregateGrid = "grdSupPL";
        // Field names are plain ASCII, so Latin-1 is enough for them, while the Chinese captions
        // have to be decoded as UTF-8.
        const auto column = [](const char* field, const char* caption) {
            return TStatTableModel::Column{QString::fromLatin1(field), QString::fromUtf8(caption)};
        };
        // IssueRowChanged looks up the company under the field name BetName, so that field must
        // stay in this list even if its caption or position changes.
        l.issueColumns = {column("BetName", "搏彩公司"),
                          column("LossRatio", "赔率"),
                          column("PubDate", "发布日期"),
                          column("LossRatioAvg", "赔率和"),
                          column("FirstShot", "一赔命中"),
                          column("SecondShot", "二赔命中"),
                          column("ThirdShot", "三赔命中")};
        // NameRowChanged takes the issue of the selected row from LotIssue, which both the fixture
        // and the odds lookup depend on.
        l.nameColumns = {column("LotIssue", "足彩期号"),
                         column("Result", "开奖结果"),
                         column("Bonus1", "一等奖金"),
                         column("LossRatio", "赔率"),
                         column("LossRatioAvg", "赔率和"),
                         column("FirstShot", "一赔命中"),
                         column("SecondShot", "二赔命中"),
                         column("ThirdShot", "三赔命中")};
        l.aggregateColumns = {column("BetName", "搏彩公司"),
                              column("MtTimes", "提供次数"),
                              column("LossRatioMin", "最小赔率和"),
                              column("LossRatioMax", "最大赔率和"),
                              column("FirstShotMin", "最小一赔命中"),
                              column("FirstShotMax", "最大一赔命中"),
                              column("SecondShotMin", "最小二赔命中"),
                              column("SecondShotMax", "最大二赔命中"),
                              column("ThirdShotMin", "最小三赔命中"),
                              column("ThirdShotMax", "最大三赔命中")};
        // The statistics read the odds of the companies that the data update brings; the program's
        // own odds row, typed in the data window, belongs to no company.
        const QString source =
            QStringLiteral("赔率统计只读取赔率及媒体数据更新下载的各博彩公司赔率（“赔率回填”在本期缺少赔率时"
                           "提供该更新），“数据图表”→“赔率数据维护”中录入的赔率不在其中。");
        l.issueEmpty = QStringLiteral("本期没有博彩公司的赔率。\n") + source;
        l.nameEmpty = QStringLiteral("该公司在此期号范围内没有已开奖期的赔率。\n") + source;
        l.aggregateEmpty = QStringLiteral("没有符合条件的赔率：只统计已开奖期的赔率。\n") + source;
        // Label 0 receives the odds range, and labels 1 to 3 receive the hit ranges of shots 0 to
        // 2.
        l.summaryLabels = {{"lblPLFW", QStringLiteral("赔率范围：")},
                           {"lblShot1", QStringLiteral("一赔命中范围：")},
                           {"lblShot2", QStringLiteral("二赔命中范围：")},
                           {"lblShot3", QStringLiteral("三赔命中范围：")}};
        l.seriesNames = {QStringLiteral("一赔"), QStringLiteral("二赔"), QStringLiteral("三赔")};
        l.valueAxisTitle = QStringLiteral("命中场次");
        // Entry 0 is read as an issue range through IssueLimit, and entries 1 and 2 as numbers
        // through NumberLimit. Only the numeric entries carry texts for their two edit fields,
        // such as 100000 and 5000000 for the bonus.
        l.limits = {{"chkIssueFlt", QStringLiteral("期号范围(&I)"), "cbxSupIssueMin", "cbxSupIssueMax", true, {}, {}},
                    {"chkBonusFlt",
                     QStringLiteral("一等奖金范围(&M)"),
                     "edtBonusMin",
                     "edtBonusMax",
                     false,
                     QStringLiteral("100000"),
                     QStringLiteral("5000000")},
                    {"chkTimesFlt",
                     QStringLiteral("提供次数范围(&T)"),
                     "edtTimesMin",
                     "edtTimesMax",
                     false,
                     QStringLiteral("1"),
                     QStringLiteral("100")}};
        l.advancedButton = "RzBitBtn3";
        return l;
    }

} // namespace

// The layout comes from a free function because it is evaluated before the base class exists, when
// no member of this object may be used yet.
TfrmPLStat::TfrmPLStat(QWidget* parent)
    : TfrmOddsMediaStatBase(oddsStatLayout(), parent)
{
}

TfrmPLStat::~TfrmPLStat() = default;

void TfrmPLStat::Execute(QWidget* parent)
{
    // The form lives on the stack, so exec has to block until the window closes; the form is
    // destroyed when this function returns.
    TfrmPLStat form(parent);
    form.exec();
}

void TfrmPLStat::showEvent(QShowEvent* event)
{
    TfrmOddsMediaStatBase::showEvent(event);
    // Show events also arrive when a minimized window is restored. The flag keeps FormShow to the
    // first one, so later events do not start the page over.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Works on the missing statistics only, whereas AdvancedClick asks for all of them to be updated.
void TfrmPLStat::PrepareData()
{
    TZcLossRatio::UpdateMissingStats();
}

QStringList TfrmPLStat::NameList()
{
    // Skipping empty parts keeps a trailing line break from becoming a blank company: "A\r\nB\r\n"
    // gives two names, and an empty text gives an empty list.
    return TZcLossRatio::GetCompanyNames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

SqlQuery TfrmPLStat::IssueQuery(const QString& issue, int sort, bool descending)
{
    return TOddsStatQueries::IssueQuery(issue, sort, descending);
}

SqlQuery TfrmPLStat::NameQuery(const QString& name, const QString& start, const QString& end, int sort, bool descending)
{
    // The page works with company names but the query takes an id, so the name is resolved again
    // on each call.
    return TOddsStatQueries::CompanyQuery(TZcLossRatio::GetCompanyId(name), start, end, sort, descending);
}

bool TfrmPLStat::AggregateQuery(int sort, bool descending, SqlQuery& query, QString* error)
{
    TOddsStatQueries::Limits limits;
    limits.issues = IssueLimit(0);
    // The first limit that fails ends the check, so error speaks of that one only. The query
    // argument is assigned after both have passed and is left untouched on failure.
    if (!NumberLimit(1, limits.bonus, error) || !NumberLimit(2, limits.times, error)) {
        return false;
    }
    query = TOddsStatQueries::AggregateQuery(limits, sort, descending);
    return true;
}

void TfrmPLStat::showOdds(QTableWidget* grid, const QString& issue, const QString& company)
{
    // The cells come back row by row, as many rows as the grid has and three odds each, but the
    // grid is filled by column, so the loop below transposes them.
    const QList<QStringList> cells =
        TZcLossRatio::OddsToGrid(TZcLossRatio::GetOddsText(issue, company), grid->rowCount(), 3);
    for (int c = 0; c < 3; ++c) {
        QStringList column;
        for (const QStringList& row : cells) {
            // value() gives an empty string where a row has fewer than three entries, so a gap
            // shows as a blank cell instead of reading out of range.
            column.append(row.value(c));
        }
        // Grid column 0 is left alone here, hence the shift by one: odds 0, 1 and 2 land in
        // columns 1, 2 and 3.
        SetGridColumn(grid, c + 1, column);
    }
}

void TfrmPLStat::IssueRowChanged(int row)
{
    // On this page the issue is fixed and the company follows the row, so only the odds need to be
    // redrawn.
    showOdds(IssueGrid(), CurrentIssue(), IssueModel()->value(row, QStringLiteral("BetName")).toString());
}

void TfrmPLStat::NameRowChanged(int row)
{
    const QString issue = NameModel()->value(row, QStringLiteral("LotIssue")).toString();
    // Here the company is fixed and each row is another issue, so the fixture has to be replaced
    // along with the odds; otherwise the odds would stand beside the matches of the row selected
    // before.
    SetFixture(NameGrid(), issue);
    showOdds(NameGrid(), issue, CurrentName());
}

void TfrmPLStat::AggregateRowChanged(int row)
{
    showOdds(IssueGrid(), CurrentIssue(), AggregateModel()->value(row, QStringLiteral("BetName")).toString());
}

bool TfrmPLStat::Summarize(const TStatTable& rows)
{
    TOddsCompanySummary s;
    // Rows that cannot be summarized return false before the chart is cleared, so this method
    // leaves the chart and the labels as they were.
    if (!TOddsCompanySummary::Summarize(rows, s)) {
        return false;
    }
    Chart()->Clear();
    for (int i = 0; i < 3; ++i) {
        Chart()->SetLinePoints(i, s.shots[size_t(i)]);
        SummaryLabel(i + 1)->setText(s.ShotRangeText(i));
    }
    SummaryLabel(0)->setText(s.OddsRangeText());
    return true;
}

void TfrmPLStat::AdvancedClick()
{
    TZcLossRatio::UpdateAllStats();
}
