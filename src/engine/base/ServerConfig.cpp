/*
 * Reads the network settings from the main ini file at each call and keeps no copy of its own. The
 * key names come from one set of functions, which the getters and the not-configured message
 * share, so the name shown to the user is the name that is read. An unset address is an empty
 * string throughout: Url passes it on as empty, and CheckHost turns it into a yes or no with an
 * optional notice.
 */
#include "engine/base/ServerConfig.h"

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Prompter.h"

namespace {

    constexpr int DefaultTimeoutSeconds = 30;

    QString readSetting(const QString& section, const QString& key)
    {
        // A missing key reads as empty, and trimming makes a value of blanks count as unset too.
        return MainIni().ReadString(section, key, QString()).trimmed();
    }

} // namespace

// The string is built at the first call and shared afterwards, so the reference can be kept; the
// key functions below work the same way.
const QString& TServerConfig::Section()
{
    static const QString s = QStringLiteral("Server");
    return s;
}

const QString& TServerConfig::DataHostKey()
{
    static const QString s = QStringLiteral("DataHost");
    return s;
}

const QString& TServerConfig::ApiHostKey()
{
    static const QString s = QStringLiteral("ApiHost");
    return s;
}

const QString& TServerConfig::StaticHostKey()
{
    static const QString s = QStringLiteral("StaticHost");
    return s;
}

const QString& TServerConfig::WebHostKey()
{
    static const QString s = QStringLiteral("WebHost");
    return s;
}

const QString& TServerConfig::AnalyticsHostKey()
{
    static const QString s = QStringLiteral("AnalyticsHost");
    return s;
}

const QString& TServerConfig::AnalyticsIdKey()
{
    static const QString s = QStringLiteral("AnalyticsId");
    return s;
}

const QString& TServerConfig::UpgraderKey()
{
    static const QString s = QStringLiteral("Upgrader");
    return s;
}

const QString& TServerConfig::SoftListKey()
{
    static const QString s = QStringLiteral("SoftList");
    return s;
}

const QString& TServerConfig::TimeoutKey()
{
    static const QString s = QStringLiteral("Timeout");
    return s;
}

const QString& TServerConfig::SecuritySection()
{
    static const QString s = QStringLiteral("Security");
    return s;
}

const QString& TServerConfig::CodeSignKeyKey()
{
    static const QString s = QStringLiteral("CodeSignKey");
    return s;
}

QString TServerConfig::Host(const QString& key)
{
    return readSetting(Section(), key);
}

QString TServerConfig::DataHost()
{
    return Host(DataHostKey());
}

QString TServerConfig::ApiHost()
{
    return Host(ApiHostKey());
}

QString TServerConfig::StaticHost()
{
    return Host(StaticHostKey());
}

QString TServerConfig::WebHost()
{
    return Host(WebHostKey());
}

QString TServerConfig::AnalyticsHost()
{
    return Host(AnalyticsHostKey());
}

// Host() is no more than a trimmed read from [Server], so it also serves for values that are not
// addresses, here and in the two getters below.
QString TServerConfig::AnalyticsId()
{
    return Host(AnalyticsIdKey());
}

QString TServerConfig::Upgrader()
{
    return Host(UpgraderKey());
}

QString TServerConfig::SoftList()
{
    return Host(SoftListKey());
}

int TServerConfig::TimeoutMs()
{
    bool ok = false;
    const int seconds = readSetting(Section(), TimeoutKey()).toInt(&ok);
    // The cap of one hour comes before the multiplication and keeps the result within int: "45"
    // gives 45000, "9000" gives 3600000, and "abc", "0" or "-5" give 30000.
    return (ok && seconds > 0 ? qMin(seconds, 3600) : DefaultTimeoutSeconds) * 1000;
}

QString TServerConfig::CodeSignKey()
{
    // Lies in a section of its own, so Host() cannot read it.
    return readSetting(SecuritySection(), CodeSignKeyKey());
}

QString TServerConfig::Url(const QString& host, const QString& path)
{
    // Without this test an empty host would give "/path", which no longer looks unset to a caller
    // that checks for empty.
    if (host.isEmpty()) {
        return QString();
    }
    QString base = host;
    // All slashes at the joint go before one is put back: "h//" and "/d/x" give "h/d/x", and an
    // empty path gives "h/".
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    QString tail = path;
    while (tail.startsWith(u'/')) {
        tail.remove(0, 1);
    }
    return base + u'/' + tail;
}

QString TServerConfig::NotConfiguredText(const QString& key)
{
    return QStringLiteral("没有设置服务器地址（lantu.ini 的 [%1] %2），此功能不可用。").arg(Section(), key);
}

void TServerConfig::ShowNotice(const QString& text)
{
    Prompter::TaskDialog dialog;
    dialog.icon = Prompter::Icon::Question;
    dialog.title = QStringLiteral("提示信息");
    dialog.text = text;
    // One own button and no OK button make a count of one, which the default taskDialog shows as a
    // plain box with OK. The answer is dropped, as there is nothing to choose.
    dialog.buttons = {QStringLiteral("关闭")};
    AppContext::current().prompter().taskDialog(dialog);
}

bool TServerConfig::CheckHost(const QString& key, bool userStarted)
{
    if (!Host(key).isEmpty()) {
        return true;
    }
    // With userStarted false the missing address shows only in the return value, so work that
    // nobody asked for opens no box.
    if (userStarted) {
        ShowNotice(NotConfiguredText(key));
    }
    return false;
}
