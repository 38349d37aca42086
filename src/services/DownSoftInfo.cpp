/*
 * Builds the start-up request and sends it from a background call, which hands a non-empty reply
 * to the callback; without a data host the constructor returns early and Started() stays false.
 */
#include "services/DownSoftInfo.h"

#include <QUrlQuery>

#include "engine/base/AppInfo.h"
#include "engine/base/ServerConfig.h"
#include "services/AsyncCall.h"
#include "services/QmHttp.h"

QString TDownSoftInfo::StartupPath()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("softid"), QStringLiteral("90"));
    query.addQueryItem(QStringLiteral("ver"), AppInfo::versionText());
    return QStringLiteral("data/soft/SoftOpen.asp?") + query.toString(QUrl::FullyEncoded);
}

TDownSoftInfo::TDownSoftInfo(const QString& path, Callback callback)
{
    const QString host = TServerConfig::DataHost();
    if (host.isEmpty()) {
        return;
    }
    // The call owns its callback and captures nothing of this object, which may therefore be gone
    // before the reply arrives.
    m_started = TAsyncCall::Create(
                    [callback = std::move(callback)](const QString& address) {
                        const QString reply = GetWebStr(address, true);
                        if (callback && !reply.isEmpty()) {
                            callback(reply);
                        }
                    },
                    nullptr,
                    TServerConfig::Url(host, path)) != nullptr;
}

bool TDownSoftInfo::Started() const
{
    return m_started;
}
