// The reports of a run: the usage events, the start-up report, the data-change poll and the pictures
// of the user store, against the fake server.

#include <QTest>

#include "TestPictures.h"
#include "engine/base/ExtIniFile.h"
#include "services/AsyncCall.h"
#include "services/CfgPicture.h"
#include "services/DownSoftInfo.h"
#include "services/GTag.h"
#include "services/ServicesStartup.h"
#include "services/UpdateSince.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    using TestPictures::tinyJpeg;

    bool waitForCalls()
    {
        return QTest::qWaitFor([] {
            return TAsyncCall::Pending() == 0;
        });
    }

    class OnlineReportTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
            TUpdateSince::SetServerStamp(0);
        }
        void TearDown() override
        {
            EXPECT_TRUE(waitForCalls());
            TUpdateSince::SetServerStamp(0);
        }

        static TGTagValues values()
        {
            TGTagValues v;
            v.trackingId = QStringLiteral("UA-123456-78");
            v.clientId = QStringLiteral("6f1c2d3e-0000-4000-8000-00000000abcd");
            v.userId = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
            // Reported as "1.7.0.0".
            v.version = QStringLiteral("1.7.0.5");
            v.screen = QSize(1366, 768);
            return v;
        }

        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
    };

    TEST_F(OnlineReportTest, TheUsageTagSendsOpenAtItsStartAndCloseAtItsEnd)
    {
        {
            TGTag tag(values(), server.host());
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return server.requestCount() == 1;
            }));
            const FakeHttpServer::Request start = server.lastRequest();
            EXPECT_EQ(start.path, "/collect");
            EXPECT_EQ(start.query,
                      "v=1&t=event&tid=UA-123456-78&ds=lantu&cid=6f1c2d3e-0000-4000-8000-00000000abcd"
                      "&uid=0123456789abcdef0123456789abcdef01234567&sr=1366x768&aid=lantu&av=%201.7.0.0"
                      "&an=lantu&ec=lantu&sc=start&ea=open&cg1=");
            EXPECT_EQ(start.queryItem("av"), " 1.7.0.0");
        }
        // The end waited for its event.
        ASSERT_EQ(server.requestCount(), 2);
        const FakeHttpServer::Request end = server.lastRequest();
        EXPECT_EQ(end.path, "/collect");
        EXPECT_TRUE(end.query.endsWith("&sc=end&ea=close&cg1=")) << end.query.toStdString();
    }

    TEST_F(OnlineReportTest, EventValuesAreEscapedSoTheyCannotAddFields)
    {
        TGTagValues v = values();
        v.userId = QStringLiteral("u&sc=hack=1 #x");
        const QString url = TGTag::EventUrl(server.host(), v, true);
        EXPECT_TRUE(url.contains("&uid=u%26sc%3Dhack%3D1%20%23x&")) << url.toStdString();
    }

    TEST_F(OnlineReportTest, EventsGoOnlyEncryptedAndOnlyWithAnIdAndAnEndpoint)
    {
        struct Case
        {
            QString endpoint;
            QString id;
            bool sent;
        };
        const std::vector<Case> cases = {
            {"https://analytics.example.com", "UA-123456-78", true},
            {"https://analytics.example.com/", "UA-123456-78", true},
            {"http://localhost:8080", "UA-123456-78", true},
            {"http://analytics.example.com", "UA-123456-78", false},
            {"ftp://analytics.example.com", "UA-123456-78", false},
            {"analytics.example.com", "UA-123456-78", false},
            {"", "UA-123456-78", false},
            {"https://analytics.example.com", "", false},
        };
        for (const Case& c : cases) {
            TGTagValues v = values();
            v.trackingId = c.id;
            const QString url = TGTag::EventUrl(c.endpoint, v, true);
            EXPECT_EQ(!url.isEmpty(), c.sent) << c.endpoint.toStdString() << " " << c.id.toStdString();
            if (c.sent) {
                EXPECT_TRUE(url.contains("/collect?v=1&t=event&")) << url.toStdString();
            }
        }
        // Nothing configured: nothing sent, and the end does not wait.
        TGTagValues v = values();
        v.trackingId.clear();
        {
            TGTag tag(v, server.host());
            EXPECT_FALSE(tag.IsEnabled());
        }
        EXPECT_EQ(server.requestCount(), 0);
    }

    TEST(GTagVersion, TheBuildPartIsReportedAsZero)
    {
        const std::vector<std::pair<QString, QString>> cases = {
            {"1.7.0.5", "1.7.0.0"},
            {"1.7.0.0", "1.7.0.0"},
            {"2.10.3.44", "2.10.3.0"},
            {"1.7.0", "1.7.0"},
            {"1.7", "1.7"},
        };
        for (const auto& [version, reported] : cases) {
            EXPECT_EQ(TGTag::ReportVersion(version), reported) << version.toStdString();
        }
    }

    TEST_F(OnlineReportTest, TheStartupReportAsksTheDataHostOnlyWhenItIsSet)
    {
        {
            TDownSoftInfo report(TDownSoftInfo::StartupPath());
            EXPECT_FALSE(report.Started());
        }
        MainIni().WriteString("Server", "DataHost", server.host());
        server.route("/data/soft/SoftOpen.asp", FakeHttpServer::text("ok"));
        QString reply;
        std::atomic<int> calls{0};
        TDownSoftInfo report(TDownSoftInfo::StartupPath(), [&](const QString& text) {
            reply = text;
            ++calls;
        });
        EXPECT_TRUE(report.Started());
        ASSERT_TRUE(waitForCalls());
        ASSERT_EQ(server.requestCount(), 1);
        EXPECT_EQ(server.lastRequest().query, "softid=90&ver=1.7");
        EXPECT_EQ(calls.load(), 1);
        EXPECT_EQ(reply, "ok");
    }

    TEST(UpdateSinceParse, OnlyAnObjectGivesAStamp)
    {
        const std::vector<std::pair<QByteArray, int>> cases = {
            {"{\"s\":5}", 5},
            {"{\"s\":5,\"x\":1}", 5},
            {"[]", 0},
            {"null", 0},
            {"{}", 0},
            {"{\"s\":\"5\"}", 0},
            {"<html>", 0},
            {"", 0},
        };
        for (const auto& [body, stamp] : cases) {
            EXPECT_EQ(TUpdateSince::ParseSince(body), stamp) << body.toStdString();
        }
    }

    TEST_F(OnlineReportTest, ThePollAsksUntilTheStampIsKnownAndOffersNewerDataOnce)
    {
        EXPECT_FALSE(CheckUpdateSince(nullptr));
        MainIni().WriteString("Server", "ApiHost", server.host());
        server.route("/since", FakeHttpServer::text("null"));
        int completions = 0;
        const auto done = [&] {
            ++completions;
        };
        ASSERT_TRUE(CheckUpdateSince(done));
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(server.lastRequest().query, "key=lantu");
        // An unusable reply leaves the stamp unknown, so the next call asks again.
        EXPECT_EQ(TUpdateSince::ServerStamp(), 0);
        server.route("/since", FakeHttpServer::text("{\"s\":5}"));
        ASSERT_TRUE(CheckUpdateSince(done));
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(TUpdateSince::ServerStamp(), 5);
        EXPECT_FALSE(CheckUpdateSince(done));
        EXPECT_EQ(server.requestCount(), 2);

        int downloads = 0;
        const auto download = [&] {
            ++downloads;
        };
        // Busy with a download: nothing asked.
        EXPECT_FALSE(AskDataUpdate(true, download));
        t.prompter().answerTask(Prompter::TaskFirstButton);
        EXPECT_TRUE(AskDataUpdate(false, download));
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_EQ(t.prompter().tasks[0].title, "数据更新提醒");
        EXPECT_EQ(t.prompter().tasks[0].text, "检测到数据已有更新，是否现在更新？");
        EXPECT_EQ(downloads, 1);
        EXPECT_EQ(GetLocalSince("lantu"), 5);
        // The stamp taken equals the server's: no question.
        EXPECT_FALSE(AskDataUpdate(false, download));
        EXPECT_EQ(t.prompter().tasks.size(), 1);
    }

    TEST_F(OnlineReportTest, NoToTheDataQuestionKeepsTheOldStamp)
    {
        TUpdateSince::SetServerStamp(7);
        t.prompter().answerTask(Prompter::TaskFirstButton + 1);
        int downloads = 0;
        EXPECT_FALSE(AskDataUpdate(false, [&] {
            ++downloads;
        }));
        EXPECT_EQ(downloads, 0);
        EXPECT_EQ(GetLocalSince("lantu"), 0);
    }

    TEST_F(OnlineReportTest, DownImageKeepsOnlyPicturesThatArrived)
    {
        server.route("/p.jpg", FakeHttpServer::text(tinyJpeg()));
        server.route("/page.jpg", FakeHttpServer::text("<html>not found</html>"));
        EXPECT_TRUE(DownImage(server.url("/p.jpg"), "p.jpg"));
        EXPECT_EQ(LoadCfgPicture("p.jpg").value_or(QByteArray()), tinyJpeg());
        EXPECT_FALSE(DownImage(server.url("/page.jpg"), "page.jpg"));
        EXPECT_FALSE(DownImage(server.url("/missing.jpg"), "missing.jpg"));
        EXPECT_FALSE(LoadCfgPicture("page.jpg"));
        EXPECT_FALSE(LoadCfgPicture("missing.jpg"));
    }

} // namespace
