/*
 * Checks the conversions between date text, Qt dates and day numbers, where the whole part counts
 * days from 1899-12-30 and the fraction is the time of day. Text is parsed to a number and written
 * back in one fixed form, so several spellings end in the same stored text.
 */
#include "data/DayNumber.h"

#include <gtest/gtest.h>

namespace {

    TEST(DayNumber, StoredTextAndDayNumbersConvertBothWays)
    {
        struct Case
        {
            const char* text;
            double number;
            const char* stored;
        };
        // For example, 1900-01-01 06:00 is two days after day 0 plus a quarter of a day, so 2.25.
        // A "T" separator, missing seconds and outer blanks are accepted on reading.
        const std::vector<Case> cases = {
            {"1899-12-30", 0, "1899-12-30 00:00:00"},
            {"1900-01-01 06:00:00", 2.25, "1900-01-01 06:00:00"},
            {"2024-05-03", 45415, "2024-05-03 00:00:00"},
            {"2024-05-03T18:00", 45415.75, "2024-05-03 18:00:00"},
            {" 2024-05-03 12:00:00 ", 45415.5, "2024-05-03 12:00:00"},
        };
        for (const Case& c : cases) {
            bool ok = false;
            EXPECT_DOUBLE_EQ(DayNumber::fromDbText(QString::fromLatin1(c.text), &ok), c.number) << c.text;
            EXPECT_TRUE(ok) << c.text;
            EXPECT_EQ(DayNumber::toDbText(c.number), QString::fromLatin1(c.stored));
        }
        for (const char* bad : {"", "2024-13-01", "2024-05-03x12:00", "03.05.2024", "2024-05-03 25:00"}) {
            bool ok = true;
            // 0 is also the valid number of 1899-12-30, so a caller has to look at ok to recognise
            // bad text.
            EXPECT_EQ(DayNumber::fromDbText(QString::fromLatin1(bad), &ok), 0) << bad;
            EXPECT_FALSE(ok) << bad;
        }
    }

    TEST(DayNumber, SecondsRoundAndTheDayRollsOver)
    {
        // 23:59:59.6 rounds up into the next day.
        const double lateNight = 45415 + (86399.6 / 86400.0);
        EXPECT_EQ(DayNumber::toDbText(lateNight), QStringLiteral("2024-05-04 00:00:00"));
        // The date alone is cut, not rounded: .99 of a day is still May 3.
        EXPECT_EQ(DayNumber::toDateText(45415.99), QStringLiteral("2024-05-03"));
        EXPECT_EQ(DayNumber::toDate(45415.5), QDate(2024, 5, 3));
        EXPECT_EQ(DayNumber::fromDateTime(QDateTime(QDate(2024, 5, 3), QTime(18, 0))), 45415.75);
        EXPECT_EQ(DayNumber::toDateTime(45415.75), QDateTime(QDate(2024, 5, 3), QTime(18, 0)));
        EXPECT_EQ(DayNumber::today(), DayNumber::fromDate(QDate::currentDate()));
    }

} // namespace
