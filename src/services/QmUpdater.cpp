#include "services/QmUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>

#include "engine/base/AppContext.h"
#include "engine/base/Prompter.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ServerConfig.h"
#include "services/AsyncCall.h"
#include "services/CodeSignature.h"
#include "services/DBIniFile.h"
#include "services/EnsureDownloaded.h"
#include "services/QmDown.h"
#include "services/QmUtils.h"
#include "services/QuestionQueue.h"

namespace {

    const QString AppMember = QStringLiteral("app");
    const QString ExeMember = QStringLiteral("exe");
    const QString VerMember = QStringLiteral("ver");

    QString runningProgram()
    {
        return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    }

    void makeRunnable(const QString& file)
    {
        QFile::setPermissions(file,
                              QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ReadOwner |
                                  QFileDevice::ExeUser | QFileDevice::ReadUser);
    }

} // namespace

// Everything one check needs, copied on the main thread, so the updater may go while it runs.
struct TQmUpdater::Job
{
    QString app;
    QString ver;
    QString buildDate;
    QString apiHost;
    QString staticHost;
    QString upgraderName;
    QString folder;
    QString key;
    QJsonObject config;
    NotifyUpdaterEvent confirm;
    Runner runner;
    std::shared_ptr<std::atomic<bool>> checking;
    // A newer release exists and the upgrade program passed its check.
    bool ask = false;

    QString upgrader() const
    {
        return QDir(folder).filePath(upgraderName);
    }
    QString signature() const
    {
        return TCodeSignature::SignatureFileOf(upgrader());
    }
    TCodeSignature::Result check() const
    {
        return TCodeSignature::VerifyFile(upgrader(), signature(), key);
    }
    // A program that fails its check is of no use and would stand in for the right one at every
    // later check: it goes, so that the next check fetches it again.
    void discard(const QString& why) const
    {
        QFile::remove(upgrader());
        QFile::remove(signature());
        LogError(QStringLiteral("升级程序 %1 没有通过签名校验，已删除，下次检查时重新下载：%2")
                     .arg(QDir::toNativeSeparators(upgrader()), why));
    }
    void setApp(const QString& value)
    {
        config.insert(AppMember, value);
        config.insert(ExeMember, runningProgram());
    }

    // The upgrade program and its signature in the program folder, passing the check: fetched when
    // either is missing or they fail it. A reply that is no 2xx with a body never replaces either file.
    bool ensureUpgrader() const
    {
        if (QFileInfo(upgrader()).isFile() && QFileInfo(signature()).isFile()) {
            const TCodeSignature::Result kept = check();
            if (kept.ok) {
                return true;
            }
            discard(kept.error);
        }
        if (staticHost.isEmpty()) {
            return false;
        }
        const QString address = TServerConfig::Url(staticHost, QStringLiteral("d/") + upgraderName);
        if (!TqmDownFile().Download(address, upgrader()) ||
            !TqmDownFile().Download(SignatureAddressOf(address), signature())) {
            return false;
        }
        makeRunnable(upgrader());
        const TCodeSignature::Result fetched = check();
        if (!fetched.ok) {
            discard(fetched.error);
            return false;
        }
        return true;
    }

    std::optional<QJsonObject> fetchRelease(const QString& name) const
    {
        const QString address = TServerConfig::Url(
            apiHost, QStringLiteral("cfg/updater.") + QString::fromLatin1(QUrl::toPercentEncoding(name)));
        const QJsonDocument doc = QJsonDocument::fromJson(GetWebString(address).toUtf8());
        if (!doc.isObject()) {
            return std::nullopt;
        }
        return doc.object();
    }

    void saveConfig() const
    {
        QSaveFile file(QDir(folder).filePath(TQmUpdater::ConfigFileName()));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(TQmUpdater::ConfigText(config));
            file.commit();
        }
    }

    // On the background call; every failure ends the check without a word.
    void run()
    {
        if (!ensureUpgrader()) {
            return;
        }
        const QString base = app;
        setApp(base + u'.' + ver);
        std::optional<QJsonObject> release = fetchRelease(base + u'.' + ver);
        if (!release) {
            setApp(base);
            release = fetchRelease(base);
        }
        if (!release) {
            return;
        }
        saveConfig();
        ask = TQmUpdater::IsNewer(release->value(QStringLiteral("time")).toString(), buildDate);
    }

    // On the main thread, once no other box is open.
    void runUpgrader() const
    {
        if (!ask || !confirm || !confirm() || !runner) {
            return;
        }
        // Checked and started from one private copy: the file in the program folder may change
        // while the question is open, or between a check and the start.
        const QString copy = privateCopy();
        if (copy.isEmpty()) {
            return;
        }
        const TCodeSignature::Result copied = TCodeSignature::VerifyFile(copy, signature(), key);
        if (!copied.ok) {
            QFile::remove(copy);
            discard(copied.error);
            return;
        }
        runner(copy, {QStringLiteral("auto")}, folder);
    }

    // A copy of the upgrade program in the run's private folder, runnable by its owner only; empty
    // when it could not be made.
    QString privateCopy() const
    {
        const QString copy = GetTempFile(upgraderName);
        QFile source(upgrader());
        QFile target(copy);
        if (copy.isEmpty() || !source.open(QIODevice::ReadOnly) ||
            !target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            target.write(source.readAll()) != source.size() || !target.flush()) {
            return QString();
        }
        target.close();
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return copy;
    }
};

const QString& TQmUpdater::ConfigFileName()
{
    static const QString s = QStringLiteral("upgrader.cfg");
    return s;
}

TQmUpdater::TQmUpdater()
    : m_onNewUpdate(ConfirmUpgrade)
    , m_runner([](const QString& file, const QStringList& arguments, const QString& folder) {
        return RunExe(file, arguments, false, folder);
    })
    , m_checking(std::make_shared<std::atomic<bool>>(false))
{
}

TQmUpdater::~TQmUpdater() = default;

void TQmUpdater::SetVersionDate(const QString& date)
{
    m_versionDate = date;
}

const QString& TQmUpdater::VersionDate() const
{
    return m_versionDate;
}

void TQmUpdater::SetApp(const QString& app)
{
    m_app = app;
    m_config.insert(AppMember, app);
    m_config.insert(ExeMember, runningProgram());
}

const QString& TQmUpdater::App() const
{
    return m_app;
}

void TQmUpdater::SetVer(const QString& ver)
{
    m_ver = ver;
    m_config.insert(VerMember, ver);
}

const QString& TQmUpdater::Ver() const
{
    return m_ver;
}

const QJsonObject& TQmUpdater::Config() const
{
    return m_config;
}

void TQmUpdater::SetOnNewUpdate(NotifyUpdaterEvent event)
{
    m_onNewUpdate = std::move(event);
}

void TQmUpdater::SetRunner(Runner runner)
{
    m_runner = std::move(runner);
}

bool TQmUpdater::IsChecking() const
{
    return m_checking->load();
}

bool TQmUpdater::Check()
{
    const QString name = TServerConfig::Upgrader();
    const QString apiHost = TServerConfig::ApiHost();
    if (!IsPlainFileName(name) || apiHost.isEmpty() || m_checking->load()) {
        return false;
    }
    auto job = std::make_shared<Job>();
    job->app = m_app;
    job->ver = m_ver;
    job->buildDate = m_versionDate;
    job->apiHost = apiHost;
    job->staticHost = TServerConfig::StaticHost();
    job->upgraderName = name;
    job->folder = AppContext::current().programFolder();
    job->key = TServerConfig::CodeSignKey();
    job->config = m_config;
    job->confirm = m_onNewUpdate;
    job->runner = m_runner;
    job->checking = m_checking;
    m_checking->store(true);
    TAsyncCall* call = TAsyncCall::Create(
        [job](const QString&) {
            job->run();
            if (!job->ask) {
                job->checking->store(false);
            }
        },
        [job](TAsyncCall&) {
            // Never over another box: the other release check's question, a tip, or a window the
            // player is working in.
            TQuestionQueue::AskWhenFree([job] {
                job->runUpgrader();
                job->checking->store(false);
            });
        },
        QString());
    if (!call) {
        m_checking->store(false);
        return false;
    }
    return true;
}

std::optional<QDate> TQmUpdater::CnStrToDate(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

bool TQmUpdater::IsNewer(const QString& date, const QString& buildDate)
{
    const std::optional<QDate> release = CnStrToDate(date);
    const std::optional<QDate> build = CnStrToDate(buildDate);
    return release && build && *release > *build;
}

QByteArray TQmUpdater::ConfigText(const QJsonObject& config)
{
    return JsonAsciiText(config).toLatin1() + "\r\n";
}

bool ConfirmUpgrade()
{
    Prompter::TaskDialog dialog;
    dialog.icon = Prompter::Icon::Question;
    dialog.title = QStringLiteral("升级提示");
    dialog.text = QStringLiteral("已有新版软件发布，是否现在升级？");
    dialog.buttons = {QStringLiteral("升级"), QStringLiteral("稍候提醒")};
    return AppContext::current().prompter().taskDialog(dialog).button == Prompter::TaskFirstButton;
}
