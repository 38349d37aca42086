/*
 * Builds the address of a usage event and sends it on a background call, the start event from the
 * constructor and the end event from the destructor. EventUrl decides both whether and what to
 * send: an empty address means no event, and IsEnabled and send rely on that same test. The
 * version is filled in and shortened once, before the first event, so both events report the same
 * one.
 */
#include "services/GTag.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "engine/base/ServerConfig.h"
#include "services/AsyncCall.h"
#include "services/QmHttp.h"
#include "services/QmUtils.h"

TGTag::TGTag(const TGTagValues& values, const QString& endpoint)
    : m_values(values)
    , m_endpoint(endpoint)
{
    if (m_values.version.isEmpty()) {
        m_values.version = GetFileVersion(QString(), true);
    }
    m_values.version = ReportVersion(m_values.version);
    send(true);
}

TGTag::~TGTag()
{
    // Made before send, which copies the pointer into the call. The call shares the semaphore, so
    // one that outlives the wait can still release it after this object is gone.
    m_endDone = std::make_shared<QSemaphore>();
    if (send(false)) {
        m_endDone->tryAcquire(1, EndWaitMs);
    }
}

const TGTagValues& TGTag::Values() const
{
    return m_values;
}

bool TGTag::IsEnabled() const
{
    // The start flag changes only the "sc" and "ea" items, so the answer holds for the end event
    // too.
    return !EventUrl(m_endpoint, m_values, true).isEmpty();
}

bool TGTag::send(bool start)
{
    const QString address = EventUrl(m_endpoint, m_values, start);
    if (address.isEmpty()) {
        return false;
    }
    std::shared_ptr<QSemaphore> done = start ? nullptr : m_endDone;
    return TAsyncCall::Create(
               [done](const QString& url) {
                   // The reply text is dropped and the semaphore is released whatever came back,
                   // so a request that fails early also ends the wait early.
                   GetWebStr(url, true);
                   if (done) {
                       done->release();
                   }
               },
               nullptr,
               address) != nullptr;
}

QString TGTag::EventUrl(const QString& endpoint, const TGTagValues& values, bool start)
{
    if (values.trackingId.trimmed().isEmpty()) {
        return QString();
    }
    QUrl url(TServerConfig::Url(endpoint.trimmed(), QStringLiteral("collect")), QUrl::StrictMode);
    // Usage events carry the installation's ids, so they leave the machine only encrypted.
    if (!url.isValid() || url.host().isEmpty() || !THttpClient::IsEncryptedOrLocal(url)) {
        return QString();
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("t"), QStringLiteral("event"));
    query.addQueryItem(QStringLiteral("tid"), values.trackingId.trimmed());
    query.addQueryItem(QStringLiteral("ds"), values.product);
    query.addQueryItem(QStringLiteral("cid"), values.clientId);
    query.addQueryItem(QStringLiteral("uid"), values.userId);
    query.addQueryItem(QStringLiteral("sr"),
                       QStringLiteral("%1x%2").arg(values.screen.width()).arg(values.screen.height()));
    query.addQueryItem(QStringLiteral("aid"), values.product);
    // The version goes with a leading blank, as the service has always been sent it.
    query.addQueryItem(QStringLiteral("av"), u' ' + values.version);
    query.addQueryItem(QStringLiteral("an"), values.product);
    query.addQueryItem(QStringLiteral("ec"), values.product);
    query.addQueryItem(QStringLiteral("sc"), start ? QStringLiteral("start") : QStringLiteral("end"));
    query.addQueryItem(QStringLiteral("ea"), start ? QStringLiteral("open") : QStringLiteral("close"));
    // Written "cg1=" even while the group is empty.
    query.addQueryItem(QStringLiteral("cg1"), values.contentGroup.isNull() ? QStringLiteral("") : values.contentGroup);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString TGTag::ReportVersion(const QString& version)
{
    QStringList parts = version.split(u'.');
    if (parts.size() != 4) {
        return version;
    }
    parts[3] = QStringLiteral("0");
    return parts.join(u'.');
}
