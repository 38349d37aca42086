#include "services/LogHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <vector>

#include <pwd.h>
#include <unistd.h>

QDateTime LogHost::now() const
{
    return QDateTime::currentDateTime();
}

QString LogHost::computerName() const
{
    return QSysInfo::machineHostName();
}

QString LogHost::userName() const
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
        return QString::fromLocal8Bit(found->pw_name);
    }
    return qEnvironmentVariable("USER");
}

qint64 LogHost::processId() const
{
    return qint64(::getpid());
}

qint64 LogHost::threadId() const
{
    return qint64(::gettid());
}

QString LogHost::moduleName() const
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!program.isEmpty()) {
        return QFileInfo(program).fileName();
    }
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
}
