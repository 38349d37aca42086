#pragma once

// The lottery database of a test: a context started as far as the data layer goes has a fresh
// "data/lantu.db" with its tables in the test's own program folder. LotteryDb puts rows into the
// database of the current context, whatever layers its test started; LotteryDbTest is the fixture
// of the tests that need nothing more than the data layer.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotteryInit.h"
#include "data/LotteryModule.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace LotteryDb {

    // Runs a statement of the test's own; the test fails with the database's error when it does not run.
    inline void exec(const QString& sql, const QVariantList& params = {})
    {
        EXPECT_TRUE(dmLottery().conShare().exec(sql, params))
            << sql.toStdString() << ": " << dmLottery().conShare().lastError().toStdString();
    }

    // An issue that closes on day endTime; its result and its stored match list ("Memo") when given.
    inline void addIssue(const QString& issue, double endTime, const QVariant& result = {}, const QVariant& memo = {})
    {
        exec(QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Memo) VALUES (?, ?, ?, ?)"),
             {issue, DayNumber::toDbText(endTime), result, memo});
    }

    inline int count(const QString& sql, const QVariantList& params = {})
    {
        return dmLottery().QueryInteger(sql, -1, params);
    }

} // namespace LotteryDb

class LotteryDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_test.startup().problems().isEmpty()) << m_test.startup().problems().join(u'\n').toStdString();
        ASSERT_TRUE(dmLottery().conShare().isOpen());
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        LotteryDb::exec(sql, params);
    }

    // An issue without a match list; a null result is none.
    void addIssue(const QString& issue, const QString& result, double endTime = 45000)
    {
        LotteryDb::addIssue(issue, endTime, result.isNull() ? QVariant() : QVariant(result));
    }

    int count(const QString& sql, const QVariantList& params = {})
    {
        return LotteryDb::count(sql, params);
    }

    TestContext m_test{AddEngineStartupSteps, AddDataStartupSteps};
};
