#include "services/ServicesStartup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>

#include "LockHolder.h"
#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "services/AppPath.h"
#include "services/DBIniFile.h"
#include "services/QmDB.h"
#include "services/SimpleLog.h"

#include <gtest/gtest.h>

namespace {

    const QString Image = QStringLiteral("image");

    QNetworkProxy proxyFor(const QString& url)
    {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(url)));
        return proxies.isEmpty() ? QNetworkProxy() : proxies.constFirst();
    }

} // namespace

// A first start leaves the program store with the shipped pictures, the data folder with the user
// store, and the three logs registered there.
TEST(ServicesStartup, AFirstStartMakesTheStoresAndRegistersTheLogs)
{
    TestContext t{AddServicesStartupSteps};
    ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();

    ASSERT_NE(QmDB(), nullptr);
    ASSERT_TRUE(QmDB()->isOpen());
    for (const QString& name : TQmDB::ShippedPictureNames()) {
        SCOPED_TRACE(name.toStdString());
        const auto bytes = TryLoadPicture(QmDB()->GetSysIni(), Image, name);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->startsWith("\xff\xd8"));
    }

    const QString data = t.configFolder() + QStringLiteral("/qm/lantu/");
    EXPECT_EQ(AppPath().DataFolder(), data);
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("user.v1")));
    ASSERT_NE(UserIni(), nullptr);
    for (const char* name : {"info", "stack", "error"}) {
        const TLogInstance* log = GetSimpleLog().Find(QString::fromLatin1(name));
        ASSERT_NE(log, nullptr) << name;
        EXPECT_EQ(log->FileName(), data + QString::fromLatin1(name) + QStringLiteral(".log"));
    }
}

TEST(ServicesStartup, PicturesInTheStoreAreNotReplaced)
{
    TestContext t;
    TStartupRoutine first;
    AddServicesStartupSteps(first);
    ASSERT_TRUE(first.run(t.ctx(), StartupStage::ProgramStore));
    // Another picture stands in for one the user's store already holds.
    QFile other(QStringLiteral(":/pictures/italy.jpg"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    const QByteArray tiny = other.readAll();
    ASSERT_TRUE(SavePictureStream(QmDB()->GetSysIni(), Image, QStringLiteral("spain.jpg"), tiny));

    EXPECT_TRUE(QmDB()->InstallShippedPictures());
    EXPECT_EQ(TryLoadPicture(QmDB()->GetSysIni(), Image, QStringLiteral("spain.jpg")), tiny);
}

// A settings registry that another program holds: the start waits for it once, goes on without the
// stores, and names the file once, with its holder.
TEST(ServicesStartup, ARegistryAnotherProgramHoldsIsNamedOnce)
{
    TestContext t;
    ASSERT_TRUE(QDir().mkpath(t.configFolder() + QStringLiteral("/qm")));
    const QString lock = t.configFolder() + QStringLiteral("/qm/QM_DB_registry.ini");
    LockHolder holder(lock);
    ASSERT_TRUE(holder.holding());
    TStartupRoutine startup;
    AddServicesStartupSteps(startup);
    EXPECT_FALSE(startup.run(t.ctx()));
    const QString said = startup.problems().join(u'\n');
    EXPECT_EQ(said.count(lock), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("进程号 %1").arg(holder.pid()))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("无法建立用户数据（原因同上）"))) << said.toStdString();
    EXPECT_EQ(UserIni(), nullptr);
}

// The proxy of the settings serves every request of the program but those to this machine.
TEST(ServicesStartup, TheChosenProxyServesTheProgramsRequests)
{
    TestContext t;
    MainIni().WriteBool(QStringLiteral("SYSTEM"), QStringLiteral("rdbUseProxy"), true);
    MainIni().WriteString(QStringLiteral("SYSTEM"), QStringLiteral("edtProxyIP"), QStringLiteral("proxy.example"));
    MainIni().WriteString(QStringLiteral("SYSTEM"), QStringLiteral("edtProxyPort"), QStringLiteral("3128"));
    TStartupRoutine startup;
    AddServicesStartupSteps(startup);
    ASSERT_TRUE(startup.run(t.ctx()));

    const QNetworkProxy remote = proxyFor(QStringLiteral("http://data.example/x"));
    EXPECT_EQ(remote.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(remote.hostName(), QStringLiteral("proxy.example"));
    EXPECT_EQ(remote.port(), 3128);
    EXPECT_EQ(proxyFor(QStringLiteral("http://127.0.0.1:8080/x")).type(), QNetworkProxy::NoProxy);
    EXPECT_EQ(proxyFor(QStringLiteral("http://localhost/x")).type(), QNetworkProxy::NoProxy);

    MainIni().WriteBool(QStringLiteral("SYSTEM"), QStringLiteral("rdbUseProxy"), false);
    MainIni().WriteBool(QStringLiteral("SYSTEM"), QStringLiteral("rdbUseSysProxy"), false);
    TStartupRoutine again;
    AddServicesStartupSteps(again);
    ASSERT_TRUE(again.run(t.ctx()));
    EXPECT_EQ(proxyFor(QStringLiteral("http://data.example/x")).type(), QNetworkProxy::NoProxy);
}
