// The main window's online services: the image ad in the tool bar, the start-up report and the usage
// tag of the creation step, the addresses, the ticker and the release checks of the show step, the
// steps of the start-up timer that call them, and the list of the maker's other programs. Each does
// nothing while its server is not configured.

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>

#include <memory>

#include "engine/base/AppInfo.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/Startup.h"
#include "services/AdImageList.h"
#include "services/AdTextList.h"
#include "services/AppPath.h"
#include "services/AutoUpgrader.h"
#include "services/BuildInfo.h"
#include "services/DownSoftInfo.h"
#include "services/GTag.h"
#include "services/HttpDownloader.h"
#include "services/QmUpdater.h"
#include "services/UpdateSince.h"
#include "ui/services/AdImage.h"
#include "ui/services/AdTextLink.h"
#include "ui/services/DownLoadForm.h"
#include "ui/services/QmSoftForm.h"
#include "ui/shell/MainBaseForm.h"

namespace {

    // The usage tag, the ticker and the updater all identify the program by this code; the server
    // paths in showServices spell the name out separately, so a change here does not reach them.
    const QString ProductCode = QStringLiteral("lantu");

} // namespace

// The service objects the window owns; they go with the window, the usage tag sending its end event.
class TMainServices : public QObject
{
public:
    explicit TMainServices(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("mainServices"));
        // Being a child of this object, the upgrader is deleted by Qt with it, so the plain
        // pointer needs no delete and stays valid as long as the services exist.
        autoUpgrader = new TAutoUpgrader(this);
    }
    ~TMainServices() override
    {
        // The end event leaves before the window is gone.
        gtag.reset();
    }

    // The ad belongs to its panel and the ticker to the window, so either may be deleted before
    // this object; a QPointer then turns null instead of dangling.
    QPointer<TAdImage> adImage;
    QPointer<TAdTextLink> ticker;
    TAutoUpgrader* autoUpgrader = nullptr;
    // These three start out null and are made by the "start-up report" and "usage tag" steps and
    // by showServices. Code that uses them has to allow for a step that did not run or ended
    // early.
    std::unique_ptr<TDownSoftInfo> softInfo;
    std::unique_ptr<TGTag> gtag;
    std::unique_ptr<TQmUpdater> updater;
    // Set only while AskDataUpdate triggers the issue-data command, and handed to the free
    // AskDataUpdate function on each request.
    bool dataDownloading = false;
};

// Creates the object on first use and returns the same one afterwards. The window is its parent,
// so nothing else has to delete it.
TMainServices& TfrmMainBase::services()
{
    if (!m_services) {
        m_services = new TMainServices(this);
    }
    return *m_services;
}

void TfrmMainBase::NqmsoftClick()
{
    TfmqmSoft::Execute(this);
}

void TfrmMainBase::addServiceSteps(TStartupRoutine& startup)
{
    // The steps below run later and use m_services without a null check, so the object has to
    // exist before they are added.
    services();
    InstallDownLoadForm(AppContext::current());
    startup.add(StartupStage::ImageAd, QStringLiteral("image ad"), [this](AppContext&, QString*) {
        auto* panel = findChild<QFrame*>(QStringLiteral("pnlads"));
        // A window without the panel, or a second run of the step, adds nothing. The ad has no
        // address yet: showServices supplies it, and ActivateImageAd switches the ad on.
        if (panel && !m_services->adImage) {
            auto* layout = new QHBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
            m_services->adImage = new TAdImage(panel);
            layout->addWidget(m_services->adImage);
        }
        return true;
    });
    startup.add(StartupStage::StartupReport, QStringLiteral("start-up report"), [this](AppContext&, QString*) {
        m_services->softInfo = std::make_unique<TDownSoftInfo>(TDownSoftInfo::StartupPath());
        return true;
    });
    startup.add(StartupStage::UsageTag, QStringLiteral("usage tag"), [this](AppContext&, QString*) {
        const QString endpoint = TServerConfig::AnalyticsHost();
        const QString trackingId = TServerConfig::AnalyticsId();
        // Both values are needed. If either is empty the step still counts as done, so a missing
        // configuration does not show up as a failed step, and gtag stays null.
        if (endpoint.isEmpty() || trackingId.isEmpty()) {
            return true;
        }
        TGTagValues values;
        values.trackingId = trackingId;
        values.clientId = GetClientID();
        values.userId = UserID();
        values.product = ProductCode;
        // Qt returns null when no screen is connected; the size then keeps its default.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            values.screen = screen->size();
        }
        m_services->gtag = std::make_unique<TGTag>(values, endpoint);
        return true;
    });
}

void TfrmMainBase::showServices()
{
    TMainServices& s = services();
    const QString dataHost = TServerConfig::DataHost();
    // Null when the image ad step has not run or found no panel.
    if (s.adImage) {
        s.adImage->SetAdHostUrl(TServerConfig::Url(dataHost, TAdImageList::ListPath()));
    }
    s.autoUpgrader->SetInfoFile(TServerConfig::Url(dataHost, QStringLiteral("inf/lantu.txt")));
    QList<TAutoUpgrader::FileEntry> files;
    // Without a data host the list stays empty, but it is still passed on, so entries from an
    // earlier call do not linger.
    if (!dataHost.isEmpty()) {
        // The download is paired with the path of the running program, so a renamed or moved
        // executable is still matched with itself.
        files.append({TServerConfig::Url(dataHost, QStringLiteral("download/exe/lantu.exe")),
                      QCoreApplication::applicationFilePath()});
    }
    s.autoUpgrader->SetFileList(files);
    s.autoUpgrader->SetVersionDate(BuildDate());
    StartMessageTicker();
    // Each call starts with a new updater. Date, code and version are filled in before Check,
    // which is the call that uses them.
    s.updater = std::make_unique<TQmUpdater>();
    s.updater->SetVersionDate(BuildDate());
    s.updater->SetApp(ProductCode);
    s.updater->SetVer(AppInfo::versionText());
    s.updater->Check();
}

void TfrmMainBase::StartMessageTicker()
{
    TMainServices& s = services();
    // Panel and code are set once, when the ticker is made; address and activation are repeated on
    // each call, so calling this again restarts the same ticker rather than adding a second one.
    if (!s.ticker) {
        s.ticker = new TAdTextLink(this);
        s.ticker->SetPanel(rzpnlmsg);
        s.ticker->SetApp(ProductCode);
    }
    s.ticker->SetAdHostUrl(TAdTextList::HostUrl(TServerConfig::ApiHost()));
    s.ticker->SetActive(true);
}

void TfrmMainBase::ActivateImageAd()
{
    // Looks at m_services directly, since services() would create the whole object just to find
    // that there is no ad.
    if (m_services && m_services->adImage) {
        m_services->adImage->SetActive(true);
    }
}

void TfrmMainBase::CheckDataUpdate()
{
    // The callback may be called when the window is already gone; the guarded pointer is then null
    // and the question is dropped.
    QPointer<TfrmMainBase> self(this);
    CheckUpdateSince([self] {
        if (self) {
            self->AskDataUpdate();
        }
    });
}

void TfrmMainBase::AskDataUpdate()
{
    // The leading :: in the call below is needed: without it the name would resolve to this
    // method, not to the free function.
    TMainServices& s = services();
    ::AskDataUpdate(s.dataDownloading, [this, &s] {
        // The window's own issue-data command.
        if (auto* download = findChild<QAction*>(QStringLiteral("actDataDownloadIssue"))) {
            // trigger() runs directly connected handlers before it returns, so the flag is up for
            // the time they take and down again afterwards.
            s.dataDownloading = true;
            download->trigger();
            s.dataDownloading = false;
        }
    });
}

void TfrmMainBase::CheckSoftUpdate(bool silent)
{
    services().autoUpgrader->CheckUpdate(silent, [](const QString& address, const QString& file) {
        // The upgrader says what went wrong itself, naming the cause.
        TDownloadResult result;
        // The outcome comes back through result, which the upgrader receives as the return value
        // of this callback.
        TfrmDownLoad::DownloadFile(address, file, true, false, &result);
        return result;
    });
}
