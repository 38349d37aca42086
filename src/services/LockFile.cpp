#include "services/LockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/base/Startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

    // The outcome of one look at a lock's place.
    enum class TakeStep
    {
        Held,
        Busy,
        Failed,
        // The place changed while it was looked at, or was cleared: look again at once.
        Again,
        // Another taker is clearing the place: look again after a moment.
        Later,
    };

    constexpr std::chrono::milliseconds LockPoll{50};
    // Looks at once after a change, before the next pause; bounds a place that keeps changing.
    constexpr int AgainAtOnce = 100;

    // The locks a wait gave up on: they are only tried until they have been taken once.
    std::mutex g_refusedLock;
    QSet<QString>& refusedLocks()
    {
        static QSet<QString> s;
        return s;
    }

    QString lockErrorText(int error)
    {
        return QString::fromLocal8Bit(std::strerror(error));
    }

    bool sameInode(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // A line of the file as a message may show it: printable, at most `limit` characters.
    QString holderField(const QByteArray& line, qsizetype limit)
    {
        QString text = QString::fromUtf8(line).left(limit);
        for (QChar& c : text) {
            if (!c.isPrint()) {
                c = u'?';
            }
        }
        return text.trimmed();
    }

    // Who the file says holds the lock: program, process id and, when it is not this one, the computer.
    QString holderOf(int fd)
    {
        char buffer[256];
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return QString();
        }
        const QList<QByteArray> lines = QByteArray(buffer, n).split('\n');
        const QByteArray pid = lines.value(0).trimmed();
        bool number = false;
        pid.toLongLong(&number);
        if (!number || pid.size() > 10) {
            return QString();
        }
        QStringList parts;
        const QString program = holderField(lines.value(1), 40);
        if (!program.isEmpty()) {
            parts.append(program);
        }
        parts.append(QStringLiteral("进程号 %1").arg(QString::fromLatin1(pid)));
        const QString host = holderField(lines.value(2), 64);
        if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
            parts.append(QStringLiteral("计算机 %1").arg(host));
        }
        return parts.join(QStringLiteral("，"));
    }

    // What names the holder in the file: process id, program and computer, one a line.
    void writeHolder(int fd)
    {
        QString program = QCoreApplication::applicationName();
        if (program.isEmpty()) {
            program = QStringLiteral("lantu");
        }
        const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' +
                                QSysInfo::machineHostName().toUtf8() + '\n';
        // Only messages read it: a holder that cannot write it still holds the lock.
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t n = ::pwrite(fd, text.constData(), size_t(text.size()), 0);
        }
    }

    QString placeKind(const struct stat& st)
    {
        if (S_ISLNK(st.st_mode)) {
            return QStringLiteral("一个链接");
        }
        if (S_ISFIFO(st.st_mode)) {
            return QStringLiteral("一个管道");
        }
        if (S_ISSOCK(st.st_mode)) {
            return QStringLiteral("一个套接字");
        }
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
            return QStringLiteral("一个设备");
        }
        if (S_ISDIR(st.st_mode)) {
            return QStringLiteral("一个文件夹");
        }
        return QStringLiteral("另一个文件的链接");
    }

    class TLockPlace
    {
    public:
        TLockPlace(int folder, const QString& fileName)
            : m_folder(folder)
            , m_fileName(fileName)
            , m_name(QFile::encodeName(QFileInfo(fileName).fileName()))
        {
        }

        // One look: takes the lock (fd, and whether it could be opened for writing) or says why not.
        TakeStep tryOnce(int& fd, bool& writable)
        {
            struct stat seen = {};
            const bool present = ::fstatat(m_folder, m_name.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0;
            if (!present && errno != ENOENT) {
                return fail(QStringLiteral("无法读取锁文件：%1（%2）").arg(m_fileName, lockErrorText(errno)));
            }
            if (present && (!S_ISREG(seen.st_mode) || seen.st_nlink != 1)) {
                return clear(seen);
            }
            writable = true;
            fd = ::openat(
                m_folder, m_name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
            if (fd < 0 && present && (errno == EACCES || errno == EPERM || errno == EROFS)) {
                // Another user's file, or a read-only one: the system still locks it.
                writable = false;
                fd = ::openat(m_folder, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            }
            if (fd < 0) {
                const int e = errno;
                if (e == ELOOP || e == EISDIR || e == ENXIO || e == EWOULDBLOCK || e == ENOENT || e == ETXTBSY) {
                    // Something else took the place after the look.
                    return TakeStep::Again;
                }
                return fail(e == EACCES || e == EPERM || e == EROFS
                                ? QStringLiteral("没有权限建立锁文件：%1").arg(m_fileName)
                                : QStringLiteral("无法建立锁文件：%1（%2）").arg(m_fileName, lockErrorText(e)));
            }
            struct stat opened = {};
            if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink != 1) {
                closeFile(fd);
                return TakeStep::Again;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int e = errno;
                if (e == EWOULDBLOCK || e == EINTR) {
                    m_holder = holderOf(fd);
                    closeFile(fd);
                    return TakeStep::Busy;
                }
                closeFile(fd);
                return fail(QStringLiteral("无法锁定文件：%1（%2）").arg(m_fileName, lockErrorText(e)));
            }
            // The holder before this one may have removed the file on its way out after it was opened
            // here; the lock of a file without a name locks nothing.
            struct stat now = {};
            if (::fstatat(m_folder, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameInode(now, opened) ||
                ::fstat(fd, &opened) != 0 || opened.st_nlink != 1) {
                closeFile(fd);
                return TakeStep::Again;
            }
            return TakeStep::Held;
        }

        const QString& holder() const
        {
            return m_holder;
        }

        const QString& error() const
        {
            return m_error;
        }

    private:
        TakeStep fail(const QString& why)
        {
            m_error = why;
            return TakeStep::Failed;
        }

        static void closeFile(int& fd)
        {
            ::close(fd);
            fd = -1;
        }

        // Removes what is no lock from the place, under the folder's lock that every taker takes
        // before it removes anything: only what was seen there goes, never a lock made meanwhile.
        TakeStep clear(const struct stat& seen)
        {
            if (::flock(m_folder, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EWOULDBLOCK || errno == EINTR) {
                    return TakeStep::Later;
                }
                return fail(QStringLiteral("锁文件的位置被%1占用，无法清除：%2（%3）")
                                .arg(placeKind(seen), m_fileName, lockErrorText(errno)));
            }
            const TakeStep step = clearLocked(seen);
            ::flock(m_folder, LOCK_UN);
            return step;
        }

        TakeStep clearLocked(const struct stat& seen)
        {
            struct stat now = {};
            if (::fstatat(m_folder, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
                return TakeStep::Again;
            }
            if (!sameInode(now, seen) || (now.st_mode & S_IFMT) != (seen.st_mode & S_IFMT)) {
                return TakeStep::Again;
            }
            int removed = 0;
            if (S_ISDIR(now.st_mode)) {
                removed = ::unlinkat(m_folder, m_name.constData(), AT_REMOVEDIR);
                if (removed != 0 && (errno == ENOTEMPTY || errno == EEXIST)) {
                    return fail(QStringLiteral("锁文件的位置被一个文件夹占用：%1").arg(m_fileName));
                }
            } else if (S_ISREG(now.st_mode)) {
                // A second name of a file. Should a holder have locked it after all, it stays its own.
                int fd =
                    ::openat(m_folder, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
                if (fd >= 0) {
                    struct stat opened = {};
                    if (::fstat(fd, &opened) != 0 || !sameInode(opened, now)) {
                        closeFile(fd);
                        return TakeStep::Again;
                    }
                    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                        m_holder = holderOf(fd);
                        closeFile(fd);
                        return TakeStep::Busy;
                    }
                }
                removed = ::unlinkat(m_folder, m_name.constData(), 0);
                if (fd >= 0) {
                    closeFile(fd);
                }
            } else {
                removed = ::unlinkat(m_folder, m_name.constData(), 0);
            }
            if (removed != 0 && errno != ENOENT) {
                return fail(QStringLiteral("锁文件的位置被%1占用，无法清除：%2（%3）")
                                .arg(placeKind(now), m_fileName, lockErrorText(errno)));
            }
            return TakeStep::Again;
        }

        const int m_folder;
        const QString m_fileName;
        const QByteArray m_name;
        QString m_holder;
        QString m_error;
    };

} // namespace

TLockFile::TLockFile(const QString& fileName)
    : m_fileName(QFileInfo(fileName).absoluteFilePath())
{
}

TLockFile::~TLockFile()
{
    release();
}

const QString& TLockFile::fileName() const
{
    return m_fileName;
}

bool TLockFile::isHeld() const
{
    return m_fd >= 0;
}

TLockFile::Result TLockFile::take(std::chrono::milliseconds wait, QString* error)
{
    if (m_fd >= 0) {
        return Result::Held;
    }
    const QString folderName = QFileInfo(m_fileName).absolutePath();
    const int folder = ::open(QFile::encodeName(folderName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (error) {
            *error = QStringLiteral("无法打开锁文件所在的文件夹：%1（%2）").arg(folderName, lockErrorText(errno));
        }
        return Result::Failed;
    }
    bool waitedBefore = false;
    {
        std::lock_guard guard(g_refusedLock);
        waitedBefore = refusedLocks().contains(m_fileName);
    }
    const std::chrono::milliseconds budget = waitedBefore ? std::chrono::milliseconds(0) : wait;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    TLockPlace place(folder, m_fileName);
    int atOnce = 0;
    for (;;) {
        int fd = -1;
        bool writable = false;
        const TakeStep step = place.tryOnce(fd, writable);
        if (step == TakeStep::Held) {
            if (writable) {
                writeHolder(fd);
            }
            m_fd = fd;
            m_folder = folder;
            std::lock_guard guard(g_refusedLock);
            refusedLocks().remove(m_fileName);
            return Result::Held;
        }
        if (step == TakeStep::Failed) {
            ::close(folder);
            if (error) {
                *error = place.error();
            }
            return Result::Failed;
        }
        if (step == TakeStep::Again && ++atOnce < AgainAtOnce) {
            continue;
        }
        const bool cutShort = StartIsCutShort();
        if (cutShort || std::chrono::steady_clock::now() >= deadline) {
            ::close(folder);
            if (budget > std::chrono::milliseconds(0) && !cutShort) {
                std::lock_guard guard(g_refusedLock);
                refusedLocks().insert(m_fileName);
            }
            if (error) {
                *error = busyText(m_fileName, place.holder());
            }
            return Result::Busy;
        }
        atOnce = 0;
        std::this_thread::sleep_for(LockPoll);
    }
}

void TLockFile::release()
{
    if (m_fd < 0) {
        return;
    }
    // Only while the name still leads to this lock: the next holder's file is its own.
    const QByteArray name = QFile::encodeName(QFileInfo(m_fileName).fileName());
    struct stat own = {};
    struct stat now = {};
    if (::fstat(m_fd, &own) == 0 && ::fstatat(m_folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameInode(own, now)) {
        ::unlinkat(m_folder, name.constData(), 0);
    }
    ::close(m_fd);
    ::close(m_folder);
    m_fd = -1;
    m_folder = -1;
}

QString TLockFile::busyText(const QString& fileName, const QString& holder)
{
    if (holder.isEmpty()) {
        return QStringLiteral("文件“%1”被另一个正在运行的程序锁定。").arg(fileName);
    }
    return QStringLiteral("文件“%1”被另一个正在运行的程序（%2）锁定。").arg(fileName, holder);
}
