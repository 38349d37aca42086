// The image ad and the message ticker as the main window shows them, fed from the fake server.

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "engine/base/ExtIniFile.h"
#include "services/AdImageList.h"
#include "services/AdTextList.h"
#include "services/AsyncCall.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "ui/services/AdImage.h"
#include "ui/services/AdTextLink.h"

#include <gtest/gtest.h>

namespace {

    // The picture has the size the ad is given in the test. JPEG is lossy, so the colours are
    // checked by one channel being above 200, not by equality.
    QByteArray jpegOf(const QColor& color)
    {
        QImage image(360, 44, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    class OnlineWidgetsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
        }
        // Calls may still be running when a test ends. TearDown comes before the fixture's members
        // are destroyed, so the replies arrive while the server and the context still exist.
        void TearDown() override
        {
            EXPECT_TRUE(QTest::qWaitFor([] {
                return TAsyncCall::Pending() == 0;
            }));
        }

        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
    };

    TEST_F(OnlineWidgetsTest, TheImageAdShowsItsPicturesInTurnAndOpensOnlyWebLinks)
    {
        server.route(
            "/ads",
            FakeHttpServer::text(QStringLiteral("ad1.image=%1\r\nad1.text=<b>春季</b>\r\nad1.url=http://site/a\r\n"
                                                "ad1.staytime=0\r\nad2.image=%2\r\nad2.text=第二\r\n"
                                                "ad2.url=javascript:alert(1)\r\nad2.staytime=0\r\n")
                                     .arg(server.url("/a.jpg"), server.url("/b.jpg"))
                                     .toUtf8()));
        server.route("/a.jpg", FakeHttpServer::text(jpegOf(Qt::red)));
        server.route("/b.jpg", FakeHttpServer::text(jpegOf(Qt::blue)));
        TAdImage ad;
        ad.resize(360, 44);
        ad.SetActive(true);
        // No address: nothing is fetched and the timer stays off.
        EXPECT_FALSE(ad.Active());
        ad.SetAdHostUrl(server.url("/ads"));
        bool loaded = false;
        // Connected before the ad is activated, so the signal cannot be missed.
        QObject::connect(&ad, &TAdImage::listLoaded, [&] {
            loaded = true;
        });
        // The first attempt was refused for want of an address and is not remembered; the ad has
        // to be activated again once it has one.
        ad.SetActive(true);
        EXPECT_TRUE(ad.Active());
        auto* timer = ad.findChild<QTimer*>("tmrAd");
        EXPECT_EQ(timer->interval(), 1000);
        // The test takes the steps itself.
        timer->setInterval(3600 * 1000);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return loaded;
        }));
        ASSERT_EQ(ad.Rotation().List().size(), 2);

        // The list's second ad shows first.
        ad.TimerTick();
        EXPECT_GT(ad.pixmap().toImage().pixelColor(10, 10).blue(), 200);
        EXPECT_EQ(ad.toolTip(), "<p style='white-space:pre'>第二</p>");
        // This ad's link is a javascript address; the click has to open nothing. The next ad has
        // an http address, and the same click opens it.
        QTest::mouseClick(&ad, Qt::LeftButton);
        EXPECT_TRUE(t.prompter().openedUrls.isEmpty());

        ad.TimerTick();
        EXPECT_GT(ad.pixmap().toImage().pixelColor(10, 10).red(), 200);
        // The host's text is shown as text.
        EXPECT_EQ(ad.toolTip(), "<p style='white-space:pre'>&lt;b&gt;春季&lt;/b&gt;</p>");
        QTest::mouseClick(&ad, Qt::LeftButton);
        ASSERT_EQ(t.prompter().openedUrls.size(), 1);
        EXPECT_EQ(t.prompter().openedUrls[0], QUrl("http://site/a"));
        ad.SetActive(false);
        EXPECT_FALSE(ad.Active());
    }

    TEST_F(OnlineWidgetsTest, TheTickerScrollsPausesUnderTheMouseAndOpensLongLinks)
    {
        // Three cases in one reply: a message for this program, one for another program, which is
        // skipped, and one with an empty soft, which is shown as well.
        server.route("/cfg/msg", FakeHttpServer::text(R"([{"soft":"lantu","msg":"短链接","url":"http://a"},
                                               {"soft":"other","msg":"别的软件"},
                                               {"soft":"","msg":"<i>长链接</i>","url":"http://a/b","hint":"提示"}])"));
        QWidget panel;
        panel.resize(400, 20);
        // Declared after the panel and so destroyed before it, while the panel that is the label's
        // parent still exists.
        TAdTextLink ticker;
        ticker.SetPanel(&panel);
        ticker.SetApp("lantu");
        EXPECT_EQ(ticker.AdInterval(), 150);
        // An interval of 10 is too short and is refused, leaving 150 in force; the hour set
        // further down is accepted.
        ticker.SetAdInterval(10);
        EXPECT_EQ(ticker.AdInterval(), 150);
        ticker.SetActive(true);
        EXPECT_FALSE(ticker.Active());
        ticker.SetAdHostUrl(TAdTextList::HostUrl(server.host()));
        bool loaded = false;
        QObject::connect(&ticker, &TAdTextLink::messagesLoaded, [&] {
            loaded = true;
        });
        ticker.SetActive(true);
        EXPECT_TRUE(ticker.Active());
        // The test takes the steps itself.
        ticker.SetAdInterval(3600 * 1000);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return loaded;
        }));
        // The name given to SetApp goes to the host as the query.
        EXPECT_EQ(server.lastRequest().query, "app=lantu");
        panel.show();
        QLabel* label = ticker.Label();
        ASSERT_EQ(label->parentWidget(), &panel);

        ticker.TimerTick();
        EXPECT_EQ(label->text(), "短链接");
        EXPECT_TRUE(label->isVisible());
        // A line starts at the panel's right edge, 400, and each tick moves it 3 pixels to the
        // left, so the next position is 397.
        EXPECT_EQ(label->x(), 400);
        ticker.TimerTick();
        EXPECT_EQ(label->x(), 397);
        // An 8-character link is inert.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(t.prompter().openedUrls.isEmpty());

        // The mouse over the line holds it.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), label->mapToGlobal(QPointF(3, 3)), Qt::NoButton, {}, {});
        // The events are sent straight to the label, so the test does not depend on where the real
        // pointer is.
        QCoreApplication::sendEvent(label, &move);
        ticker.TimerTick();
        EXPECT_EQ(label->x(), 397);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leave);
        // Ticks until the first line has run out and the next one is up. This ends only because
        // the Leave event released the line; a held one would stay at 397 for good. Index 1 is the
        // third entry of the reply, as the second was skipped.
        while (ticker.Motion().Index() == 0) {
            ticker.TimerTick();
        }
        EXPECT_EQ(label->text(), "<i>长链接</i>");
        // Plain text keeps the host's markup from being rendered: the tags show as characters.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->toolTip(), "<p style='white-space:pre'>提示</p>");
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_EQ(t.prompter().openedUrls.size(), 1);
        // This address has 10 characters, against the 8 of the inert one above.
        EXPECT_EQ(t.prompter().openedUrls[0], QUrl("http://a/b"));
    }

} // namespace
