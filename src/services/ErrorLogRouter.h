#pragma once

// Sends the program's warnings and critical messages (qWarning, qCritical and their categorised
// forms, e.g. a worker run that failed) to the "error" log, besides the usual output. Qt's own
// "qt.*" categories are left out: they say nothing about the program's work. Installed while the
// object lives; messages written from any thread.

#include <QtGlobal>

#include "engine/base/AppContext.h"

class TSimpleLog;

class TErrorLogRouter : public ContextPart
{
public:
    // The registry must outlive this object.
    explicit TErrorLogRouter(TSimpleLog& log);
    ~TErrorLogRouter() override;
    TErrorLogRouter(const TErrorLogRouter&) = delete;
    TErrorLogRouter& operator=(const TErrorLogRouter&) = delete;

    // The log line of a message, or an empty text when the message is not for the log.
    static QString LineOf(QtMsgType type, const char* category, const QString& message);

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    TSimpleLog& m_log;
};
