#include "services/LockFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QThread>

#include <cerrno>

#include "engine/base/Startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LockFiles {

    namespace {

        enum class Judgement
        {
            // Held by a live program, or cannot be told.
            Owned,
            // Names no program, but has not stood so for the grace yet.
            Ownerless,
            // Was gone or was cleared: try again at once.
            Cleared,
            // A folder with files in it.
            Blocked,
        };

        bool sameEntry(const struct stat& a, const struct stat& b)
        {
            return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
        }

        // Whether the first line of the content is a process id, as QLockFile writes it. QLockFile
        // already judged such a file and found its program alive (or on another machine).
        bool namesAProgram(int fd)
        {
            char head[32] = {};
            const ssize_t n = ::pread(fd, head, sizeof head - 1, 0);
            if (n <= 0) {
                return false;
            }
            int digits = 0;
            while (digits < n && head[digits] >= '0' && head[digits] <= '9') {
                ++digits;
            }
            return digits > 0 && (digits == n || head[digits] == '\n');
        }

        struct TEntry
        {
            dev_t device = 0;
            ino_t inode = 0;
            off_t size = -1;
            bool operator==(const TEntry&) const = default;
        };

        // Removes a file that names no program once it has been seen unchanged for the grace
        // (`ownerlessSince` runs out), or is older than that.
        Judgement judge(const QByteArray& path, TEntry& seen, QDeadlineTimer& ownerlessSince)
        {
            struct stat st = {};
            if (::lstat(path.constData(), &st) != 0) {
                return Judgement::Cleared;
            }
            if (S_ISDIR(st.st_mode)) {
                return ::rmdir(path.constData()) == 0 || errno == ENOENT ? Judgement::Cleared : Judgement::Blocked;
            }
            if (!S_ISREG(st.st_mode)) {
                // No program makes a link or anything else as its lock file.
                ::unlink(path.constData());
                return Judgement::Cleared;
            }
            const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                return errno == ENOENT ? Judgement::Cleared : Judgement::Owned;
            }
            struct stat opened = {};
            Judgement judgement = Judgement::Owned;
            // The system's lock is held by every live owner: while this holds it, none can take it.
            if (::fstat(fd, &opened) == 0 && sameEntry(st, opened) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                !namesAProgram(fd)) {
                const TEntry entry{opened.st_dev, opened.st_ino, opened.st_size};
                if (!(entry == seen)) {
                    seen = entry;
                    ownerlessSince = QDeadlineTimer(Grace);
                }
                const auto age =
                    std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(opened.st_mtim.tv_sec);
                struct stat now = {};
                if ((ownerlessSince.hasExpired() || age > Grace + std::chrono::seconds(1)) &&
                    ::lstat(path.constData(), &now) == 0 && sameEntry(now, opened)) {
                    ::unlink(path.constData());
                    judgement = Judgement::Cleared;
                } else {
                    judgement = Judgement::Ownerless;
                }
            }
            ::close(fd);
            return judgement;
        }

    } // namespace

    Result take(QLockFile& lock, std::chrono::milliseconds wait, QString* error)
    {
        const QString fileName = lock.fileName();
        const QByteArray path = QFile::encodeName(fileName);
        QDeadlineTimer deadline(wait);
        // Also a file that some program keeps changing without naming itself ends the wait.
        QDeadlineTimer last(wait + 2 * Grace);
        QDeadlineTimer ownerlessSince(Grace);
        TEntry seen;
        // Bounds the clearing too: another program may make the file again each time.
        for (int round = 0;; ++round) {
            if (lock.isLocked() || lock.tryLock(0)) {
                return Result::Held;
            }
            if (lock.error() != QLockFile::LockFailedError) {
                if (error) {
                    *error = lock.error() == QLockFile::PermissionError
                                 ? QStringLiteral("没有权限建立锁文件：%1").arg(fileName)
                                 : QStringLiteral("无法建立锁文件：%1").arg(fileName);
                }
                return Result::Failed;
            }
            const Judgement judgement = judge(path, seen, ownerlessSince);
            if (judgement == Judgement::Blocked) {
                if (error) {
                    *error = QStringLiteral("锁文件的位置被一个文件夹占用：%1").arg(fileName);
                }
                return Result::Failed;
            }
            if (judgement == Judgement::Cleared && round < 100) {
                continue;
            }
            if (ProgramQuitRequested() || last.hasExpired() ||
                (deadline.hasExpired() && judgement != Judgement::Ownerless)) {
                if (error) {
                    *error = busyText(fileName);
                }
                return Result::Busy;
            }
            QThread::msleep(50);
        }
    }

    QString busyText(const QString& fileName)
    {
        return QStringLiteral("文件“%1”被另一个正在运行的程序锁定。").arg(fileName);
    }

} // namespace LockFiles
