#pragma once

// The usage events "open" and "close" sent to the web analytics service: one GET to its "/collect"
// endpoint per event, on a background call of its own, whose reply is ignored. Events go only over
// HTTPS (plain http only to this machine), and nothing is sent while the endpoint or the property
// id is not configured.

#include <QSemaphore>
#include <QSize>
#include <QString>

#include <memory>

// What the events say about this run; set by the main window before it makes the tag.
struct TGTagValues
{
    // The analytics property id ("UA-123456-78").
    QString trackingId;
    QString clientId;
    QString userId;
    QString product = QStringLiteral("lantu");
    // Empty: the program's version with the build number. A build number is reported as "0".
    QString version;
    // Stays empty in this program.
    QString contentGroup;
    QSize screen;
};

class TGTag
{
public:
    // How long the end of a run waits for the end event to leave.
    static constexpr int EndWaitMs = 1500;

    // Sends the start event to the endpoint (the analytics host's address).
    TGTag(const TGTagValues& values, const QString& endpoint);
    // Sends the end event and waits for it, at most EndWaitMs; a call still running then is left to
    // the shutdown of the background calls.
    ~TGTag();
    TGTag(const TGTag&) = delete;
    TGTag& operator=(const TGTag&) = delete;

    const TGTagValues& Values() const;
    // True when the endpoint and the property id allow events at all.
    bool IsEnabled() const;

    // The address of an event: endpoint + "/collect" and the query in its fixed order; empty when
    // the endpoint is no https address (or http to this machine) or the property id is empty.
    static QString EventUrl(const QString& endpoint, const TGTagValues& values, bool start);
    // A version of four parts has its fourth ("build") part reported as "0"; any other text is
    // reported as it is.
    static QString ReportVersion(const QString& version);

private:
    // Starts one event; false when it was not sent.
    bool send(bool start);

    TGTagValues m_values;
    QString m_endpoint;
    // Released by the end event's call when it has ended.
    std::shared_ptr<QSemaphore> m_endDone;
};
