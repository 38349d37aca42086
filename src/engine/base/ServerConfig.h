#pragma once

// Where the online features find their servers, and the other settings of the network layer. All of
// them are keys of "lantu.ini":
//
//   [Server]
//   DataHost=       data host: start-up report, data-change stamp, image ads, data packages
//   ApiHost=        API host: match service, ticker messages, release check, code sharing, crash reports
//   StaticHost=     static host: the upgrade program and other downloads
//   WebHost=        the maker's web site: online help and the address in the User-Agent
//   AnalyticsHost=  web analytics endpoint of the usage events (https; http only to this machine)
//   AnalyticsId=    the analytics property id of the usage events ("UA-123456-78"); none, no events
//   Upgrader=       file name of the upgrade program in the program folder, fetched from the static
//                   host's "d/" folder; empty: the program does not look for new releases itself
//   SoftList=       the maker's other programs when the data host gives no list: a JSON array of
//                   {"id": ..., "name": ...}
//   Timeout=30      seconds a request may go without any data before it is given up, and the
//                   longest a whole request may take unless it sets a time of its own
//
//   [Security]
//   CodeSignKey=    Ed25519 public key (Base64 of the 32 raw bytes or of its DER form) that every
//                   downloaded program or library must be signed with; no key, no downloaded code
//
// Every address is empty by default: a feature whose address is empty does nothing, and says that
// it is not configured when the user started it.

#include <QString>

class TServerConfig
{
public:
    TServerConfig() = delete;

    static const QString& Section();
    static const QString& DataHostKey();
    static const QString& ApiHostKey();
    static const QString& StaticHostKey();
    static const QString& WebHostKey();
    static const QString& AnalyticsHostKey();
    static const QString& AnalyticsIdKey();
    static const QString& UpgraderKey();
    static const QString& SoftListKey();
    static const QString& TimeoutKey();
    static const QString& SecuritySection();
    static const QString& CodeSignKeyKey();

    // The trimmed address of a key of [Server]; empty when not set.
    static QString Host(const QString& key);
    static QString DataHost();
    static QString ApiHost();
    static QString StaticHost();
    static QString WebHost();
    static QString AnalyticsHost();
    static QString AnalyticsId();
    static QString Upgrader();
    static QString SoftList();

    // The request time-out in milliseconds: [Server] Timeout seconds, 30 when not set or not positive.
    static int TimeoutMs();
    // The configured public key text, trimmed.
    static QString CodeSignKey();

    // A host and a path joined with exactly one "/" between them.
    static QString Url(const QString& host, const QString& path);

    // The message shown when the user starts a feature whose address is not set.
    static QString NotConfiguredText(const QString& key);
    // The box of the online features: a task dialog "提示信息" with the text and one close button.
    static void ShowNotice(const QString& text);
    // True when the address of the key is set. Otherwise, when the user started the feature, the
    // not-configured message is shown.
    static bool CheckHost(const QString& key, bool userStarted);
};
