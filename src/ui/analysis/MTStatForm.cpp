/*
 * Fits a shared statistics window to media tips. mediaStatLayout describes the captions, grids,
 * columns and limits for the base constructor, and the overrides supply the queries, the details
 * of the chosen row and the chart points. Layout and overrides are tied together by field names
 * and by list positions, so a change in one usually needs a change in the other. The aggregate
 * page also feeds btnSaveToFltModClick, which turns its rows into a filter template and therefore
 * needs an aggregate to have been run.
 */
#include "ui/analysis/MTStatForm.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>

#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "data/MediaFunc.h"
#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "filters/shared/MediaTemplateFile.h"
#include "ui/common/StatChart.h"

namespace {

    // Built by a free function because the result goes to the base constructor, at a time when no
    // member of TfrmMTStat may be used yet.
    TfrmOddsMediaStatBase::Layout mediaStatLayout()
    {
        TfrmOddsMediaStatBase::Layout l;
        l.objectName = TfrmMTStat::WindowName;
        l.caption = QStringLiteral("媒体数据统计分析");
        l.header = QStringLiteral("媒体统计");
        l.pages = {
            QStringLiteral(" 单个期号统计 "), QStringLiteral(" 单个媒体统计 "), QStringLiteral(" 高级媒体统计 ")};
        l.issueLabel = QStringLiteral("彩票期号：");
        l.nameLabel = QStringLiteral("媒体名称：");
        l.issueSorts = TMediaStatQueries::IssueSorts();
        l.nameSorts = TMediaStatQueries::MediumSorts();
        l.aggregateSorts = TMediaStatQueries::AggregateSorts();
        // The split gives two headers, the fixture first and the tip second; showTip fills column
        // 1, the second of them.
        l.tipHeader = QStringLiteral("         对阵表\r\n推荐结果").split(QStringLiteral("\r\n"));
        l.fixtureWidth = 145;
        l.issueGrid = "grdMTIssue";
        l.nameGrid = "grdMTCompany";
        l.aggregateGrid = "grdSupMT";
        // Each pair is a field name and its heading. The row handlers ask the models for Commend
        // and LotIssue by name, so renaming a field here is not enough.
        l.issueColumns = {{QStringLiteral("MediaName"), QStringLiteral("媒体名称")},
                          {QStringLiteral("Commend"), QStringLiteral("媒体推荐")},
                          {QStringLiteral("FsCount"), QStringLiteral("复式注数")},
                          {QStringLiteral("MatchNum"), QStringLiteral("命中场次数")}};
        l.nameColumns = {{QStringLiteral("LotIssue"), QStringLiteral("彩票期号")},
                         {QStringLiteral("Result"), QStringLiteral("开奖结果")},
                         {QStringLiteral("Commend"), QStringLiteral("媒体推荐结果")},
                         {QStringLiteral("FsCount"), QStringLiteral("注数")},
                         {QStringLiteral("MatchNum"), QStringLiteral("命中")},
                         {QStringLiteral("Bonus1"), QStringLiteral("一等奖金")}};
        l.aggregateColumns = {{QStringLiteral("MediaName"), QStringLiteral("媒体名称")},
                              {QStringLiteral("MtTimes"), QStringLiteral("推荐次数")},
                              {QStringLiteral("CountAvg"), QStringLiteral("平均推荐注数"), 0},
                              {QStringLiteral("ShotMin"), QStringLiteral("最小命中")},
                              {QStringLiteral("ShotMax"), QStringLiteral("最大命中")}};
        const QString source = QStringLiteral("媒体推荐在“数据图表”→“媒体数据维护”中录入，或由赔率及媒体数据更新下载"
                                              "（“媒体回填”在本期缺少推荐时提供该更新）。");
        l.issueEmpty = QStringLiteral("本期没有媒体推荐。\n") + source;
        // Hits are counted once the issue is drawn; only tips with hits are listed.
        l.nameEmpty =
            QStringLiteral("该媒体在此期号范围内没有已开奖期的推荐：命中场次在该期开奖结果录入后计算。\n") + source;
        l.aggregateEmpty = QStringLiteral("没有符合条件的媒体推荐：只统计已开奖期的推荐。\n") + source;
        // Summarize writes the hit range to label 0 and the bonus range to label 1, so this order
        // is fixed.
        l.summaryLabels = {{"lblShot1", QStringLiteral("媒体命中范围：")},
                           {"lblBonusFW", QStringLiteral("一等奖金范围：")}};
        l.seriesNames = {QStringLiteral("命中场次")};
        // AggregateQuery reads the limits by position: 0 issues, 1 first-prize bonus, 2 number of
        // tips, 3 number of bets. An entry inserted between them would shift the later ones into
        // the wrong field of the query.
        l.limits = {{"chkIssueFlt", QStringLiteral("期号范围(&I)"), "cbxSupIssueMin", "cbxSupIssueMax", true, {}, {}},
                    {"chkBonusFlt",
                     QStringLiteral("一等奖金范围(&M)"),
                     "edtBonusMin",
                     "edtBonusMax",
                     false,
                     QStringLiteral("100000"),
                     QStringLiteral("5000000")},
                    {"chkTimesFlt",
                     QStringLiteral("推荐次数范围(&T)"),
                     "edtTimesMin",
                     "edtTimesMax",
                     false,
                     QStringLiteral("1"),
                     QStringLiteral("100")},
                    {"chkCountFlt",
                     QStringLiteral("推荐注数范围(&C)"),
                     "edtCountMin",
                     "edtCountMax",
                     false,
                     QStringLiteral("1"),
                     QStringLiteral("9999")}};
        l.advancedButton = "btnCalcAll";
        l.saveTemplate = true;
        l.sortRunsAggregate = true;
        return l;
    }

} // namespace

TfrmMTStat::TfrmMTStat(QWidget* parent)
    : TfrmOddsMediaStatBase(mediaStatLayout(), parent)
{
}

TfrmMTStat::~TfrmMTStat() = default;

void TfrmMTStat::Execute(QWidget* parent)
{
    // This window lives on the stack and is gone when exec returns, so it must not get
    // WA_DeleteOnClose: closing it would then delete an object that was not made with new.
    TfrmMTStat form(parent);
    form.exec();
}

TfrmMTStat* TfrmMTStat::ShowNamed(QWidget* parent)
{
    TfrmMTStat* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A window opened by Execute can bear the same name. The attribute, which is set only on
        // windows made below, keeps that modal one from being reused here.
        if (w->objectName() == QLatin1StringView(WindowName) && w->testAttribute(Qt::WA_DeleteOnClose)) {
            form = qobject_cast<TfrmMTStat*>(w);
            if (form) {
                break;
            }
        }
    }
    if (!form) {
        form = new TfrmMTStat(parent);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setModal(false);
    }
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void TfrmMTStat::showEvent(QShowEvent* event)
{
    TfrmOddsMediaStatBase::showEvent(event);
    // FormShow runs once, at the first show, when the object is complete and its overrides can be
    // called. A later show, as when ShowNamed brings an open window to the front, does not run it
    // again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

QString TfrmMTStat::InitialIssue()
{
    return TLotIssueOne::GetCurrentIssue();
}

QString TfrmMTStat::TemplateFile() const
{
    return LotteryState().WorkFiles.ZCMTSet;
}

void TfrmMTStat::PrepareData()
{
    TMediaFunc::CountMissingHits();
}

QStringList TfrmMTStat::NameList()
{
    // Empty parts are skipped, so a closing line break adds no blank name: "A\r\nB\r\n" gives two
    // names.
    return TMediaFunc::GetMediaNames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

SqlQuery TfrmMTStat::IssueQuery(const QString& issue, int sort, bool descending)
{
    return TMediaStatQueries::IssueQuery(issue, sort, descending);
}

SqlQuery TfrmMTStat::NameQuery(const QString& name, const QString& start, const QString& end, int sort, bool descending)
{
    return TMediaStatQueries::MediumQuery(name, start, end, sort, descending);
}

bool TfrmMTStat::AggregateQuery(int sort, bool descending, SqlQuery& query, QString* error)
{
    TMediaStatQueries::Limits limits;
    limits.issues = IssueLimit(0);
    // The checks stop at the first limit that fails, so error describes that one, and query is
    // left as the caller passed it.
    if (!NumberLimit(1, limits.bonus, error) || !NumberLimit(2, limits.times, error) ||
        !NumberLimit(3, limits.count, error)) {
        return false;
    }
    query = TMediaStatQueries::AggregateQuery(limits, sort, descending);
    return true;
}

void TfrmMTStat::showTip(QTableWidget* grid, const QString& tip)
{
    // A blank tip is passed on as an empty list instead of being parsed, so the column gets no
    // items from it.
    SetGridColumn(grid, 1, tip.trimmed().isEmpty() ? QStringList() : TMediaFunc::CommendGridItems(tip));
}

void TfrmMTStat::IssueRowChanged(int row)
{
    // The rows of this grid belong to one issue, so only the tip changes with the row and the
    // fixture can stay.
    showTip(IssueGrid(), IssueModel()->value(row, QStringLiteral("Commend")).toString());
}

void TfrmMTStat::NameRowChanged(int row)
{
    // Here each row is a different issue, so the fixture has to be set along with the tip, or the
    // tip would stand beside the matches of another issue.
    SetFixture(NameGrid(), NameModel()->value(row, QStringLiteral("LotIssue")).toString());
    showTip(NameGrid(), NameModel()->value(row, QStringLiteral("Commend")).toString());
}

bool TfrmMTStat::Summarize(const TStatTable& rows)
{
    TMediaMediumSummary s;
    // The summary is worked out before the chart is touched, so when it fails the chart and both
    // labels stay as they were.
    if (!TMediaMediumSummary::Summarize(rows, s)) {
        return false;
    }
    Chart()->Clear();
    Chart()->SetLinePoints(0, s.hits);
    SummaryLabel(0)->setText(s.HitRangeText());
    SummaryLabel(1)->setText(s.BonusRangeText());
    return true;
}

void TfrmMTStat::AdvancedClick()
{
    // Cleared and recounted together: a failure leaves the counts as they were.
    Database& db = dmLottery().conShare();
    // The guard covers only what is written through this connection, so the recount has to use the
    // same one to be undone as a whole.
    TransactionGuard guard(db);
    TMediaFunc::RecountAllHits();
    if (!guard.commit()) {
        TShareFunc::WarningBox(QStringLiteral("重新统计媒体命中场次失败！\r\n") + db.lastError(), this);
    }
}

void TfrmMTStat::SaveTemplateClick()
{
    btnSaveToFltModClick();
}

void TfrmMTStat::btnSaveToFltModClick()
{
    // Without an aggregate there are no media to save: say so rather than write an empty template.
    if (!AggregateRan()) {
        TShareFunc::InfoBox(QStringLiteral("请先按“统计汇总”统计媒体数据，再保存为模板！"), this);
        return;
    }
    Prompter& prompter = AppContext::current().prompter();
    Prompter::InputRequest request;
    request.caption = QStringLiteral("新建模板");
    request.prompt = QStringLiteral("请输入新模板的名称：          ");
    request.owner = this;
    // No value means that the prompt was cancelled, which ends the method without a message. An
    // empty answer is a value and goes on to CheckName.
    const std::optional<QString> answer = prompter.inputText(request);
    if (!answer) {
        return;
    }
    // Trimmed before the check, so a name of blanks is judged as an empty one, and the name
    // checked is exactly the name saved.
    const QString name = answer->trimmed();
    QString error;
    if (!TMediaTemplateFile::CheckName(name, &error)) {
        TShareFunc::InfoBox(error, this);
        return;
    }
    TMediaTemplateFile file(TemplateFile(), TTemplateKind::SuperMedia);
    // Names are compared without regard to case, so "abc" counts as an existing "ABC". The
    // question is asked only for an existing name, and any answer but Yes leaves without writing.
    if (file.Templates().contains(name, Qt::CaseInsensitive) &&
        TShareFunc::QuestionBox(
            QStringLiteral("该模板已经存在，要替换它吗？"), Prompter::Yes | Prompter::No, Prompter::NoButton, this) !=
            Prompter::Yes) {
        return;
    }
    QList<TTemplateEntry> entries;
    // The entries come from the rows of the aggregate that has been run; no new query is made for
    // the template.
    for (const TMediaTemplateValue& v : TMediaTemplateValue::FromAggregate(AggregateRows())) {
        // The entry is filled by position, so the values must stay in the order name, hitMin,
        // hitMax, tolMin, tolMax.
        entries.append({v.media.trimmed(), v.hitMin, v.hitMax, v.tolMin, v.tolMax});
    }
    if (!file.SaveTemplate(name, entries, &error)) {
        TShareFunc::InfoBox(QStringLiteral("保存模板失败！\r\n") + error, this);
        return;
    }
    StatusBar()->showMessage(QStringLiteral("模板“%1”已保存，共 %2 个媒体").arg(name).arg(entries.size()));
}
