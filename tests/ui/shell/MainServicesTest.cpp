// The main window's online services: the creation step's start-up report and usage tag, the ad and
// the ticker of the show step and the timer, the menu places of the update command and of the
// maker's other programs, and a start with no server configured at all.

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "FakeHttpServer.h"
#include "ShellTestUtil.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Progress.h"
#include "filters/shared/FiltersStartup.h"
#include "services/AsyncCall.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/services/AdImage.h"
#include "ui/services/AdTextLink.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    // Derives from the shared start-up helper and queues the answer to the tip before a window
    // exists. The tests that run the timer rely on this: the tip becomes the first entry of tasks,
    // so later messages are found at index 1.
    class ServicesStarted : public shelltest::Started
    {
    public:
        ServicesStarted()
        {
            // The flag is reached through a free function and outlives the test object, so a value
            // left by an earlier test in the same process would carry over.
            StopFlag().store(false);
            // The tip of the timer, ticked away at once.
            prompter().answerTask(0, true);
        }
    };

    // Encodes a one-colour picture of 360×44 pixels as JPEG in memory, so the fake server can
    // answer with a real image and no file is needed.
    QByteArray banner(const QColor& color)
    {
        QImage image(360, 44, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // Saving to a device needs it open for writing; the buffer then writes straight into
        // bytes.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // Drives the start-up timer by hand to its end and then waits for the calls it started. The
    // ASSERT macros need a void function, and a failure here leaves this helper only: the calling
    // test goes on.
    void runTimerThrough(TfrmMain& form)
    {
        // Chosen before the window is shown, so that the ticks come from the loop below.
        form.UseManualTimerClock();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Replies of the servers come between the ticks, as they would with the real clock.
        while (form.TimerTick()) {
            QCoreApplication::processEvents();
        }
        // The loop ends on the first false; comparing the tag tells a complete run from one that
        // stopped early.
        ASSERT_EQ(form.TimerOnceTag(), TfrmMainBase::TimerOnceTicks);
        // Replies may still be on their way after the last tick. The wait keeps the event loop
        // running until no call is pending, for 20 seconds at the longest.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return TAsyncCall::Pending() == 0;
            },
            20000));
    }

    // Gives the requests as the tests write them: the path, then "?" and the query where there is
    // one, such as "/cfg/msg?app=lantu"; "/ad1.jpg" has no query and stays bare.
    QStringList paths(const FakeHttpServer& server)
    {
        QStringList out;
        for (const auto& r : server.requests()) {
            out << r.path + (r.query.isEmpty() ? QString() : u'?' + r.query);
        }
        return out;
    }

    TEST(MainServices, WithEveryAddressEmptyNothingIsSentAndTheTimerRunsThrough)
    {
        ServicesStarted t;
        // Its address is not written to the settings here, so the request count must stay at zero.
        FakeHttpServer server;
        {
            TfrmMain form;
            form.FormCreate(t.startup());
            EXPECT_TRUE(t.startup().problems().isEmpty());
            runTimerThrough(form);
            EXPECT_EQ(TAsyncCall::Pending(), 0);
            auto* ad = form.findChild<TAdImage*>(QStringLiteral("imgAd"));
            ASSERT_NE(ad, nullptr);
            EXPECT_FALSE(ad->Active());
            EXPECT_TRUE(ad->AdHostUrl().isEmpty());
            auto* ticker = form.findChild<TAdTextLink*>();
            ASSERT_NE(ticker, nullptr);
            EXPECT_FALSE(ticker->Active());
            EXPECT_FALSE(ticker->Label()->isVisible());
            // Nothing was said at start.
            EXPECT_EQ(t.prompter().tasks.size(), 1);

            // Asked for by the user, the update says it is not configured.
            form.findChild<QAction*>(QStringLiteral("actSoftUpdate"))->trigger();
            ASSERT_EQ(t.prompter().tasks.size(), 2);
            EXPECT_TRUE(t.prompter().tasks[1].text.contains("DataHost"));
        }
        // Checked after the block has destroyed the window, so a request sent on closing would be
        // counted too.
        EXPECT_EQ(server.requestCount(), 0);
    }

    TEST(MainServices, TheMenusPlaceTheUpdateCommandAndTheOtherPrograms)
    {
        ServicesStarted t;
        // FormCreate is not called here: the menus must be complete when the constructor returns.
        TfrmMain form;
        auto* online = form.findChild<QMenu*>(QStringLiteral("mnuOnline"));
        ASSERT_NE(online, nullptr);
        QStringList items;
        for (QAction* a : online->actions()) {
            if (!a->isSeparator()) {
                items << a->text();
            }
        }
        EXPECT_TRUE(items.contains("软件在线升级")) << items.join(u',').toStdString();
        auto* bar = form.findChild<QMenuBar*>(QStringLiteral("mnuMain"));
        QStringList top;
        for (QAction* a : bar->actions()) {
            top << a->text();
        }
        const qsizetype others = top.indexOf("禾沐其他软件下载");
        // A missing title gives -1, and the next check would then look at the first menu; stopping
        // here keeps the failure clear.
        ASSERT_GE(others, 0) << top.join(u',').toStdString();
        EXPECT_EQ(top.value(others + 1), "使用帮助(&H)");
    }

    TEST(MainServices, TheAdAndTheTickerComeFromTheServersAndTheUsageTagReportsTheRun)
    {
        ServicesStarted t;
        FakeHttpServer server;
        // One server plays all three hosts, so the paths alone tell the services apart. The
        // settings must be in place before FormCreate, which already sends requests.
        for (const char* key : {"DataHost", "ApiHost", "AnalyticsHost"}) {
            MainIni().WriteString("Server", key, server.host());
        }
        MainIni().WriteString("Server", "AnalyticsId", "UA-123456-78");
        // The picture's address depends on the running server, so it is filled in here. The
        // request for the picture can only follow from this reply.
        server.route("/data/ad/softad.asp",
                     FakeHttpServer::text(QStringLiteral("ad1.image=%1\r\nad1.text=新赛季\r\nad1.url=http://site/a\r\n"
                                                         "ad1.staytime=3\r\n")
                                              .arg(server.url("/ad1.jpg"))
                                              .toUtf8()));
        server.route("/ad1.jpg", FakeHttpServer::text(banner(QColor(40, 90, 160))));
        server.route(
            "/cfg/msg",
            FakeHttpServer::text(R"([{"soft":"lantu","msg":"第24050期开奖号码已更新","url":"http://site/kj"}])"));
        // Version 1.0 is older than the 1.7 the program reports in its requests, so the update
        // check has nothing to offer.
        server.route("/inf/lantu.txt", FakeHttpServer::text("date=2000-01-01\nversion=1.0\n"));
        {
            TfrmMain form;
            form.FormCreate(t.startup());
            runTimerThrough(form);
            const QStringList sent = paths(server);
            EXPECT_TRUE(sent.contains("/data/soft/SoftOpen.asp?softid=90&ver=1.7")) << sent.join(u'\n').toStdString();
            EXPECT_TRUE(sent.contains("/data/ad/softad.asp?softid=90&ver=1.7"));
            EXPECT_TRUE(sent.contains("/ad1.jpg"));
            EXPECT_TRUE(sent.contains("/cfg/msg?app=lantu"));
            EXPECT_TRUE(sent.contains("/inf/lantu.txt"));
            // One usage event so far, the one for the start; the one for the end must not be sent
            // while the window lives.
            EXPECT_EQ(sent.filter("/collect?").size(), 1);
            EXPECT_TRUE(sent.filter("/collect?")[0].contains("&sc=start&ea=open&"));
            // The silent check at 20 s found nothing and said nothing; only the tip was shown.
            EXPECT_EQ(t.prompter().tasks.size(), 1);

            auto* ad = form.findChild<TAdImage*>(QStringLiteral("imgAd"));
            EXPECT_TRUE(ad->Active());
            ad->TimerTick();
            EXPECT_FALSE(ad->pixmap().isNull());
            EXPECT_EQ(ad->AdLinkUrl(), "http://site/a");
            auto* ticker = form.findChild<TAdTextLink*>();
            EXPECT_TRUE(ticker->Active());
            ticker->TimerTick();
            EXPECT_EQ(ticker->Label()->text(), "第24050期开奖号码已更新");
            EXPECT_TRUE(ticker->Label()->isVisible());

            // From the menu, the same check says so.
            form.findChild<QAction*>(QStringLiteral("actSoftUpdate"))->trigger();
            // The answer arrives after trigger() has returned, so the message is waited for.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return t.prompter().tasks.size() == 2;
            }));
            EXPECT_EQ(t.prompter().tasks[1].text, "暂时无可用更新！");
            // Emptied while the window still exists, so that the count after the block covers just
            // what closing sends.
            server.clearRequests();
        }
        // Closing sent the end event and waited for it.
        ASSERT_EQ(server.requestCount(), 1);
        EXPECT_TRUE(server.lastRequest().query.contains("&sc=end&ea=close&"));
    }

} // namespace
