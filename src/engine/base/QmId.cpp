/*
 * Builds ids by joining the clock, the machine part, the calling thread and a counter shared by
 * the threads. The machine part is worked out once and kept for the process; the other fields are
 * taken afresh for each id. The values are masked to their field width beforehand, because arg()
 * pads a short number but does not cut a long one.
 */
#include "engine/base/QmId.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>

#include <atomic>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

    uint32_t readMachinePart()
    {
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile file(QString::fromLatin1(path));
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            bool ok = false;
            // An empty file or text that is not hexadecimal leaves ok false, and the next path is
            // tried.
            const uint32_t value = file.read(6).toUInt(&ok, 16);
            if (ok) {
                return value;
            }
        }
        QString name = QSysInfo::machineHostName();
        if (name.isEmpty()) {
            name = qEnvironmentVariable("HOSTNAME");
        }
        return MachinePartFromName(name);
    }

    std::atomic<uint32_t>& counter()
    {
        // Seeded with the tick count, as ids of different runs should not start alike.
        static std::atomic<uint32_t> value{static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch())};
        return value;
    }

} // namespace

uint32_t MachinePartFromName(const QString& name)
{
    uint32_t h = 65793;
    for (QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9') {
            // Digits count 0 to 9 and letters 10 to 35 in either case: "a" alone gives 65793 * 36
            // + 10 = 2368558. As h stays below 2^24, the product fits 32 bits. A name without
            // digits or letters returns the start value.
            h = (h * 36 + (c & 15)) % (1u << 24);
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            h = (h * 36 + (c & 31) + 9) % (1u << 24);
        }
    }
    return h;
}

uint32_t MachinePart()
{
    static const uint32_t part = readMachinePart() & 0xFFFFFFu;
    return part;
}

QString GenId()
{
    const uint32_t seconds = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
    // Threads whose ids share the low 16 bits get the same field; the counter keeps their ids
    // apart.
    const uint32_t thread = static_cast<uint32_t>(::syscall(SYS_gettid)) & 0xFFFFu;
    const uint32_t count = (counter().fetch_add(1) + 1) & 0xFFFFFFu;
    return QStringLiteral("%1%2%3%4")
        .arg(seconds, 8, 16, QLatin1Char('0'))
        .arg(MachinePart(), 6, 16, QLatin1Char('0'))
        .arg(thread, 4, 16, QLatin1Char('0'))
        .arg(count, 6, 16, QLatin1Char('0'));
}
