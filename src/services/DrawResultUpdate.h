#pragma once

// "数据更新" of the main window: the drawn results of the issues saved from the match service. For
// every issue without a result that closed more than 24 hours ago, the match service is asked for the
// results of its matches ("match/bjdc/result/<ids>" on the API host); a reply that has a result for
// at least one match becomes the issue's result, "*" standing for each match without one.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

struct TDrawResultJob;

struct TDrawResultSummary
{
    // Issues that got a result.
    int updated = 0;
    // Issues whose request, reply or saving failed; each is in the error log.
    int failed = 0;
};

class TDrawResultUpdate
{
public:
    TDrawResultUpdate() = delete;

    enum class IssueOutcome
    {
        Updated,
        // No match has a result yet, or the issue has no matches: nothing stored.
        NotDrawn,
        Failed,
    };

    // The command as the user starts it: the one-time tip, the not-configured box when the API host
    // is not set (nothing else then), the update, and the box "开奖号码更新完毕!" with the counts.
    // The requests run behind the progress window; its Cancel ends them and nothing is stored.
    static void Execute();
    // The update of every issue awaiting its result, in issue order; an issue that fails is logged
    // and the next one follows. Needs the API host.
    static TDrawResultSummary UpdateAwaiting(double now = 0);
    // One issue: its stored match list, the request, the result.
    static IssueOutcome UpdateIssue(const QString& issue, QString* error = nullptr);

    // UpdateAwaiting in its three steps, so that the requests can run on a worker and be cancelled
    // without anything stored: the issues awaiting their result with the addresses to ask (reads
    // the database), the requests (network only, any thread), and the results stored with the
    // failures logged (main thread).
    static QList<TDrawResultJob> AwaitingJobs(double now = 0);
    static void FetchResults(QList<TDrawResultJob>& jobs);
    static TDrawResultSummary StoreResults(QList<TDrawResultJob>& jobs);

    // "/match/bjdc/result/" followed by the match ids as comma text.
    static QString ResultPath(const QStringList& matchIds);
    // The match ids of a match list in list order; false when one is not a number of digits.
    static bool MatchIds(const QJsonArray& matches, QStringList& ids);
    // The result of the matches from a reply: per match, in list order, its member's "spf.v" when
    // that is "3", "1" or "0", else "*".
    static QString ResultOf(const QJsonObject& reply, const QStringList& matchIds);
    // "3", "1" or "0" from a reply member's "spf.v"; "*" for anything else.
    static QString OutcomeOf(const QJsonValue& member);
    // The final message with the counts.
    static QString DoneText(const TDrawResultSummary& summary);
    static const QString& TipText();
    // Said after Cancel.
    static const QString& CancelledText();

private:
    static TDrawResultJob JobOf(const QString& issue);
};

// One issue of an update as it goes through the steps.
struct TDrawResultJob
{
    QString issue;
    QStringList ids;
    // The request; empty when none is to be made.
    QString url;
    // Updated: a result is to be stored (or was); the others end the issue.
    TDrawResultUpdate::IssueOutcome outcome = TDrawResultUpdate::IssueOutcome::NotDrawn;
    QString result;
    QString error;
};
