#include "services/LogInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Gbk.h"
#include "services/LockFile.h"
#include "services/LogHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

    // The program works with the short date format "yyyy-MM-dd" and the time format "H:mm:ss", so
    // these are the separators of its date and time texts.
    constexpr char DateSeparator = '-';
    constexpr char TimeSeparator = ':';

    QString systemError(int error)
    {
        return QString::fromLocal8Bit(std::strerror(error));
    }

    QString folderOf(const QString& path)
    {
        return QFileInfo(path).absolutePath();
    }

    // The extension as the rotation sees it: from the last "." of the file name, point included.
    QString extensionOf(const QString& fileName)
    {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        return dot >= 0 ? fileName.mid(dot) : QString();
    }

    bool writeAll(int fd, const QByteArray& bytes, int* error)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, data, size_t(left));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                *error = errno;
                return false;
            }
            data += n;
            left -= n;
        }
        return true;
    }

    // Renames without ever replacing an existing file, so that a rotated file is never lost.
    bool renameNoReplace(const QString& from, const QString& to, int* error)
    {
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(to);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
            return true;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot refuse to replace: a hard link fails when the target exists.
            if (::link(source.constData(), target.constData()) == 0) {
                ::unlink(source.constData());
                return true;
            }
        }
        *error = errno;
        return false;
    }

} // namespace

TLogInstance::TLogInstance(const QString& name, const QString& path, std::shared_ptr<const LogHost> host)
    : m_name(name)
    , m_host(std::move(host))
    , m_userName(m_host->userName())
    , m_computerName(m_host->computerName())
    , m_processId(m_host->processId())
    , m_moduleName(m_host->moduleName())
    , m_path(path)
{
}

TLogInstance::~TLogInstance() = default;

const QString& TLogInstance::Name() const
{
    return m_name;
}

QString TLogInstance::FileName() const
{
    std::lock_guard guard(m_fieldLock);
    return m_path;
}

void TLogInstance::SetFileName(const QString& path)
{
    std::lock_guard guard(m_fieldLock);
    m_path = path;
}

QString TLogInstance::Separator() const
{
    std::lock_guard guard(m_fieldLock);
    return m_separator;
}

uint8_t TLogInstance::Flags() const
{
    std::lock_guard guard(m_fieldLock);
    return m_flags;
}

int TLogInstance::KeptFiles() const
{
    std::lock_guard guard(m_fieldLock);
    return m_keptFiles;
}

int TLogInstance::MaxSizeKB() const
{
    std::lock_guard guard(m_fieldLock);
    return m_maxSizeKB;
}

void TLogInstance::Configure(const QString& separator, uint8_t flags, int keptFiles, int maxSizeKB)
{
    std::lock_guard guard(m_fieldLock);
    m_separator = separator;
    m_flags = flags;
    m_keptFiles = keptFiles;
    m_maxSizeKB = maxSizeKB;
}

QString TLogInstance::LevelName(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("Error");
    case 1:
        return QStringLiteral("Warning");
    case 2:
        return QStringLiteral("Hint");
    case 3:
        return QStringLiteral("Info");
    default:
        return QString();
    }
}

QString TLogInstance::FormatTime(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%02d%c%02d%c%04d %02d%c%02d%c%02d%c%03d",
                             d.day(),
                             char(DateSeparator),
                             d.month(),
                             char(DateSeparator),
                             d.year(),
                             t.hour(),
                             char(TimeSeparator),
                             t.minute(),
                             char(TimeSeparator),
                             t.second(),
                             char(TimeSeparator),
                             t.msec());
}

QString TLogInstance::LockFileName() const
{
    const QFileInfo info(FileName());
    return info.absolutePath() + QStringLiteral("/CSL_MUTEX_") + info.fileName();
}

bool TLogInstance::Lock(int mode, QString* error)
{
    if (mode != 1 && mode != 2) {
        return true;
    }
    // Threads of this process queue here; in mode 2 the lock file then holds off other processes.
    m_section.lock();
    if (mode == 1) {
        return true;
    }
    const QString lockName = LockFileName();
    QDir().mkpath(QFileInfo(lockName).absolutePath());
    auto lockFile = std::make_unique<TLockFile>(lockName);
    QString why;
    if (lockFile->take(TLockFile::StartWait, &why) != TLockFile::Result::Held) {
        m_section.unlock();
        if (error) {
            *error = QStringLiteral("无法锁定日志文件：%1").arg(why);
        }
        return false;
    }
    m_mutex = std::move(lockFile);
    return true;
}

void TLogInstance::Unlock(int mode)
{
    if (mode != 1 && mode != 2) {
        return;
    }
    m_mutex.reset();
    m_section.unlock();
}

int TLogInstance::OpenFile(const QString& path, QString* error)
{
    if (!QDir().mkpath(folderOf(path))) {
        if (error) {
            *error = QStringLiteral("无法创建日志文件夹：%1").arg(folderOf(path));
        }
        return -1;
    }
    // Every write lands at the end of the file, whoever else appends to it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 && error) {
        *error = QStringLiteral("无法打开日志文件 %1：%2").arg(path, systemError(errno));
    }
    return fd;
}

QString TLogInstance::RotatedName(const QString& path) const
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString extension = extensionOf(fileName);
    const qsizetype at = extension.isEmpty() ? -1 : fileName.indexOf(extension);
    const QString base = at > 0 ? fileName.left(at) : QString();
    const QDateTime now = m_host->now();
    const QString stamp = QString::asprintf("%.4d%.2d%.2dT%.2d%.2d%.2d",
                                            now.date().year(),
                                            now.date().month(),
                                            now.date().day(),
                                            now.time().hour(),
                                            now.time().minute(),
                                            now.time().second());
    return info.absolutePath() + u'/' + base + u'_' + stamp + extension;
}

bool TLogInstance::RotateFile(const QString& path, int& fd, QString* error)
{
    const int maxSizeKB = MaxSizeKB();
    if (maxSizeKB == 0) {
        return true;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || qint64(st.st_size) <= qint64(maxSizeKB) * 1024) {
        return true;
    }
    ::close(fd);
    fd = -1;

    // Two rotations within one second get a counter instead of replacing the first.
    const QString rotated = RotatedName(path);
    const QString extension = extensionOf(QFileInfo(rotated).fileName());
    const QString stem = rotated.left(rotated.size() - extension.size());
    bool renamed = false;
    int renameError = 0;
    for (int n = 0; n < 1000 && !renamed; ++n) {
        const QString target =
            n == 0 ? rotated : stem + u'_' + QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')) + extension;
        renameError = 0;
        renamed = renameNoReplace(path, target, &renameError);
        if (!renamed && renameError != EEXIST) {
            break;
        }
    }
    if (renamed) {
        DeleteOldFiles(path);
    }

    fd = OpenFile(path, error);
    if (fd < 0) {
        return false;
    }
    if (!renamed && error) {
        // The line still goes into the old file; the caller learns that the file did not rotate.
        *error = QStringLiteral("无法更名日志文件 %1：%2").arg(path, systemError(renameError));
    }
    return renamed;
}

void TLogInstance::DeleteOldFiles(const QString& path)
{
    const int kept = KeptFiles();
    if (kept <= 0) {
        return;
    }
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString extension = extensionOf(fileName);
    const qsizetype dot = fileName.indexOf(u'.');
    const QString prefix = (dot >= 0 ? fileName.left(dot) : fileName) + u'_';

    QDir folder(info.absolutePath());
    QStringList names;
    const QStringList candidates = folder.entryList(QStringList{u'*' + extension}, QDir::Files);
    for (const QString& name : candidates) {
        if (name.startsWith(prefix)) {
            names.append(name);
        }
    }
    std::sort(names.begin(), names.end());
    for (qsizetype i = 0; i + kept < names.size(); ++i) {
        folder.remove(names[i]);
    }
}

bool TLogInstance::WriteLine(const QString& message, int level, QString* error)
{
    QString path;
    QString separator;
    uint8_t flags = 0;
    {
        std::lock_guard guard(m_fieldLock);
        path = m_path;
        separator = m_separator;
        flags = m_flags;
    }

    int fd = OpenFile(path, error);
    if (fd < 0) {
        return false;
    }
    QString rotateError;
    const bool rotated = RotateFile(path, fd, &rotateError);
    if (fd < 0) {
        if (error) {
            *error = rotateError;
        }
        return false;
    }

    QString line;
    if (flags & FlagTime) {
        line += FormatTime(m_host->now()) + separator;
    }
    if (flags & FlagLevel) {
        line += LevelName(level) + separator;
    }
    if (flags & FlagComputer) {
        line += m_computerName + separator;
    }
    if (flags & FlagUser) {
        line += m_userName + separator;
    }
    if (flags & FlagProcessId) {
        line += QString::number(m_processId) + separator;
    }
    if (flags & FlagThreadId) {
        line += QString::number(m_host->threadId()) + separator;
    }
    if (flags & FlagModule) {
        line += m_moduleName + separator;
    }
    line += message;
    line += QStringLiteral("\r\n");

    // One write per line, so lines of concurrent writers never interleave.
    int writeError = 0;
    const bool written = writeAll(fd, Gbk::encode(line), &writeError);
    ::close(fd);
    if (!written) {
        if (error) {
            *error = QStringLiteral("无法写入日志文件 %1：%2").arg(path, systemError(writeError));
        }
        return false;
    }
    if (!rotated) {
        if (error) {
            *error = rotateError;
        }
        return false;
    }
    return true;
}
