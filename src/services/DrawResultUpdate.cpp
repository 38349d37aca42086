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

TDrawResultUpdate::IssueOutcome TDrawResultUpdate::UpdateIssue(const QString& issue, QString* error)
{
    QString dummy;
    if (!error) {
        error = &dummy;
    }
    const QJsonArray matches = TLotIssueOne::GetIssueMatchesJson(issue);
    if (matches.isEmpty()) {
        return IssueOutcome::NotDrawn;
    }
    QStringList ids;
    if (!MatchIds(matches, ids)) {
        *error = QStringLiteral("期号 %1 的比赛编号不是数字，无法下载开奖号码").arg(issue);
        logFailure(*error, QString());
        return IssueOutcome::Failed;
    }
    const QString url = TServerConfig::Url(TServerConfig::ApiHost(), ResultPath(ids));
    QJsonDocument doc;
    if (!fetchJson(url, doc, *error)) {
        logFailure(*error, url);
        return IssueOutcome::Failed;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("回复不是 JSON 对象");
        logFailure(*error, url);
        return IssueOutcome::Failed;
    }
    const QString result = ResultOf(doc.object(), ids);
    if (result.isEmpty() || result == QString(result.size(), u'*')) {
        return IssueOutcome::NotDrawn;
    }
    if (!TLotIssueOne::SetIssueResult(issue, result)) {
        *error = QStringLiteral("期号 %1 的开奖号码保存失败：%2").arg(issue, dmLottery().LastError());
        logFailure(*error, QString());
        return IssueOutcome::Failed;
    }
    return IssueOutcome::Updated;
}

TDrawResultSummary TDrawResultUpdate::UpdateAwaiting(double now)
{
    TDrawResultSummary summary;
    const QStringList issues = TLotIssueOne::GetIssuesAwaitingResult(now).split(CrLf, Qt::SkipEmptyParts);
    for (const QString& issue : issues) {
        switch (UpdateIssue(issue)) {
        case IssueOutcome::Updated:
            ++summary.updated;
            break;
        case IssueOutcome::Failed:
            ++summary.failed;
            break;
        case IssueOutcome::NotDrawn:
            break;
        }
    }
    return summary;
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
    const TDrawResultSummary summary = UpdateAwaiting();
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.caption = QString();
    box.text = DoneText(summary);
    AppContext::current().prompter().message(box);
}
