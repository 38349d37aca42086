/*
 * Builds a program instance of its own for a test: init() fills the folders, redirects
 * XDG_CONFIG_HOME, creates the AppContext and installs its parts, and the constructors that take
 * layers then add their steps and run them. A folder written by snapshot() has the home and config
 * subfolders that init() copies back for CopyOf. The environment variable belongs to the whole
 * process, so contexts that overlap must be destroyed in the reverse order of their creation.
 */
#include "TestContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <vector>

#include "data/LotteryModule.h"
#include "engine/builder/EngineStartup.h"

#include <unistd.h>

namespace {

    std::vector<TestContext::PartInstaller>& partInstallers()
    {
        // A local static is built at its first use, so a static initializer in another source file
        // can register an installer whatever order the files are initialized in.
        static std::vector<TestContext::PartInstaller> installers;
        return installers;
    }

} // namespace

void TestContext::addPartInstaller(PartInstaller install)
{
    partInstallers().push_back(install);
}

namespace {

    enum class Locks
    {
        Copied,
        // The locks this process holds: after a crash they would name a process that is gone.
        LeftOut,
    };

    // A link with its own text: a relative one leads into the copy as the original led into its folder.
    bool copyLink(const QString& from, const QString& to)
    {
        char text[PATH_MAX];
        const ssize_t n = ::readlink(QFile::encodeName(from).constData(), text, sizeof text);
        // readlink adds no terminating null and cuts a long text without an error, so a result
        // that fills the buffer is refused as possibly cut.
        return n > 0 && size_t(n) < sizeof text &&
               ::symlink(QByteArray(text, n).constData(), QFile::encodeName(to).constData()) == 0;
    }

    // Files, links and hidden entries too: a copy of what is on the disk.
    bool copyTree(const QString& from, const QString& to, Locks locks)
    {
        if (!QDir().mkpath(to)) {
            return false;
        }
        const QFileInfoList entries =
            QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (locks == Locks::LeftOut && entry.fileName().endsWith(QStringLiteral(".lock"))) {
                continue;
            }
            const QString target = to + u'/' + entry.fileName();
            // isDir() follows links, so a link to a folder is excluded here; otherwise the
            // folder's contents would be copied in place of the link.
            if (entry.isDir() && !entry.isSymLink()) {
                if (!copyTree(entry.filePath(), target, locks)) {
                    return false;
                }
                continue;
            }
            // QFile::copy and symlink both refuse a target that exists.
            QFile::remove(target);
            const bool copied =
                entry.isSymLink() ? copyLink(entry.filePath(), target) : QFile::copy(entry.filePath(), target);
            if (!copied) {
                return false;
            }
        }
        return true;
    }

} // namespace

TestContext::TestContext()
    : m_root(m_dir.path())
{
    init(QString());
}

TestContext::TestContext(const CopyOf& from, std::initializer_list<StartupLayer> layers)
    : m_root(m_dir.path())
{
    init(from.folder);
    for (const StartupLayer add : layers) {
        add(m_startup);
    }
    m_startup.run(*m_ctx);
}

// This context's own temporary folder stays unused. init() saves the other context's configuration
// folder as the old XDG_CONFIG_HOME, and the destructor puts that back for the other one.
TestContext::TestContext(const SameFolderAs& as, std::initializer_list<StartupLayer> layers)
    : m_root(as.other.folder())
{
    init(QString());
    for (const StartupLayer add : layers) {
        add(m_startup);
    }
    m_startup.run(*m_ctx);
}

bool TestContext::snapshot(const QString& folder) const
{
    return copyTree(m_ctx->programFolder(), folder + QStringLiteral("/home"), Locks::LeftOut) &&
           copyTree(configFolder(), folder + QStringLiteral("/config"), Locks::LeftOut);
}

void TestContext::init(const QString& copyFrom)
{
    if (!copyFrom.isEmpty()) {
        copyTree(copyFrom + QStringLiteral("/home"), m_root + QStringLiteral("/home"), Locks::Copied);
        copyTree(copyFrom + QStringLiteral("/config"), configFolder(), Locks::Copied);
    }
    // qgetenv gives an empty array both for an unset variable and for an empty one, so the flag
    // tells the destructor whether to restore it or remove it.
    m_hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QDir().mkpath(configFolder());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    AppContext::Options options;
    options.programFolder = m_root + QStringLiteral("/home");
    options.prompter = &m_prompter;
    m_ctx = std::make_unique<AppContext>(options);
    // Code below the windows expects the engine's parts and the (closed) lottery data module in any
    // context, as the first start-up steps of the program install them.
    InstallEngineParts(*m_ctx);
    InstallLotteryModule(*m_ctx);
    for (const PartInstaller install : partInstallers()) {
        install(*m_ctx);
    }
}

TestContext::TestContext(std::initializer_list<StartupLayer> layers)
    : TestContext()
{
    for (const StartupLayer add : layers) {
        add(m_startup);
    }
    m_startup.run(*m_ctx);
}

TestContext::~TestContext()
{
    // The context goes while the variable still points at its folder; left to the members'
    // destruction, it would go after the old value is back.
    m_ctx.reset();
    if (m_hadConfigHome) {
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

QString TestContext::configFolder() const
{
    return m_root + QStringLiteral("/config");
}

QString TestContext::path(const QString& relative) const
{
    return m_ctx->appFile(relative);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
    }
}

// A file that cannot be opened reads like an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
