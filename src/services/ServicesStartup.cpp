#include "services/ServicesStartup.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>

#include <memory>

#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "services/AppPath.h"
#include "services/CpDl.h"
#include "services/DataUpdate.h"
#include "services/FaultSignals.h"
#include "services/HttpClient.h"
#include "services/LogHost.h"
#include "services/LogInstance.h"
#include "services/QmDB.h"
#include "services/QuestionQueue.h"
#include "services/SimpleLog.h"

namespace {

    const QString ProductCode = QStringLiteral("lantu");

    // seedProblem: why the store seed could not be read, when it could not.
    bool openProgramStore(AppContext& ctx, QString* error, QString& seedProblem)
    {
        TAppPath& paths = AppPath();
        QString reason;
        const QString seed = paths.StoreSeed(&reason);
        if (seed.isEmpty()) {
            seedProblem = reason;
            if (error) {
                *error = QStringLiteral("无法打开程序设置 qm.cfg：%1").arg(reason);
            }
            return false;
        }
        TQmDB* store = ctx.part<TQmDB>();
        if (!store) {
            store = &ctx.addPart(std::make_unique<TQmDB>(ctx.programFolder(), seed, paths.QmFolder()));
        }
        if (!store->isOpen()) {
            if (error) {
                *error = QStringLiteral("无法打开程序设置 qm.cfg：%1").arg(store->errorString());
            }
            return false;
        }
        return store->InstallShippedPictures(error);
    }

    // The chosen proxy for every request of the program, except those to this machine.
    class TProxyFactory : public QNetworkProxyFactory
    {
    public:
        explicit TProxyFactory(const QNetworkProxy& proxy)
            : m_proxy(proxy)
        {
        }

        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
        {
            if (THttpClient::IsLoopbackHost(query.peerHostName())) {
                return {QNetworkProxy(QNetworkProxy::NoProxy)};
            }
            return {m_proxy};
        }

    private:
        QNetworkProxy m_proxy;
    };

    bool applyProxy(AppContext&, QString*)
    {
        const TProxySetting proxy = TCpDl::ProxyOfSettings();
        if (proxy.use) {
            QNetworkProxyFactory::setApplicationProxyFactory(
                new TProxyFactory(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, quint16(proxy.port))));
        } else {
            QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        }
        return true;
    }

} // namespace

void InstallServicesParts(AppContext& ctx)
{
    if (!ctx.part<TAppPath>()) {
        ctx.addPart(std::make_unique<TAppPath>(GetAppConfigDir()));
    }
    if (!ctx.part<TSimpleLog>()) {
        ctx.addPart(std::make_unique<TSimpleLog>());
    }
    if (!ctx.part<TDataUpdateState>()) {
        ctx.addPart(std::make_unique<TDataUpdateState>());
    }
    if (!ctx.part<TQuestionQueue>()) {
        ctx.addPart(std::make_unique<TQuestionQueue>());
    }
}

void AddServicesStartupSteps(TStartupRoutine& startup)
{
    startup.add(StartupStage::ProgramStore, QStringLiteral("services parts"), [](AppContext& ctx, QString*) {
        InstallServicesParts(ctx);
        return true;
    });
    // The seed's problem is said once: the data folder needs the seed too.
    auto seedProblem = std::make_shared<QString>();
    startup.add(
        StartupStage::ProgramStore, QStringLiteral("program store"), [seedProblem](AppContext& ctx, QString* error) {
            return openProgramStore(ctx, error, *seedProblem);
        });
    startup.add(StartupStage::AppPath, QStringLiteral("data folder"), [seedProblem](AppContext&, QString* error) {
        QString reason;
        if (InitAppPath(ProductCode, &reason)) {
            return true;
        }
        if (error) {
            *error = !seedProblem->isEmpty() && reason == *seedProblem
                         ? QStringLiteral("无法建立用户数据（原因同上），本次运行不保存用户设置和日志。")
                         : QStringLiteral("无法建立用户数据：%1\r\n本次运行不保存用户设置和日志。").arg(reason);
        }
        return false;
    });
    // A run the fault-signal handlers watch writes its fault report to the stack log of the data folder.
    startup.add(StartupStage::AppPath, QStringLiteral("fault reports"), [](AppContext&, QString*) {
        if (TFaultSignals::IsInstalled()) {
            if (const TLogInstance* log = GetSimpleLog().Find(QStringLiteral("stack"))) {
                TFaultSignals::SetReportLog(*log, LogHost());
            }
        }
        return true;
    });
    // A data update cut short by a crash or a kill is put back (or completed) before anything reads
    // the data or the plug-ins. What the player must know of it (a run folder moved aside) is shown
    // with the problems of the start, this once.
    startup.add(
        StartupStage::UpgradeDatabase, QStringLiteral("interrupted data update"), [](AppContext&, QString* error) {
            QString notice;
            if (!TDataUpdate::Recover(error, &notice)) {
                return false;
            }
            if (!notice.isEmpty() && error) {
                *error = notice;
            }
            return notice.isEmpty();
        });
    startup.add(StartupStage::Proxy, QStringLiteral("proxy"), applyProxy);
}
