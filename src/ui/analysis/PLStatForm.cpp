#include "ui/analysis/PLStatForm.h"

#include <QLabel>
#include <QTableWidget>

#include "analysis/ZcLossRatio.h"
#include "ui/common/StatChart.h"

namespace {

    TfrmOddsMediaStatBase::Layout windowLayout()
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
        l.tipHeader = QStringLiteral("      对阵表\r\n主胜\r\n 平\r\n客胜").split(QStringLiteral("\r\n"));
        l.fixtureWidth = 120;
        l.issueGrid = "grdPL";
        l.nameGrid = "grdPLCompany";
        l.aggregateGrid = "grdSupPL";
        // The grids show the fields as they come.
        l.summaryLabels = {{"lblPLFW", QStringLiteral("赔率范围：")},
                           {"lblShot1", QStringLiteral("一赔命中范围：")},
                           {"lblShot2", QStringLiteral("二赔命中范围：")},
                           {"lblShot3", QStringLiteral("三赔命中范围：")}};
        l.seriesNames = {QStringLiteral("一赔"), QStringLiteral("二赔"), QStringLiteral("三赔")};
        l.valueAxisTitle = QStringLiteral("命中场次");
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

TfrmPLStat::TfrmPLStat(QWidget* parent)
    : TfrmOddsMediaStatBase(windowLayout(), parent)
{
}

TfrmPLStat::~TfrmPLStat() = default;

void TfrmPLStat::Execute(QWidget* parent)
{
    TfrmPLStat form(parent);
    form.exec();
}

void TfrmPLStat::showEvent(QShowEvent* event)
{
    TfrmOddsMediaStatBase::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmPLStat::PrepareData()
{
    TZcLossRatio::UpdateMissingStats();
}

QStringList TfrmPLStat::NameList()
{
    return TZcLossRatio::GetCompanyNames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

SqlQuery TfrmPLStat::IssueQuery(const QString& issue, int sort, bool descending)
{
    return TOddsStatQueries::IssueQuery(issue, sort, descending);
}

SqlQuery TfrmPLStat::NameQuery(const QString& name, const QString& start, const QString& end, int sort, bool descending)
{
    return TOddsStatQueries::CompanyQuery(TZcLossRatio::GetCompanyId(name), start, end, sort, descending);
}

bool TfrmPLStat::AggregateQuery(int sort, bool descending, SqlQuery& query, QString* error)
{
    TOddsStatQueries::Limits limits;
    limits.issues = IssueLimit(0);
    if (!NumberLimit(1, limits.bonus, error) || !NumberLimit(2, limits.times, error)) {
        return false;
    }
    query = TOddsStatQueries::AggregateQuery(limits, sort, descending);
    return true;
}

void TfrmPLStat::showOdds(QTableWidget* grid, const QString& issue, const QString& company)
{
    const QList<QStringList> cells =
        TZcLossRatio::OddsToGrid(TZcLossRatio::GetOddsText(issue, company), grid->rowCount(), 3);
    for (int c = 0; c < 3; ++c) {
        QStringList column;
        for (const QStringList& row : cells) {
            column.append(row.value(c));
        }
        SetGridColumn(grid, c + 1, column);
    }
}

void TfrmPLStat::IssueRowChanged(int row)
{
    showOdds(IssueGrid(), CurrentIssue(), IssueModel()->value(row, QStringLiteral("BetName")).toString());
}

void TfrmPLStat::NameRowChanged(int row)
{
    const QString issue = NameModel()->value(row, QStringLiteral("LotIssue")).toString();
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
    if (!TOddsCompanySummary::Summarize(rows, s)) {
        return false;
    }
    Chart()->Clear();
    for (int i = 0; i < 3; ++i) {
        Chart()->SetLinePoints(i, s.shots[size_t(i)]);
        SummaryLabel(i + 1)->setText(s.ShotRangeText(i));
    }
    FitChartLabels();
    SummaryLabel(0)->setText(s.OddsRangeText());
    return true;
}

void TfrmPLStat::AdvancedClick()
{
    TZcLossRatio::UpdateAllStats();
}
