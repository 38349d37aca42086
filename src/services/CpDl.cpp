#include "services/CpDl.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ServerConfig.h"

namespace {

    const QString SystemSection = QStringLiteral("SYSTEM");
    // Shorter texts cannot name a proxy that anyone sets up.
    constexpr qsizetype MinProxyText = 7;
    constexpr qsizetype MaxEntryLength = 100;
    constexpr qsizetype MaxPortLength = 10;

    bool readPort(const QString& text, int& port)
    {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok || value <= 0 || value > 65535) {
            return false;
        }
        port = value;
        return true;
    }

    // "host:port" -> the proxy; no proxy when the host is empty or the port no valid number.
    TProxySetting splitHostPort(const QString& text)
    {
        const qsizetype colon = text.indexOf(u':');
        if (colon <= 0) {
            return {};
        }
        TProxySetting proxy;
        proxy.host = text.left(colon).trimmed();
        if (proxy.host.isEmpty() || !readPort(text.mid(colon + 1, MaxPortLength), proxy.port)) {
            return {};
        }
        proxy.use = true;
        return proxy;
    }

} // namespace

TCpDl::TCpDl() = default;

TCpDl::~TCpDl()
{
    UnloadDll();
}

THttpDownloader* TCpDl::GetHttp()
{
    UnloadDll();
    m_http = std::make_unique<THttpDownloader>();
    ApplyProxy(*m_http);
    return m_http.get();
}

void TCpDl::UnloadDll()
{
    m_http.reset();
}

void TCpDl::ApplyProxy(THttpDownloader& http)
{
    const TProxySetting proxy = ProxyOfSettings();
    http.SetProxyHost(proxy.host);
    http.SetProxyPort(proxy.port);
    http.SetUseProxy(proxy.use);
}

TProxySetting TCpDl::ProxyOfSettings()
{
    const TExtIniFile& ini = MainIni();
    if (ini.ReadBool(SystemSection, QStringLiteral("rdbUseProxy"), false)) {
        TProxySetting proxy;
        proxy.host = ini.ReadString(SystemSection, QStringLiteral("edtProxyIP"), QString()).trimmed();
        if (proxy.host.isEmpty() ||
            !readPort(ini.ReadString(SystemSection, QStringLiteral("edtProxyPort"), QStringLiteral("80")),
                      proxy.port)) {
            return {};
        }
        proxy.use = true;
        return proxy;
    }
    if (ini.ReadBool(SystemSection, QStringLiteral("rdbUseSysProxy"), true)) {
        return GetSysProxy();
    }
    return {};
}

TProxySetting TCpDl::GetSysProxy(const QString& url)
{
    QString probe = url.isEmpty() ? TServerConfig::DataHost() : url;
    if (!QUrl(probe).isValid() || QUrl(probe).host().isEmpty()) {
        probe = QStringLiteral("http://www.example.com/");
    }
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(probe)));
    for (const QNetworkProxy& p : proxies) {
        if (p.type() == QNetworkProxy::HttpProxy && !p.hostName().isEmpty() && p.port() > 0) {
            return TProxySetting{p.hostName(), int(p.port()), true};
        }
    }
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
        const QString text = qEnvironmentVariable(name);
        if (!text.isEmpty()) {
            return ParseProxyEnvironment(text);
        }
    }
    return {};
}

TProxySetting TCpDl::ParseProxyServer(const QString& text)
{
    if (text.size() < MinProxyText) {
        return {};
    }
    QString server = text.toLower();
    const qsizetype http = server.indexOf(QLatin1StringView("http="));
    if (http >= 0) {
        server = server.mid(http + 5, MaxEntryLength);
        const qsizetype semicolon = server.indexOf(u';');
        if (semicolon > 0) {
            server.truncate(semicolon);
        }
    }
    return splitHostPort(server);
}

TProxySetting TCpDl::ParseProxyEnvironment(const QString& text)
{
    if (text.size() < MinProxyText) {
        return {};
    }
    QString server = text.trimmed().toLower();
    const qsizetype scheme = server.indexOf(QLatin1StringView("://"));
    if (scheme >= 0) {
        server.remove(0, scheme + 3);
    }
    const qsizetype slash = server.indexOf(u'/');
    if (slash >= 0) {
        server.truncate(slash);
    }
    const qsizetype at = server.lastIndexOf(u'@');
    if (at >= 0) {
        server.remove(0, at + 1);
    }
    return splitHostPort(server);
}
