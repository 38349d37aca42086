#include "TestContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestContext::TestContext()
{
    AppContext::Options options;
    options.programFolder = m_dir.path() + QStringLiteral("/home");
    options.prompter = &m_prompter;
    m_ctx = std::make_unique<AppContext>(options);
}

TestContext::~TestContext() = default;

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
