#pragma once

// The program's side of a script process (see TScriptChild): starts it, talks to it over a socket
// and ends it. Whatever the process does, the program waits for it only in steps of a few
// milliseconds, asking its caller each time whether to go on, so a cancel or a clock ends the
// process however long the engine would have worked.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace ScriptWire {
    struct SharedPage;
}

class TScriptProcess
{
public:
    TScriptProcess();
    // Ends a process that still runs.
    ~TScriptProcess();
    TScriptProcess(const TScriptProcess&) = delete;
    TScriptProcess& operator=(const TScriptProcess&) = delete;

    // Called first in main() of every program that runs scripts: when the program was started as
    // a script process it runs as one and never returns; otherwise it notes that this program can
    // start script processes.
    static void EnterIfStartedAsOne(int argc, char** argv);
    // Whether this program's main() made the call above.
    static bool CanStart();

    // Starts the process; false with the reason.
    bool start(QString* error);
    bool isRunning() const;

    // Queues a frame for the process; it is written while the program waits.
    void send(const QByteArray& frame);

    enum class Wait
    {
        // A frame arrived.
        Frame,
        // The process ended (crashed, was killed, or closed its end); see endText().
        Ended,
        // The caller said not to go on.
        Stopped,
    };
    // Waits for the next frame from the process, writing what is queued meanwhile; goOn is asked
    // every few milliseconds.
    Wait receive(QByteArray& payload, const std::function<bool()>& goOn);

    // Kills the process at once and waits for it.
    void kill();
    // Lets the process end on its own for a moment (it ends once its socket closes, committing
    // nothing it was not told to), then kills it.
    void finish();

    // How the process ended, in the player's words ("信号 11（SIGSEGV）"); empty while it runs.
    QString endText() const;
    // The number of the line the process was on (from 1); 0 before the first.
    quint32 currentLine() const;
    // The memory the process holds (resident), or -1 when it cannot be told.
    qint64 residentBytes() const;

private:
    void close();
    // Takes a process that has ended; true when it has.
    bool reap(bool wait);

    pid_t m_pid = -1;
    int m_socket = -1;
    ScriptWire::SharedPage* m_page = nullptr;
    QByteArray m_in;
    QByteArray m_out;
    std::optional<int> m_status;
};
