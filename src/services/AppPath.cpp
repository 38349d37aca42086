/*
 * Settles where per-user data lives, opens the user store and finds the user id and client id,
 * with free functions in front of the TAppPath of the current context. InitAppPath has to succeed
 * before the settings can be used: it calls Init and, the first time, adds the picture store, the
 * logs and the error router. Init publishes folder, store and INI object together and then reads
 * the user id, which falls back on the client id. m_lock guards the fields behind the getters,
 * m_clientLock the longer work on the client id. ClientID takes m_lock inside m_clientLock through
 * StoreSeed, so nesting them the other way round could deadlock.
 */
#include "services/AppPath.h"

#include <QDir>
#include <QUuid>

#include "engine/base/QmId.h"
#include "engine/base/QmTempFile.h"
#include "services/DBIniFile.h"
#include "services/DbIni.h"
#include "services/ErrorLogRouter.h"
#include "services/LockFile.h"
#include "services/QmDB.h"
#include "services/QmHash.h"
#include "services/QmRegistry.h"
#include "services/SimpleLog.h"

namespace {

    const QString RegClientKey = QStringLiteral("SOFTWARE\\Qm\\sys");
    const QString RegClientValue = QStringLiteral("qm");

    QString newGuidText()
    {
        return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    }

} // namespace

QString GetAppConfigDir()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env)) {
        return QDir::cleanPath(env);
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

// Each member is built from the one before it, and C++ initializes them in the order of their
// declaration, so the three fields must keep their order in the class.
TAppPath::TAppPath(const QString& configDir)
    : m_configDir(QDir::cleanPath(QDir(configDir).absolutePath()))
    , m_qmFolder(m_configDir + QStringLiteral("/qm/"))
    , m_registry(std::make_unique<TQmRegistry>(m_qmFolder))
{
}

TAppPath::~TAppPath()
{
    // The INI object goes before its store.
    m_dialogIni = nullptr;
    m_userIni.reset();
    m_userStore.reset();
}

const QString& TAppPath::ConfigDir() const
{
    return m_configDir;
}

const QString& TAppPath::QmFolder() const
{
    return m_qmFolder;
}

TQmRegistry& TAppPath::Registry()
{
    return *m_registry;
}

QString TAppPath::StoreSeed(QString* error)
{
    std::lock_guard guard(m_lock);
    // Only a success is remembered: after a failure m_seed stays empty and the next call tries
    // again. The lock is held across the registry call, so two threads cannot both ask for a first
    // seed.
    if (m_seed.isEmpty()) {
        m_seed = m_registry->StoreSeed(error);
    }
    return m_seed;
}

bool TAppPath::Init(const QString& product, QString* error)
{
    {
        // The lock ends with this block because StoreSeed below takes the same non-recursive
        // mutex.
        std::lock_guard guard(m_lock);
        if (!m_product.isEmpty()) {
            if (m_product != product && error) {
                *error = QStringLiteral("数据文件夹已设为 %1").arg(m_dataFolder);
            }
            // The product is fixed once set: the same one again succeeds without work, another one
            // fails.
            return m_product == product;
        }
    }
    const QString folder = m_qmFolder + product + u'/';
    // The product becomes a folder name, so separators and a leading dot are refused before
    // anything is created; "../x" would otherwise lead out of the maker's folder.
    if (product.isEmpty() || product.contains(u'/') || product.contains(u'\\') || product.startsWith(u'.')) {
        if (error) {
            *error = QStringLiteral("无效的产品代码：%1").arg(product);
        }
        return false;
    }
    if (!QDir().mkpath(folder)) {
        if (error) {
            *error = QStringLiteral("无法创建数据文件夹：%1").arg(folder);
        }
        return false;
    }
    const QString seed = StoreSeed(error);
    if (seed.isEmpty()) {
        return false;
    }
    // Store and INI object stay local until both exist, so a failure up to here leaves the object
    // uninitialized and Init can be called again.
    auto store = std::make_unique<TDbIni>(folder + QStringLiteral("user"), seed, m_qmFolder);
    if (!store->isOpen()) {
        if (error) {
            *error = QStringLiteral("无法打开用户设置：%1").arg(store->errorString());
        }
        return false;
    }
    auto ini = store->GetIniFile(QStringLiteral("user"));
    {
        std::lock_guard guard(m_lock);
        m_product = product;
        m_dataFolder = folder;
        m_userStore = std::move(store);
        m_userIni = std::move(ini);
    }
    // Called after the lock is released, since ReadUserID takes m_lock itself.
    ReadUserID();
    return true;
}

bool TAppPath::IsInitialized() const
{
    std::lock_guard guard(m_lock);
    return !m_product.isEmpty();
}

QString TAppPath::DataFolder() const
{
    std::lock_guard guard(m_lock);
    return m_dataFolder;
}

TDBIniFile* TAppPath::UserIni() const
{
    std::lock_guard guard(m_lock);
    return m_userIni.get();
}

TDbIni* TAppPath::UserStore() const
{
    std::lock_guard guard(m_lock);
    return m_userStore.get();
}

void TAppPath::ReadUserID()
{
    TDBIniFile* ini = UserIni();
    const QString section = QStringLiteral("sys");
    const QString key = QStringLiteral("id");
    QString id = ini ? ini->ReadString(section, key, QString()) : QString();
    if (id.isEmpty()) {
        // A client id taken here stays out of the user settings.
        id = ClientID();
    }
    if (id.isEmpty()) {
        // Reached only when ClientID gave nothing. The new id is saved, so the next run finds it
        // in the first step; without an INI object it lasts for this run only.
        id = Sha1(QUuid::createUuid().toString(QUuid::WithBraces));
        if (ini) {
            ini->WriteString(section, key, id);
        }
    }
    // Locked only for the assignment, because UserIni and ClientID above take m_lock on their own.
    std::lock_guard guard(m_lock);
    m_userId = id;
}

QString TAppPath::UserID() const
{
    std::lock_guard guard(m_lock);
    return m_userId;
}

QString TAppPath::ClientID()
{
    // Held to the end, so threads of this program make one id between them; the named lock below
    // does the same between programs. Each failure returns before m_clientId is set, so a later
    // call tries again.
    std::lock_guard guard(m_clientLock);
    if (!m_clientId.isEmpty()) {
        return m_clientId;
    }
    // The maker's programs share the store: the first of them to need an id makes it, the others wait.
    const auto pidLock = CreateMutexOrWait(QStringLiteral("pid"), m_qmFolder);
    if (!pidLock) {
        return QString();
    }
    const QString seed = StoreSeed();
    if (seed.isEmpty()) {
        return QString();
    }
    // Declared after pidLock and therefore destroyed before it: the store is closed before another
    // program gets its turn.
    TDbIni store(m_qmFolder + QStringLiteral("qm.user"), seed, m_qmFolder);
    if (!store.isOpen()) {
        return QString();
    }
    const auto ini = store.GetIniFile(QStringLiteral("qmprt"));
    const QString section = QStringLiteral("sys");
    const QString key = QStringLiteral("ClientID");
    QString id = ini->ReadString(section, key, QString());
    if (id.isEmpty()) {
        // Taken from the registry, the id is not copied into the shared store.
        id = RegClientID();
    }
    if (id.isEmpty()) {
        id = newGuidText();
        // An id that could not be written is dropped, because another program would not find it in
        // the store and would end up with a different one.
        if (!ini->WriteString(section, key, id)) {
            return QString();
        }
    }
    m_clientId = id;
    return m_clientId;
}

QString TAppPath::RegClientID()
{
    // newGuidText is passed uncalled, which leaves it to ReadOrCreate whether an id is made.
    return m_registry->ReadOrCreate(RegClientKey, RegClientValue, newGuidText);
}

void TAppPath::SetDialogIni(TDBIniFile* ini)
{
    std::lock_guard guard(m_lock);
    m_dialogIni = ini;
}

TDBIniFile* TAppPath::DialogIni() const
{
    std::lock_guard guard(m_lock);
    return m_dialogIni;
}

std::atomic<bool>& TAppPath::DataChangePoll()
{
    // Handed out by reference so that all threads share one flag; being atomic, it needs no lock.
    return m_dataChangePoll;
}

TAppPath& AppPath()
{
    auto* paths = AppContext::current().part<TAppPath>();
    if (!paths) {
        // qFatal ends the program, so the dereference below never meets a null pointer.
        qFatal(
            "AppPath: no data folder in the context; the services' start-up step installs it (InstallServicesParts).");
    }
    return *paths;
}

bool InitAppPath(const QString& product, QString* error)
{
    TAppPath& paths = AppPath();
    // Has to be read before Init, which makes IsInitialized true; otherwise the steps below would
    // never run.
    const bool first = !paths.IsInitialized();
    if (!paths.Init(product, error)) {
        return false;
    }
    if (!first) {
        return true;
    }
    AppContext& ctx = AppContext::current();
    if (!ctx.part<TQmDB>()) {
        // The program store holds only the pictures the program ships: without it they are missing.
        ctx.addPart(std::make_unique<TQmDB>(ctx.programFolder(), paths.StoreSeed(), paths.QmFolder()));
    }
    RegisterStandardLogs(paths.DataFolder());
    // A borrowed pointer: the INI object stays owned by TAppPath, whose destructor clears this
    // pointer first.
    paths.SetDialogIni(paths.UserIni());
    if (!ctx.part<TErrorLogRouter>()) {
        ctx.addPart(std::make_unique<TErrorLogRouter>(GetSimpleLog()));
    }
    return true;
}

QString GetAppPathFile(const QString& name)
{
    return AppPath().DataFolder() + name;
}

QString GetAppPathTempFile(const QString& name)
{
    // The new id keeps two calls with the same name from sharing a file.
    const QString file = AppPath().DataFolder() + u'~' + GenId() + u'_' + name;
    AppContext::current().tempFiles().Add(file);
    return file;
}

void readUserID()
{
    AppPath().ReadUserID();
}

QString UserID()
{
    return AppPath().UserID();
}

QString GetClientID()
{
    return AppPath().ClientID();
}

QString GetRegClientID()
{
    return AppPath().RegClientID();
}

TDBIniFile* UserIni()
{
    return AppPath().UserIni();
}
