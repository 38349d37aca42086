#include "services/DrawResultUpdate.h"

#include <QJsonDocument>

#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/Prompter.h"
#include "engine/base/ServerConfig.h"
#include "services/HttpClient.h"
#include "services/QmDialogs.h"
#include "services/QmUtils.h"
#include "services/RequestRun.h"

namespace {

    const QString CrLf = QStringLiteral("\r\n");

    bool isDigits(const QString& text)
    {
        if (text.isEmpty()) {
            return false;
        }
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                return false;
            }
        }
        return true;
    }

    // The error's message and then the request address, as one entry of the error log.
    void logFailure(const QString& message, const QString& url)
    {
        LogError(url.isEmpty() ? message : message + QStringLiteral(" ") + url);
    }

    // The reply's body as JSON; false with the reason when nothing usable came back.
    bool fetchJson(const QString& url, QJsonDocument& doc, QString& error)
    {
        THttpRequest request;
        request.url = url;
        request.headers.emplaceBack(QByteArray("Accept-Encoding"), QByteArray("gzip"));
        const THttpReply reply = THttpClient::Send(request);
        if (!reply.received) {
            error = reply.error.isEmpty() ? QStringLiteral("没有收到回复") : reply.error;
            return false;
        }
        if (!reply.isSuccess()) {
            error = QStringLiteral("HTTP %1").arg(reply.status);
            return false;
        }
        const QByteArray body = THttpClient::DecodeBody(reply);
        QJsonParseError parse;
        doc = QJsonDocument::fromJson(body, &parse);
        if (parse.error != QJsonParseError::NoError) {
            error = QStringLiteral("回复不是 JSON：%1").arg(parse.errorString());
            return false;
        }
        return true;
    }

} // namespace

const QString& TDrawResultUpdate::TipText()
{
    static const QString text = QStringLiteral("当前仅更新开奖号码，SP数据在保存场次时已存，可在SP过滤条件中导入使用!");
    return text;
}

QString TDrawResultUpdate::ResultPath(const QStringList& matchIds)
{
    return QStringLiteral("/match/bjdc/result/") + matchIds.join(u',');
}

bool TDrawResultUpdate::MatchIds(const QJsonArray& matches, QStringList& ids)
{
    ids.clear();
    for (const QJsonValue& m : matches) {
        const QJsonValue id = m.toObject().value(QStringLiteral("matchid"));
        // Stored as a text by the match service; a number is taken only when it is a whole one.
        QString text = id.isDouble() ? QString::number(id.toInteger(-1)) : id.toString();
        text = text.trimmed();
        if (!isDigits(text)) {
            ids.clear();
            return false;
        }
        ids.append(text);
    }
    return true;
}

QString TDrawResultUpdate::OutcomeOf(const QJsonValue& member)
{
    const QJsonValue v = member.toObject().value(QStringLiteral("spf")).toObject().value(QStringLiteral("v"));
    QString text;
    if (v.isString()) {
        text = v.toString().trimmed();
    } else if (v.isDouble()) {
        const double d = v.toDouble();
        text = d == 0 || d == 1 || d == 3 ? QString::number(int(d)) : QString();
    }
    return text == u"3" || text == u"1" || text == u"0" ? text : QStringLiteral("*");
}

QString TDrawResultUpdate::ResultOf(const QJsonObject& reply, const QStringList& matchIds)
{
    QString result;
    for (const QString& id : matchIds) {
        result += OutcomeOf(reply.value(id));
    }
    return result;
}

QList<TDrawResultJob> TDrawResultUpdate::AwaitingJobs(double now)
{
    QList<TDrawResultJob> jobs;
    const QStringList issues = TLotIssueOne::GetIssuesAwaitingResult(now).split(CrLf, Qt::SkipEmptyParts);
    for (const QString& issue : issues) {
        jobs.append(JobOf(issue));
    }
    return jobs;
}

TDrawResultJob TDrawResultUpdate::JobOf(const QString& issue)
{
    TDrawResultJob job;
    job.issue = issue;
    const QJsonArray matches = TLotIssueOne::GetIssueMatchesJson(issue);
    if (matches.isEmpty()) {
        job.outcome = IssueOutcome::NotDrawn;
        return job;
    }
    if (!MatchIds(matches, job.ids)) {
        job.outcome = IssueOutcome::Failed;
        job.error = QStringLiteral("期号 %1 的比赛编号不是数字，无法下载开奖号码").arg(issue);
        return job;
    }
    job.url = TServerConfig::Url(TServerConfig::ApiHost(), ResultPath(job.ids));
    job.outcome = IssueOutcome::Updated;
    return job;
}

void TDrawResultUpdate::FetchResults(QList<TDrawResultJob>& jobs)
{
    for (TDrawResultJob& job : jobs) {
        if (job.outcome != IssueOutcome::Updated) {
            continue;
        }
        QJsonDocument doc;
        if (!fetchJson(job.url, doc, job.error)) {
            job.outcome = IssueOutcome::Failed;
            continue;
        }
        if (!doc.isObject()) {
            job.outcome = IssueOutcome::Failed;
            job.error = QStringLiteral("回复不是 JSON 对象");
            continue;
        }
        job.result = ResultOf(doc.object(), job.ids);
        if (job.result.isEmpty() || job.result == QString(job.result.size(), u'*')) {
            job.outcome = IssueOutcome::NotDrawn;
        }
    }
}

TDrawResultSummary TDrawResultUpdate::StoreResults(QList<TDrawResultJob>& jobs)
{
    TDrawResultSummary summary;
    for (TDrawResultJob& job : jobs) {
        if (job.outcome == IssueOutcome::Updated && !TLotIssueOne::SetIssueResult(job.issue, job.result)) {
            job.outcome = IssueOutcome::Failed;
            job.error = QStringLiteral("期号 %1 的开奖号码保存失败：%2").arg(job.issue, dmLottery().LastError());
            job.url.clear();
        }
        switch (job.outcome) {
        case IssueOutcome::Updated:
            ++summary.updated;
            break;
        case IssueOutcome::Failed:
            logFailure(job.error, job.url);
            ++summary.failed;
            break;
        case IssueOutcome::NotDrawn:
            break;
        }
    }
    return summary;
}

TDrawResultUpdate::IssueOutcome TDrawResultUpdate::UpdateIssue(const QString& issue, QString* error)
{
    QList<TDrawResultJob> jobs{JobOf(issue)};
    FetchResults(jobs);
    StoreResults(jobs);
    if (error) {
        *error = jobs.first().error;
    }
    return jobs.first().outcome;
}

TDrawResultSummary TDrawResultUpdate::UpdateAwaiting(double now)
{
    QList<TDrawResultJob> jobs = AwaitingJobs(now);
    FetchResults(jobs);
    return StoreResults(jobs);
}

QString TDrawResultUpdate::DoneText(const TDrawResultSummary& summary)
{
    QString text = QStringLiteral("开奖号码更新完毕!\r\n\r\n已更新 %1 期").arg(summary.updated);
    if (summary.failed > 0) {
        text += QStringLiteral("，%1 期下载失败（详见错误日志）").arg(summary.failed);
    }
    return text + QStringLiteral("。");
}

void TDrawResultUpdate::Execute()
{
    ShowTip(TipText());
    if (!TServerConfig::CheckHost(TServerConfig::ApiHostKey(), true)) {
        return;
    }
    QList<TDrawResultJob> jobs = AwaitingJobs();
    if (!RunRequest(QStringLiteral("下载开奖号码"), [&jobs] {
            FetchResults(jobs);
        })) {
        ShowBox(CancelledText());
        return;
    }
    const TDrawResultSummary summary = StoreResults(jobs);
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.caption = QString();
    box.text = DoneText(summary);
    AppContext::current().prompter().message(box);
}

const QString& TDrawResultUpdate::CancelledText()
{
    static const QString s = QStringLiteral("已取消下载开奖号码，没有保存任何开奖号码。");
    return s;
}
