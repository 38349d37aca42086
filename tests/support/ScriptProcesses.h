#pragma once

// The script processes this test program started (see TScriptProcess), found as the system lists
// them, so that a test can end one as the system or a crash would.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/ScriptWire.h"

#include <sys/types.h>
#include <unistd.h>

namespace ScriptProcesses {

    // Those a program started, this one when none is named.
    inline QList<pid_t> running(pid_t program = ::getpid())
    {
        QList<pid_t> pids;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool ok = false;
            const pid_t pid = entry.toInt(&ok);
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (!ok || !cmdline.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QList<QByteArray> args = cmdline.readAll().split('\0');
            if (args.size() >= 3 && args[1] == ScriptWire::ChildArgument && args[2].toLongLong() == program) {
                pids.append(pid);
            }
        }
        return pids;
    }

    // The processor time a process has had, in seconds; -1 when it is gone.
    inline double cpuSeconds(pid_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            return -1;
        }
        const QByteArray text = stat.readAll();
        // The fields after the name, which may hold blanks and parentheses itself.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13) {
            return -1;
        }
        return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
    }

} // namespace ScriptProcesses
