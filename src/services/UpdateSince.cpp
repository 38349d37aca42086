/*
 * Learns from the API host when data last changed and compares that stamp with the one kept in the
 * user settings. CheckUpdateSince builds the address and starts GetUpdateSince as an asynchronous
 * call, which parses the reply and stores the stamp. AskDataUpdate then compares both stamps, asks
 * the user and saves. The server stamp is atomic and the product name sits behind a mutex, because
 * the calls may run on different threads.
 */
#include "services/UpdateSince.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <atomic>
#include <mutex>

#include "engine/base/ServerConfig.h"
#include "services/AppPath.h"
#include "services/AsyncCall.h"
#include "services/DBIniFile.h"
#include "services/QmDialogs.h"
#include "services/QmDown.h"

namespace {

    const QString SinceSection = QStringLiteral("since");

    std::atomic<int> g_serverStamp{0};
    std::mutex g_productLock;
    QString g_product;

} // namespace

QString TUpdateSince::Product()
{
    std::lock_guard guard(g_productLock);
    // The copy is made while the lock is held. Setting an empty product brings back the default.
    return g_product.isEmpty() ? QStringLiteral("lantu") : g_product;
}

void TUpdateSince::SetProduct(const QString& product)
{
    std::lock_guard guard(g_productLock);
    g_product = product;
}

int TUpdateSince::ServerStamp()
{
    return g_serverStamp.load();
}

void TUpdateSince::SetServerStamp(int stamp)
{
    g_serverStamp.store(stamp);
}

QString TUpdateSince::SinceUrl()
{
    const QString host = TServerConfig::ApiHost();
    if (host.isEmpty()) {
        return QString();
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), Product());
    return TServerConfig::Url(host, QStringLiteral("since?")) + query.toString(QUrl::FullyEncoded);
}

int TUpdateSince::ParseSince(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) {
        return 0;
    }
    // {"s": 5} gives 5, while {"s": "5"} gives 0, as toInt does not convert strings. That 0 equals
    // the unknown stamp, so a later check asks again.
    return doc.object().value(QStringLiteral("s")).toInt(0);
}

bool CheckUpdateSince(const std::function<void()>& completion)
{
    if (TUpdateSince::ServerStamp() >= 1) {
        return false;
    }
    const QString address = TUpdateSince::SinceUrl();
    if (address.isEmpty()) {
        return false;
    }
    TAsyncCall::Completion done;
    if (completion) {
        // The callback is captured by copy because the call can finish after this function has
        // returned.
        done = [completion](TAsyncCall&) {
            completion();
        };
    }
    return TAsyncCall::Create(GetUpdateSince, done, address) != nullptr;
}

void GetUpdateSince(const QString& address)
{
    const QByteArray body = qmUtils::GetWebString(address);
    // An empty reply keeps the present stamp, whereas a reply that is not a JSON object sets it to
    // 0.
    if (body.isEmpty()) {
        return;
    }
    TUpdateSince::SetServerStamp(TUpdateSince::ParseSince(body));
}

int GetLocalSince(const QString& product)
{
    const TDBIniFile* ini = UserIni();
    return ini ? ini->ReadInteger(SinceSection, product, 0) : 0;
}

void SaveUpdateSince()
{
    if (TDBIniFile* ini = UserIni()) {
        ini->WriteInteger(SinceSection, TUpdateSince::Product(), TUpdateSince::ServerStamp());
    }
}

bool AskDataUpdate(bool downloading, const std::function<void()>& download)
{
    // With a local stamp of 5, a server stamp of 5 ends here and 6 leads to the question. An
    // unknown server stamp of 0 does not exceed a local 0 either.
    if (downloading || GetLocalSince(TUpdateSince::Product()) >= TUpdateSince::ServerStamp()) {
        return false;
    }
    if (!ShowQuestion(QStringLiteral("检测到数据已有更新，是否现在更新？"), QStringLiteral("数据更新提醒"))) {
        return false;
    }
    if (download) {
        download();
    }
    // Reached only after a yes: a refusal keeps the old stamp, so the next call asks again.
    SaveUpdateSince();
    return true;
}
