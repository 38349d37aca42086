#include "services/ErrorLogRouter.h"

#include <QString>

#include <cstring>
#include <mutex>

#include "services/SimpleLog.h"

namespace {

    // Recursive: writing the log may warn on the same thread.
    std::recursive_mutex g_lock;
    TErrorLogRouter* g_router = nullptr;
    QtMessageHandler g_previous = nullptr;
    TSimpleLog* g_log = nullptr;
    // A warning raised while the log is written must not be written to it again.
    thread_local bool t_writing = false;

} // namespace

TErrorLogRouter::TErrorLogRouter(TSimpleLog& log)
    : m_log(log)
{
    std::lock_guard guard(g_lock);
    g_router = this;
    g_log = &m_log;
    m_previous = qInstallMessageHandler(&TErrorLogRouter::handler);
    g_previous = m_previous;
}

TErrorLogRouter::~TErrorLogRouter()
{
    std::lock_guard guard(g_lock);
    if (g_router == this) {
        qInstallMessageHandler(m_previous);
        g_router = nullptr;
        g_log = nullptr;
        g_previous = nullptr;
    }
}

QString TErrorLogRouter::LineOf(QtMsgType type, const char* category, const QString& message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) {
        return QString();
    }
    if (category && std::strncmp(category, "qt.", 3) == 0) {
        return QString();
    }
    if (category && *category && std::strcmp(category, "default") != 0) {
        return QString::fromUtf8(category) + QStringLiteral(": ") + message;
    }
    return message;
}

void TErrorLogRouter::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard guard(g_lock);
        previous = g_previous;
        const QString line = LineOf(type, context.category, message);
        if (g_log && !t_writing && !line.isEmpty()) {
            t_writing = true;
            g_log->Write(QStringLiteral("error"),
                         line,
                         type == QtWarningMsg ? TSimpleLog::LevelWarning : TSimpleLog::LevelError);
            t_writing = false;
        }
    }
    if (previous) {
        previous(type, context, message);
    }
}
