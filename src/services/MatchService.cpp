#include "services/MatchService.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>

#include "engine/base/Gbk.h"
#include "engine/base/ServerConfig.h"
#include "services/QmDown.h"

namespace {

    // A reply as JSON; null when nothing came back, it is no text (neither UTF-8 nor GBK) or no JSON.
    QJsonDocument fetch(const QString& path)
    {
        const QString host = TServerConfig::ApiHost();
        if (host.isEmpty()) {
            return QJsonDocument();
        }
        const QByteArray bytes = qmUtils::GetWebString(TServerConfig::Url(host, path));
        bool text = false;
        const QString body = Gbk::decodeUtf8OrGbk(bytes, &text);
        if (body.isEmpty() || !text) {
            return QJsonDocument();
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
        return error.error == QJsonParseError::NoError ? doc : QJsonDocument();
    }

    QString encoded(const QString& issue)
    {
        return QString::fromLatin1(QUrl::toPercentEncoding(issue));
    }

    // Date, "T", hours and minutes; seconds and a zone after them are not shown.
    QDateTime parseServerTime(const QString& text)
    {
        return QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-ddTHH:mm"));
    }

} // namespace

QString TMatchService::IssuesPath()
{
    return QStringLiteral("/match/bjdc");
}

QString TMatchService::DayPath(const QString& issue)
{
    return QStringLiteral("/match/bjdc/day/") + encoded(issue);
}

QString TMatchService::SpPath(const QString& issue)
{
    return QStringLiteral("/match/bjdc/sp/spf/") + encoded(issue);
}

bool TMatchService::LoadIssues(QStringList& issues)
{
    issues.clear();
    const QJsonDocument doc = fetch(IssuesPath());
    if (!doc.isArray()) {
        return false;
    }
    for (const QJsonValue& v : doc.array()) {
        issues.append(v.toObject().value(QStringLiteral("issue")).toVariant().toString());
    }
    return true;
}

QJsonObject TMatchService::LoadSp(const QString& issue)
{
    const QJsonDocument doc = fetch(SpPath(issue));
    return doc.isObject() ? doc.object() : QJsonObject();
}

TMatchService::DayResult TMatchService::LoadDay(const QString& issue, QJsonArray& matches)
{
    const QJsonDocument doc = fetch(DayPath(issue));
    if (!doc.isArray()) {
        return DayResult::Unusable;
    }
    const QJsonArray day = doc.array();
    if (day.isEmpty()) {
        return DayResult::Empty;
    }
    const QJsonObject sp = LoadSp(issue);
    QJsonArray filled;
    for (const QJsonValue& v : day) {
        QJsonObject match = v.toObject();
        AddMembers(match, issue, sp);
        filled.append(match);
    }
    matches = filled;
    return DayResult::Ok;
}

void TMatchService::AddMembers(QJsonObject& match, const QString& issue, const QJsonObject& sp)
{
    const qint64 id = match.value(QStringLiteral("id")).toInteger();
    match.insert(QStringLiteral("issue"), issue);
    match.insert(QStringLiteral("b_date"), DateOf(match.value(QStringLiteral("time")).toString()));
    match.insert(QStringLiteral("matchid"), MatchId(issue, id));
    match.insert(QStringLiteral("hometeam"), match.value(QStringLiteral("home")).toString());
    match.insert(QStringLiteral("awayteam"), match.value(QStringLiteral("away")).toString());
    const QJsonArray values = SpValues(sp, id);
    if (!values.isEmpty()) {
        match.insert(QStringLiteral("sp"), QJsonObject{{QStringLiteral("spf"), values}});
    }
}

QString TMatchService::MatchId(const QString& issue, qint64 id)
{
    return issue + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
}

QJsonArray TMatchService::SpValues(const QJsonObject& sp, qint64 id)
{
    const QJsonArray values = sp.value(QString::number(id)).toObject().value(QStringLiteral("spf")).toArray();
    return values.size() == 3 ? values : QJsonArray();
}

QString TMatchService::ShowTime(const QString& serverTime)
{
    const QDateTime time = parseServerTime(serverTime);
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : serverTime;
}

QString TMatchService::DateOf(const QString& serverTime)
{
    const QDateTime time = parseServerTime(serverTime);
    return time.isValid() ? time.date().toString(QStringLiteral("yyyy-MM-dd")) : serverTime.section(u'T', 0, 0);
}
