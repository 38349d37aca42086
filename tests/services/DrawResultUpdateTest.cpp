#include "services/DrawResultUpdate.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTest>

#include <memory>

#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/Progress.h"
#include "services/AppPath.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/LotteryDbFixture.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    QString matchesOf(const QStringList& ids)
    {
        QJsonArray a;
        for (const QString& id : ids) {
            a.append(QJsonObject{{"matchid", id}, {"hometeam", "主"}, {"awayteam", "客"}});
        }
        return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
    }

    class DrawResultUpdateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "ApiHost", server.host());
        }

        // An issue that closed two days ago, with its stored match list.
        void addIssue(const QString& issue, const QString& memo)
        {
            LotteryDb::addIssue(issue, DayNumber::now() - 2, QVariant(), memo);
        }

        QString resultOf(const QString& issue)
        {
            return dmLottery().QueryString(
                QStringLiteral("SELECT Result FROM FL_Issue WHERE LotIssue = ?"), QString(), {issue});
        }

        QString errorLog() const
        {
            return Gbk::decode(readFile(AppPath().DataFolder() + QStringLiteral("error.log")));
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
    };

    TEST(DrawResultUpdate, OutcomesAreOnly310)
    {
        struct Case
        {
            const char* member;
            const char* outcome;
        };
        const Case cases[] = {
            {R"({"spf":{"v":"3"}})", "3"},
            {R"({"spf":{"v":" 1 "}})", "1"},
            {R"({"spf":{"v":0}})", "0"},
            {R"({"spf":{"v":3.0}})", "3"},
            {R"({"spf":{"v":"2"}})", "*"},
            {R"({"spf":{"v":"31"}})", "*"},
            {R"({"spf":{"v":""}})", "*"},
            {R"({"spf":{"v":1.5}})", "*"},
            {R"({"spf":{}})", "*"},
            {R"({"spf":"3"})", "*"},
            {R"({"rqspf":{"v":"3"}})", "*"},
        };
        for (const Case& c : cases) {
            const QJsonObject member = QJsonDocument::fromJson(c.member).object();
            EXPECT_EQ(TDrawResultUpdate::OutcomeOf(member), QString::fromLatin1(c.outcome)) << c.member;
        }
        EXPECT_EQ(TDrawResultUpdate::OutcomeOf(QJsonValue()), QStringLiteral("*"));
    }

    TEST(DrawResultUpdate, MatchIdsMustBeDigits)
    {
        QStringList ids;
        const auto parse = [](const char* json) {
            return QJsonDocument::fromJson(json).array();
        };
        EXPECT_TRUE(TDrawResultUpdate::MatchIds(parse(R"([{"matchid":"2021001007"},{"matchid":2021001008}])"), ids));
        EXPECT_EQ(ids, QStringList({"2021001007", "2021001008"}));
        for (const char* bad : {R"([{"matchid":"1"},{"matchid":"../x"}])",
                                R"([{"matchid":"1,2"}])",
                                R"([{"matchid":""}])",
                                R"([{"hometeam":"a"}])",
                                R"([{"matchid":-5}])",
                                R"([{"matchid":"１２"}])"}) {
            EXPECT_FALSE(TDrawResultUpdate::MatchIds(parse(bad), ids)) << bad;
            EXPECT_TRUE(ids.isEmpty());
        }
        EXPECT_EQ(TDrawResultUpdate::ResultPath({"1", "22"}), QStringLiteral("/match/bjdc/result/1,22"));
    }

    TEST_F(DrawResultUpdateTest, EachIssueIsAskedForAndAFailureDoesNotStopTheNext)
    {
        addIssue("2024001", matchesOf({"2024001001", "2024001002", "2024001003"}));
        addIssue("2024002", matchesOf({"2024002001"}));
        addIssue("2024003", matchesOf({"2024003001", "2024003002"}));
        addIssue("2024004", matchesOf({"2024004001", "20240040x2"}));
        addIssue("2024005", QString());
        addIssue("2024006", matchesOf({"2024006001", "2024006002"}));
        // The third match is missing from the reply.
        server.route("/match/bjdc/result/2024001001,2024001002,2024001003",
                     FakeHttpServer::text(R"({"2024001001":{"spf":{"v":"3"}},"2024001002":{"spf":{"v":1}}})"));
        server.route("/match/bjdc/result/2024002001", FakeHttpServer::text("down", 500));
        // Nothing drawn yet: the issue keeps waiting.
        server.route("/match/bjdc/result/2024003001,2024003002",
                     FakeHttpServer::text(R"({"2024003001":{"spf":{"v":""}},"x":{"spf":{"v":"3"}}})"));
        server.route("/match/bjdc/result/2024006001,2024006002",
                     FakeHttpServer::text(R"({"2024006001":{"spf":{"v":"0"}},"2024006002":{"spf":{"v":"3"}}})"));

        const TDrawResultSummary summary = TDrawResultUpdate::UpdateAwaiting();
        EXPECT_EQ(summary.updated, 2);
        EXPECT_EQ(summary.failed, 2);
        EXPECT_EQ(resultOf("2024001"), QStringLiteral("31*"));
        EXPECT_EQ(resultOf("2024002"), QString());
        EXPECT_EQ(resultOf("2024003"), QString());
        EXPECT_EQ(resultOf("2024004"), QString());
        EXPECT_EQ(resultOf("2024006"), QStringLiteral("03"));

        // The issue with a bad id was never asked for; the one without matches neither.
        QStringList paths;
        for (const FakeHttpServer::Request& r : server.requests()) {
            paths.append(r.path);
        }
        EXPECT_EQ(paths,
                  QStringList({"/match/bjdc/result/2024001001,2024001002,2024001003",
                               "/match/bjdc/result/2024002001",
                               "/match/bjdc/result/2024003001,2024003002",
                               "/match/bjdc/result/2024006001,2024006002"}));

        const QString log = errorLog();
        EXPECT_TRUE(log.contains(QStringLiteral("HTTP 500 ") + server.url("/match/bjdc/result/2024002001")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("2024004"))) << log.toStdString();

        // Updated issues no longer wait; the others are asked for again next time.
        server.clearRequests();
        const TDrawResultSummary again = TDrawResultUpdate::UpdateAwaiting();
        EXPECT_EQ(again.updated, 0);
        EXPECT_EQ(again.failed, 2);
        EXPECT_EQ(server.requestCount(), 2);
    }

    TEST_F(DrawResultUpdateTest, AReplyThatIsNoObjectFails)
    {
        addIssue("2024001", matchesOf({"2024001001"}));
        server.route("/match/bjdc/result/2024001001", FakeHttpServer::text("[1,2]"));
        EXPECT_EQ(TDrawResultUpdate::UpdateIssue("2024001"), TDrawResultUpdate::IssueOutcome::Failed);
        server.route("/match/bjdc/result/2024001001", FakeHttpServer::text("{not json"));
        EXPECT_EQ(TDrawResultUpdate::UpdateIssue("2024001"), TDrawResultUpdate::IssueOutcome::Failed);
        EXPECT_EQ(resultOf("2024001"), QString());
    }

    TEST_F(DrawResultUpdateTest, TheCommandSaysWhatItDid)
    {
        addIssue("2024001", matchesOf({"2024001001"}));
        addIssue("2024002", matchesOf({"2024002001"}));
        server.route("/match/bjdc/result/2024001001", FakeHttpServer::text(R"({"2024001001":{"spf":{"v":"1"}}})"));

        TDrawResultUpdate::Execute();
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_EQ(t.prompter().tasks[0].text, TDrawResultUpdate::TipText());
        ASSERT_EQ(t.prompter().messages.size(), 1);
        const Prompter::Message& box = t.prompter().messages[0];
        EXPECT_EQ(box.icon, Prompter::Icon::Warning);
        EXPECT_TRUE(box.caption.isEmpty());
        EXPECT_EQ(box.text, QStringLiteral("开奖号码更新完毕!\r\n\r\n已更新 1 期，1 期下载失败（详见错误日志）。"));
        EXPECT_EQ(resultOf("2024001"), QStringLiteral("1"));
    }

    // The player cancels while the server keeps the command waiting: nothing is stored, not even the
    // results that had already come.
    TEST_F(DrawResultUpdateTest, CancelEndsTheRequestsAndStoresNothing)
    {
        // Cancel pressed a moment after the progress window opened.
        class CancelSoon : public ProgressSink
        {
        protected:
            void doExecModal() override
            {
                QTest::qWait(300);
                StopFlag().store(true);
            }
        };
        t.ctx().setProgressFactory([] {
            return std::make_unique<CancelSoon>();
        });
        addIssue("2024001", matchesOf({"2024001001"}));
        addIssue("2024002", matchesOf({"2024002001"}));
        server.route("/match/bjdc/result/2024001001", FakeHttpServer::text(R"({"2024001001":{"spf":{"v":"1"}}})"));
        FakeHttpServer::Reply slow = FakeHttpServer::text(R"({"2024002001":{"spf":{"v":"3"}}})");
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route("/match/bjdc/result/2024002001", slow);
        QElapsedTimer clock;
        clock.start();
        TDrawResultUpdate::Execute();
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(t.prompter().messages.isEmpty());
        ASSERT_EQ(t.prompter().tasks.size(), 2);
        EXPECT_EQ(t.prompter().tasks[1].text, TDrawResultUpdate::CancelledText());
        EXPECT_EQ(resultOf("2024001"), QString());
        EXPECT_EQ(resultOf("2024002"), QString());
        EXPECT_TRUE(errorLog().isEmpty());
    }

    // A server that trickles its reply holds the command no longer than the deadline.
    TEST_F(DrawResultUpdateTest, ATricklingServerEndsAtTheDeadline)
    {
        MainIni().WriteString("Server", "Timeout", "1");
        addIssue("2024001", matchesOf({"2024001001"}));
        FakeHttpServer::Reply drip = FakeHttpServer::text(R"({"2024001001":{"spf":{"v":"1"}}})");
        drip.trickleMs = 100;
        server.route("/match/bjdc/result/2024001001", drip);
        QElapsedTimer clock;
        clock.start();
        TDrawResultUpdate::Execute();
        EXPECT_LT(clock.elapsed(), 30000);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text,
                  QStringLiteral("开奖号码更新完毕!\r\n\r\n已更新 0 期，1 期下载失败（详见错误日志）。"));
        EXPECT_TRUE(errorLog().contains(QStringLiteral("请求超时")));
        EXPECT_EQ(resultOf("2024001"), QString());
    }

    TEST_F(DrawResultUpdateTest, WithoutTheApiHostItSaysSoAndAsksNothing)
    {
        addIssue("2024001", matchesOf({"2024001001"}));
        MainIni().WriteString("Server", "ApiHost", "");
        TDrawResultUpdate::Execute();
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_TRUE(t.prompter().messages.isEmpty());
        ASSERT_EQ(t.prompter().tasks.size(), 2);
        EXPECT_TRUE(t.prompter().tasks[1].text.contains("ApiHost")) << t.prompter().tasks[1].text.toStdString();
    }

} // namespace
