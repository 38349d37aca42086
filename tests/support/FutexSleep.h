#pragma once

// Whether a thread sleeps in the kernel on a futex (a semaphore's or mutex's wait), read from
// /proc: a fault report names the frames a thread waits in only once it has reached them, so the
// fault tests wait for that rather than for a while.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <thread>

#include <sys/syscall.h>

inline bool SleepsOnAFutex(qint64 processId, qint64 threadId)
{
    QFile file(QStringLiteral("/proc/%1/task/%2/syscall").arg(processId).arg(threadId));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // "running" while the thread runs, else the number of the call it sleeps in and its arguments.
    bool isNumber = false;
    const long call = file.readLine().split(' ').value(0).trimmed().toLong(&isNumber);
    return isNumber && call == SYS_futex;
}

// Gives up after a minute, so that a thread that never sleeps fails the test instead of hanging it.
inline bool WaitUntilSleepsOnAFutex(qint64 processId, qint64 threadId)
{
    using namespace std::chrono_literals;
    for (int i = 0; i < 60000; ++i) {
        if (SleepsOnAFutex(processId, threadId)) {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}
