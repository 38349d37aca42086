#include "data/DayNumber.h"

#include <QTime>

#include <cmath>

namespace {

    const QDate& epoch()
    {
        static const QDate date(1899, 12, 30);
        return date;
    }

    constexpr double MsecsPerDay = 86400000.0;

} // namespace

namespace DayNumber {

    double fromDate(const QDate& date)
    {
        return date.isValid() ? double(epoch().daysTo(date)) : 0.0;
    }

    namespace {

        // The day and the milliseconds since its midnight, without going through a time zone.
        void split(double dayNumber, QDate& date, int64_t& msecs)
        {
            const double whole = std::trunc(dayNumber);
            msecs = std::llround(std::fabs(dayNumber - whole) * MsecsPerDay);
            date = epoch().addDays(int64_t(whole));
            if (msecs >= int64_t(MsecsPerDay)) {
                msecs -= int64_t(MsecsPerDay);
                date = date.addDays(1);
            }
        }

        double compose(const QDate& date, const QTime& time)
        {
            const double days = fromDate(date);
            const double fraction = time.msecsSinceStartOfDay() / MsecsPerDay;
            return days < 0 ? days - fraction : days + fraction;
        }

    } // namespace

    double fromDateTime(const QDateTime& dateTime)
    {
        return dateTime.isValid() ? compose(dateTime.date(), dateTime.time()) : 0.0;
    }

    QDateTime toDateTime(double dayNumber)
    {
        QDate date;
        int64_t msecs = 0;
        split(dayNumber, date, msecs);
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
    }

    QDate toDate(double dayNumber)
    {
        QDate date;
        int64_t msecs = 0;
        split(dayNumber, date, msecs);
        return date;
    }

    double now()
    {
        return fromDateTime(QDateTime::currentDateTime());
    }

    double today()
    {
        return fromDate(QDate::currentDate());
    }

    QString toDbText(double dayNumber)
    {
        QDate date;
        int64_t msecs = 0;
        split(dayNumber, date, msecs);
        int64_t secs = (msecs + 500) / 1000;
        if (secs >= 86400) {
            secs -= 86400;
            date = date.addDays(1);
        }
        return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
               QTime::fromMSecsSinceStartOfDay(int(secs * 1000)).toString(QStringLiteral("HH:mm:ss"));
    }

    QString toDateText(double dayNumber)
    {
        return toDate(dayNumber).toString(QStringLiteral("yyyy-MM-dd"));
    }

    double fromDbText(const QString& text, bool* ok)
    {
        const QString s = text.trimmed();
        const QDate date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        QTime time(0, 0);
        bool valid = date.isValid();
        if (valid && s.size() > 10) {
            const QChar sep = s.at(10);
            const QString rest = s.mid(11);
            valid = sep == u' ' || sep == u'T';
            if (valid) {
                time = QTime::fromString(rest, QStringLiteral("HH:mm:ss"));
                if (!time.isValid()) {
                    time = QTime::fromString(rest, QStringLiteral("HH:mm"));
                }
                if (!time.isValid()) {
                    time = QTime::fromString(rest, QStringLiteral("HH:mm:ss.zzz"));
                }
                valid = time.isValid();
            }
        }
        if (ok) {
            *ok = valid;
        }
        return valid ? compose(date, time) : 0.0;
    }

} // namespace DayNumber
