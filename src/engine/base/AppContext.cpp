#include "engine/base/AppContext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cstdlib>

#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/Prompter.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ShippedFiles.h"

namespace {

    AppContext* g_current = nullptr;

    QString xdgDataHome()
    {
        const QString env = qEnvironmentVariable("XDG_DATA_HOME");
        if (!env.isEmpty() && QDir::isAbsolutePath(env)) {
            return env;
        }
        return QDir::homePath() + QStringLiteral("/.local/share");
    }

} // namespace

AppContext::AppContext(const Options& options)
    : m_programFolder(QDir::cleanPath(QDir(options.programFolder).absolutePath()))
    , m_prompter(options.prompter)
    , m_silentProgress(std::make_unique<ProgressSink>())
    , m_betEntry(std::make_unique<BetEntryState>())
    , m_previous(g_current)
{
    Q_ASSERT(m_prompter);
    g_current = this;
    if (createProgramFolder() && createRunFolder()) {
        installShippedFiles();
    }
    m_mainIni = std::make_unique<TExtIniFile>(appFile(QStringLiteral("lantu.ini")));
    m_tempFiles = std::make_unique<TQmTempFileList>();
    m_lottery = std::make_unique<TLotteryState>();
}

AppContext::~AppContext()
{
    m_progress.reset();
    // A part going may still ask for the parts added before it, never for those after it. Plug-in
    // filters (a part of the engine) unload their libraries here, before the scratch copies go.
    for (size_t n = m_partCount.load(); n > 0; --n) {
        std::unique_ptr<ContextPart> part = std::move(m_parts[n - 1]);
        m_partCount.store(n - 1, std::memory_order_release);
        part.reset();
    }
    m_lottery.reset();
    m_mainIni.reset();
    m_tempFiles.reset();
    if (!m_runFolder.isEmpty()) {
        QDir(m_runFolder).removeRecursively();
    }
    g_current = m_previous;
}

AppContext& AppContext::current()
{
    if (!g_current) {
        qFatal("No application context: make one before using the program's state.");
    }
    return *g_current;
}

QString AppContext::resolveProgramFolder(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1StringView("--home") && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        if (a.startsWith(QLatin1StringView("--home="))) {
            return a.mid(7);
        }
    }
    const QString env = qEnvironmentVariable("LANTU_HOME");
    if (!env.isEmpty()) {
        return env;
    }
    return xdgDataHome() + QStringLiteral("/lantu");
}

bool AppContext::isValid() const
{
    return m_error.isEmpty();
}

QString AppContext::errorString() const
{
    return m_error;
}

const QString& AppContext::programFolder() const
{
    return m_programFolder;
}

const QString& AppContext::runFolder() const
{
    return m_runFolder;
}

QString AppContext::appFile(const QString& relativeName) const
{
    QString name = relativeName;
    name.replace(u'\\', u'/');
    while (name.startsWith(u'/')) {
        name.remove(0, 1);
    }
    return m_programFolder + u'/' + name;
}

QString AppContext::workFile(const QString& name) const
{
    if (name.startsWith(u'~') && !m_runFolder.isEmpty()) {
        return m_runFolder + u'/' + name;
    }
    return appFile(name);
}

Prompter& AppContext::prompter() const
{
    return *m_prompter;
}

TExtIniFile& AppContext::mainIni() const
{
    return *m_mainIni;
}

TQmTempFileList& AppContext::tempFiles() const
{
    return *m_tempFiles;
}

ProgressSink& AppContext::progress()
{
    if (!m_progress && m_progressFactory) {
        m_progress = m_progressFactory();
    }
    return m_progress ? *m_progress : *m_silentProgress;
}

bool AppContext::hasProgress() const
{
    return m_progress != nullptr;
}

void AppContext::releaseProgress()
{
    m_progress.reset();
}

void AppContext::setProgressFactory(ProgressFactory factory)
{
    m_progressFactory = std::move(factory);
}

TLotteryState& AppContext::lottery() const
{
    return *m_lottery;
}

BetEntryState& AppContext::betEntry() const
{
    return *m_betEntry;
}

void AppContext::addPartEntry(std::unique_ptr<ContextPart> part)
{
    const std::lock_guard lock(m_partsMutex);
    const size_t n = m_partCount.load(std::memory_order_relaxed);
    if (n >= MaxParts) {
        qFatal("AppContext: more parts than the table holds (%zu).", MaxParts);
    }
    m_parts[n] = std::move(part);
    m_partCount.store(n + 1, std::memory_order_release);
}

bool AppContext::createProgramFolder()
{
    if (!QDir().mkpath(m_programFolder)) {
        m_error = QStringLiteral("无法创建程序文件夹：%1").arg(m_programFolder);
        return false;
    }
    return true;
}

bool AppContext::createRunFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir() || !QFileInfo(base).isWritable()) {
        base = QDir::tempPath();
    }
    // mkdtemp creates the folder exclusively with mode 0700.
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/lantu-run-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        m_error = QStringLiteral("无法创建临时工作文件夹：%1").arg(base);
        return false;
    }
    m_runFolder = QFile::decodeName(pattern);
    return true;
}

// Brings the files the program ships into the program folder; a copy the user changed stays.
void AppContext::installShippedFiles()
{
    m_shippedFiles = ShippedFiles::installBuiltIn(m_programFolder);
}

TExtIniFile& MainIni()
{
    return AppContext::current().mainIni();
}

BetEntryState& BetEntry()
{
    return AppContext::current().betEntry();
}

TLotteryState& LotteryState()
{
    return AppContext::current().lottery();
}

TLotteryInfo& CurLotInfo()
{
    return AppContext::current().lottery().CurLotInfo;
}

const QString& LotConnectString()
{
    return AppContext::current().lottery().LotConnectString;
}
