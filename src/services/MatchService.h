#pragma once

// The maker's match service for picking the matches of an issue: the issues it offers, the matches
// of one issue with their SP values, and the members the program adds to each match object so that
// a selection can be stored with the issue's fixtures. Requests go to the API host
// ([Server] ApiHost of "lantu.ini"); replies are JSON in UTF-8 (or GBK), and a reply that is neither
// is unusable.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class TMatchService
{
public:
    TMatchService() = delete;

    enum class DayResult
    {
        Ok,
        // Nothing came back, or not a JSON array.
        Unusable,
        // The issue has no matches yet.
        Empty,
    };

    // The issue numbers the service offers, in the order to show. False when the reply is unusable.
    static bool LoadIssues(QStringList& issues);
    // The matches of the issue, each with the added members (see AddMembers).
    static DayResult LoadDay(const QString& issue, QJsonArray& matches);
    // The SP values of the issue's matches by match id; an empty object when the reply is unusable.
    static QJsonObject LoadSp(const QString& issue);

    // Adds "issue", "b_date", "matchid", "hometeam", "awayteam" and, when the SP object holds exactly
    // three values for the match's id, "sp" {"spf": [...]}.
    static void AddMembers(QJsonObject& match, const QString& issue, const QJsonObject& sp);
    // The issue followed by the match id, at least three digits: "2021001" and 7 give "2021001007".
    static QString MatchId(const QString& issue, qint64 id);
    // The three SP values of a match id, or an empty array when the SP object has no three for it.
    static QJsonArray SpValues(const QJsonObject& sp, qint64 id);
    // A server time "2021-03-05T19:30:00+08:00" as "2021-03-05 19:30"; any other text as it is.
    static QString ShowTime(const QString& serverTime);
    // The date part "yyyy-MM-dd" of a server time; the text before a "T" or blank otherwise.
    static QString DateOf(const QString& serverTime);
    // The paths of the service, with the issue percent-encoded.
    static QString IssuesPath();
    static QString DayPath(const QString& issue);
    static QString SpPath(const QString& issue);
};
