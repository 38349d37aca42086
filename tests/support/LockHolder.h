#pragma once

// Another program that holds the system's lock (flock) on a file, as a running program holds its
// lock file: a child process that makes the file when it is missing, locks it, writes its process id
// into it and sleeps until it is stopped.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class LockHolder
{
public:
    explicit LockHolder(const QString& file)
    {
        const QByteArray path = QFile::encodeName(file);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe in the child of a program with threads. The lock's descriptor
            // stays open across exec; the pipe closes, after the byte that says the lock is held.
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::_exit(1);
            }
            char digits[24];
            int n = 0;
            for (pid_t p = ::getpid(); p > 0; p /= 10) {
                digits[n++] = char('0' + p % 10);
            }
            char text[24];
            for (int i = 0; i < n; ++i) {
                text[i] = digits[n - 1 - i];
            }
            text[n] = '\n';
            if (::ftruncate(fd, 0) != 0 || ::write(fd, text, size_t(n + 1)) != n + 1 ||
                ::write(ready[1], "1", 1) != 1) {
                ::_exit(1);
            }
            ::execl("/bin/sleep", "sleep", "3600", static_cast<char*>(nullptr));
            ::_exit(1);
        }
        ::close(ready[1]);
        char c = 0;
        ssize_t got = 0;
        do {
            got = m_pid > 0 ? ::read(ready[0], &c, 1) : 0;
        } while (got < 0 && errno == EINTR);
        m_holding = got == 1;
        ::close(ready[0]);
    }

    ~LockHolder()
    {
        stop();
    }

    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Whether the child holds the lock.
    bool holding() const
    {
        return m_holding;
    }

    pid_t pid() const
    {
        return m_pid;
    }

    // Ends the child: the system lets go of its lock; its file stays.
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        m_holding = false;
    }

private:
    pid_t m_pid = -1;
    bool m_holding = false;
};
