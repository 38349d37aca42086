#pragma once

// Hands out the downloader with the proxy the user chose in section "SYSTEM" of "lantu.ini":
//
//   rdbUseProxy=1      the proxy of edtProxyIP and edtProxyPort
//   rdbUseSysProxy=1   the proxy of the system (the default)
//   both off           no proxy
//
// The proxy of the system is the one the desktop gives for HTTP addresses, else the text of the
// http_proxy environment variable.

#include <QString>

#include <memory>

#include "services/HttpDownloader.h"

struct TProxySetting
{
    QString host;
    int port = 0;
    bool use = false;

    bool operator==(const TProxySetting&) const = default;
};

class TCpDl
{
public:
    TCpDl();
    ~TCpDl();
    TCpDl(const TCpDl&) = delete;
    TCpDl& operator=(const TCpDl&) = delete;

    // A new downloader with the proxy applied; the one handed out before is released first. Owned by
    // this object.
    THttpDownloader* GetHttp();
    // Releases the downloader handed out.
    void UnloadDll();

    // Sets the proxy of the settings on a downloader.
    static void ApplyProxy(THttpDownloader& http);
    // The proxy the settings choose. A port that is no number from 1 to 65535 means no proxy.
    static TProxySetting ProxyOfSettings();
    // The proxy of the system for the address (the data host when empty).
    static TProxySetting GetSysProxy(const QString& url = QString());

    // A proxy server text of the form "host:port", or "scheme=host:port;..." of which the "http="
    // entry is taken; texts of 6 characters or fewer are ignored. No proxy when the text does not fit.
    static TProxySetting ParseProxyServer(const QString& text);
    // An http_proxy text ("http://user@host:port/"): scheme, user and path are dropped before the
    // host and port are read the same way.
    static TProxySetting ParseProxyEnvironment(const QString& text);

private:
    std::unique_ptr<THttpDownloader> m_http;
};
