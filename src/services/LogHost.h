#pragma once

// What a log line says about where it was written: the clock and the facts of the host. The real
// ones come from the system; tests hand in their own so that every line can be checked exactly.

#include <QDateTime>
#include <QString>

class LogHost
{
public:
    virtual ~LogHost() = default;

    // Local time.
    virtual QDateTime now() const;
    virtual QString computerName() const;
    virtual QString userName() const;
    virtual qint64 processId() const;
    // The id of the calling thread as the system numbers it.
    virtual qint64 threadId() const;
    // File name of the running program.
    virtual QString moduleName() const;
};
