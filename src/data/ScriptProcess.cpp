/*
 * Runs this program's own executable a second time as a child process and talks to it over a
 * socket pair, with one memory page shared between the two. EnterIfStartedAsOne has to run early
 * in the program's main: it turns the child into a script process and, in the parent, permits
 * start. After start, send only queues bytes, and receive does the actual writing and reading
 * while it waits for a whole frame. An end is recorded once in m_status by reap, which isRunning
 * and endText then consult. Both kill and finish leave the socket and the page released.
 */
#include "data/ScriptProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include "data/ScriptChild.h"
#include "data/ScriptWire.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

    // Stays false until EnterIfStartedAsOne has run in the parent. Without that call the
    // executable started by start would not recognise its argument and would run as a second
    // ordinary copy of the program.
    std::atomic<bool> g_canStart{false};

    // How often a wait looks at its caller, the clock and the memory.
    constexpr int PollMs = 10;

    bool failStart(QString* error, const QString& why)
    {
        if (error) {
            *error = why;
        }
        return false;
    }

    // Reads errno, so it must be called before any cleanup that could overwrite it.
    QString systemError(const char* what)
    {
        return QStringLiteral("无法启动执行脚本的进程（%1：%2）")
            .arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
    }

    // A descriptor above those the process is given, so that its dup2 never finds it in place.
    int movedUp(int fd)
    {
        // Takes the lowest free descriptor from 10 up. A dup2 of a descriptor onto itself would
        // change nothing and leave close-on-exec set, so the child would lose it at exec.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
        ::close(fd);
        return moved;
    }

    QString signalName(int sig)
    {
        const char* abbrev = sigabbrev_np(sig);
        // The abbreviation is null for a number without a name; 9 gives "信号 9（SIGKILL）".
        return abbrev ? QStringLiteral("信号 %1（SIG%2）").arg(sig).arg(QString::fromLatin1(abbrev))
                      : QStringLiteral("信号 %1").arg(sig);
    }

} // namespace

TScriptProcess::TScriptProcess() = default;

// Ends a running process at once; an orderly end needs finish first.
TScriptProcess::~TScriptProcess()
{
    kill();
}

void TScriptProcess::EnterIfStartedAsOne(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], ScriptWire::ChildArgument) == 0) {
        // Nothing of the program's own end runs here: no handlers, no destructors of globals.
        ::_exit(TScriptChild::Main(argc, argv));
    }
    g_canStart = true;
}

bool TScriptProcess::CanStart()
{
    return g_canStart;
}

bool TScriptProcess::start(QString* error)
{
    kill();
    m_in.clear();
    m_out.clear();
    m_status.reset();
    if (!CanStart()) {
        return failStart(error, QStringLiteral("本程序不能启动执行脚本的进程"));
    }
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return failStart(error, systemError("socketpair"));
    }
    const int page = ::memfd_create("lantu-script", MFD_CLOEXEC);
    void* mapped = MAP_FAILED;
    // A new memfd is empty, and touching a mapping beyond the file's end raises SIGBUS, so it gets
    // its size before it is mapped.
    if (page >= 0 && ::ftruncate(page, sizeof(ScriptWire::SharedPage)) == 0) {
        mapped = ::mmap(nullptr, sizeof(ScriptWire::SharedPage), PROT_READ | PROT_WRITE, MAP_SHARED, page, 0);
    }
    if (mapped == MAP_FAILED) {
        const QString why = systemError("memfd");
        ::close(pair[0]);
        ::close(pair[1]);
        if (page >= 0) {
            ::close(page);
        }
        return failStart(error, why);
    }
    // Constructed before the spawn, so the child never sees the page uninitialised.
    m_page = new (mapped) ScriptWire::SharedPage;
    const int childSocket = movedUp(pair[1]);
    const int childPage = movedUp(page);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 carry no close-on-exec flag and survive the exec; the originals
    // above 10 close there.
    posix_spawn_file_actions_adddup2(&actions, childSocket, ScriptWire::SocketFd);
    posix_spawn_file_actions_adddup2(&actions, childPage, ScriptWire::PageFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The program's signal handlers and blocked signals are none of the process's.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // The program's own executable, also when a newer one has replaced its file meanwhile.
    const QByteArray program = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    char* const args[] = {const_cast<char*>(program.isEmpty() ? "lantu" : program.constData()),
                          const_cast<char*>(ScriptWire::ChildArgument),
                          const_cast<char*>(parent.constData()),
                          nullptr};
    // In the child this path still names the running executable, as it is resolved before the exec
    // replaces it.
    const int rc = ::posix_spawn(&m_pid, "/proc/self/exe", &actions, &attributes, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(childSocket);
    ::close(childPage);
    // Stored before the result is examined, so that close releases the socket together with the
    // page on failure.
    m_socket = pair[0];
    if (rc != 0) {
        // posix_spawn returns its error number instead of setting errno, which systemError reads.
        errno = rc;
        const QString why = systemError("posix_spawn");
        m_pid = -1;
        close();
        return failStart(error, why);
    }
    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    return true;
}

bool TScriptProcess::isRunning() const
{
    return m_pid > 0 && !m_status;
}

void TScriptProcess::send(const QByteArray& frame)
{
    m_out += frame;
}

TScriptProcess::Wait TScriptProcess::receive(QByteArray& payload, const std::function<bool()>& goOn)
{
    for (;;) {
        const qint64 n = ScriptWire::frameLength(m_in);
        if (n == -2) {
            kill();
            return Wait::Ended;
        }
        // A frame is a 4-byte header and n bytes of payload: with n = 10 it is complete at 14
        // bytes. Anything after those 14 stays in m_in for the next call.
        if (n >= 0 && m_in.size() >= 4 + n) {
            payload = m_in.mid(4, n);
            m_in.remove(0, 4 + n);
            return Wait::Frame;
        }
        if (m_socket < 0) {
            reap(true);
            return Wait::Ended;
        }
        // What a process wrote just before it ended (a commit's answer) is still in its socket: an
        // ended one's socket is read to its end before the end is told.
        const bool running = isRunning();
        // POLLOUT is requested only while bytes are queued, since a writable socket would
        // otherwise make every poll return at once.
        pollfd p{m_socket, short(POLLIN | (m_out.isEmpty() || !running ? 0 : POLLOUT)), 0};
        const int ready = ::poll(&p, 1, running ? PollMs : 0);
        if (ready > 0 && (p.revents & POLLOUT) && !m_out.isEmpty()) {
            const ssize_t put = ::send(m_socket, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
            if (put > 0) {
                m_out.remove(0, put);
            }
        }
        if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[65536];
            const ssize_t got = ::read(m_socket, buffer, sizeof buffer);
            if (got > 0) {
                m_in.append(buffer, got);
                // Goes back to look for a complete frame; goOn is not asked while data keeps
                // arriving.
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // Its end closed: it ended, or is about to.
                reap(true);
                return Wait::Ended;
            }
        }
        if (!running) {
            return Wait::Ended;
        }
        // The process ended during this round, so the loop runs again to drain what it left in the
        // socket, now without waiting.
        if (reap(false)) {
            continue;
        }
        // Stopped leaves the process running and its buffers intact; ending it is up to the
        // caller.
        if (!goOn()) {
            return Wait::Stopped;
        }
    }
}

void TScriptProcess::kill()
{
    // A process already reaped is not signalled, because the system may have given its number to
    // another.
    if (isRunning()) {
        ::kill(m_pid, SIGKILL);
        reap(true);
    }
    close();
}

void TScriptProcess::finish()
{
    if (isRunning() && m_socket >= 0) {
        // It ends once it reads the end of its socket; its own end closes when it has.
        ::shutdown(m_socket, SHUT_WR);
        const QDeadlineTimer deadline(2000);
        pollfd p{m_socket, POLLIN, 0};
        while (!deadline.hasExpired() && ::poll(&p, 1, int(deadline.remainingTime())) >= 0) {
            char buffer[4096];
            // The 1 means nothing to read yet and keeps the loop waiting. Bytes that do arrive are
            // discarded.
            const ssize_t got =
                (p.revents & (POLLIN | POLLHUP | POLLERR)) ? ::read(m_socket, buffer, sizeof buffer) : 1;
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                reap(true);
                break;
            }
        }
    }
    // After an orderly end this only closes; past the two seconds it also kills.
    kill();
}

bool TScriptProcess::reap(bool wait)
{
    // waitpid would take 0 or -1 as a request for other children, so such values never reach it.
    if (m_pid <= 0) {
        return true;
    }
    if (m_status) {
        return true;
    }
    int status = 0;
    pid_t got = -1;
    do {
        got = ::waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == m_pid) {
        m_status = status;
        return true;
    }
    if (got < 0) {
        // Taken by someone else: it is gone all the same.
        m_status = -1;
        return true;
    }
    return false;
}

void TScriptProcess::close()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_page) {
        ::munmap(m_page, sizeof(ScriptWire::SharedPage));
        m_page = nullptr;
    }
}

QString TScriptProcess::endText() const
{
    if (!m_status) {
        return QString();
    }
    const int status = *m_status;
    // The -1 that reap stores when waitpid fails, which is no real wait status.
    if (status < 0) {
        return QStringLiteral("原因不明");
    }
    if (WIFSIGNALED(status)) {
        return signalName(WTERMSIG(status));
    }
    return QStringLiteral("退出码 %1").arg(WEXITSTATUS(status));
}

quint32 TScriptProcess::currentLine() const
{
    return m_page ? m_page->line.load(std::memory_order_relaxed) : 0;
}

qint64 TScriptProcess::residentBytes() const
{
    if (!isRunning()) {
        return -1;
    }
    QFile statm(QStringLiteral("/proc/%1/statm").arg(m_pid));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    bool ok = false;
    // The second field of statm is the resident size in pages: 1200 pages of 4096 bytes give
    // 4,915,200.
    const qint64 pages = fields.size() > 1 ? fields[1].toLongLong(&ok) : 0;
    return ok ? pages * ::sysconf(_SC_PAGESIZE) : -1;
}
