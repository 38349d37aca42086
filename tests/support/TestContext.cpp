#include "TestContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/builder/EngineStartup.h"

TestContext::TestContext()
{
    m_hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QDir().mkpath(configFolder());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    AppContext::Options options;
    options.programFolder = m_dir.path() + QStringLiteral("/home");
    options.prompter = &m_prompter;
    m_ctx = std::make_unique<AppContext>(options);
    // Code below the windows expects the engine's parts in any context.
    InstallEngineParts(*m_ctx);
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
    m_ctx.reset();
    if (m_hadConfigHome) {
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

QString TestContext::configFolder() const
{
    return m_dir.path() + QStringLiteral("/config");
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

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
