#pragma once

// A test context started as far as the data layer goes, so its lottery database is open: a fresh
// "data/lantu.db" with its tables in the test's own program folder. Small helpers put issues into it.

#include <QString>
#include <QVariantList>

#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotteryInit.h"
#include "data/LotteryModule.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

class LotteryDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_test.startup().problems().isEmpty()) << m_test.startup().problems().join(u'\n').toStdString();
        ASSERT_TRUE(dmLottery().conShare().isOpen());
    }

    // Runs a statement of the test's own; fails the test when it does not run.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(dmLottery().conShare().exec(sql, params))
            << sql.toStdString() << ": " << dmLottery().conShare().lastError().toStdString();
    }

    void addIssue(const QString& issue, const QString& result, double endTime = 45000)
    {
        exec(QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Result) VALUES (?, ?, ?)"),
             {issue, DayNumber::toDbText(endTime), result.isNull() ? QVariant() : QVariant(result)});
    }

    int count(const QString& sql, const QVariantList& params = {})
    {
        return dmLottery().QueryInteger(sql, -1, params);
    }

    TestContext m_test{AddEngineStartupSteps, AddDataStartupSteps};
};
