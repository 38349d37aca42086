#include "services/ErrorLogRouter.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "services/SimpleLog.h"

namespace {

    // Recursive: writing the log may warn on the same thread.
    std::recursive_mutex g_lock;
    // Routers in the order they were made; the newest one writes. Several exist only while contexts
    // are nested (tests).
    std::vector<TErrorLogRouter*> g_routers;
    QtMessageHandler g_original = nullptr;
    // A warning raised while the log is written must not be written to it again.
    thread_local bool t_writing = false;

} // namespace

TErrorLogRouter::TErrorLogRouter(TSimpleLog& log)
    : m_log(log)
{
    std::lock_guard guard(g_lock);
    if (g_routers.empty()) {
        g_original = qInstallMessageHandler(&TErrorLogRouter::handler);
    }
    g_routers.push_back(this);
}

TErrorLogRouter::~TErrorLogRouter()
{
    std::lock_guard guard(g_lock);
    g_routers.erase(std::remove(g_routers.begin(), g_routers.end(), this), g_routers.end());
    if (g_routers.empty()) {
        qInstallMessageHandler(g_original);
        g_original = nullptr;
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
    QtMessageHandler original = nullptr;
    {
        std::lock_guard guard(g_lock);
        original = g_original;
        const QString line = LineOf(type, context.category, message);
        if (!g_routers.empty() && !t_writing && !line.isEmpty()) {
            t_writing = true;
            g_routers.back()->m_log.Write(QStringLiteral("error"),
                                          line,
                                          type == QtWarningMsg ? TSimpleLog::LevelWarning : TSimpleLog::LevelError);
            t_writing = false;
        }
    }
    if (original) {
        original(type, context, message);
    }
}
