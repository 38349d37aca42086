#pragma once

// Dates in memory are day numbers: days counted from 30 December 1899, the fraction being the
// time of day (local wall-clock time). The lottery database stores them as text, see
// LotterySchema.h; these functions convert between the forms.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace DayNumber {

    // For a negative number the fraction still counts forward from midnight of its day.
    double fromDateTime(const QDateTime& dateTime);
    double fromDate(const QDate& date);
    QDateTime toDateTime(double dayNumber);
    QDate toDate(double dayNumber);

    double now();
    // Today at 00:00.
    double today();

    // "yyyy-MM-dd HH:mm:ss", rounded to the second: the stored form of a date and time.
    QString toDbText(double dayNumber);
    // "yyyy-MM-dd": the stored form of a plain date.
    QString toDateText(double dayNumber);
    // Reads the stored forms (a plain date is midnight), with "T" or a blank before the time and
    // with or without seconds. Anything else gives 0 and ok = false.
    double fromDbText(const QString& text, bool* ok = nullptr);

} // namespace DayNumber
