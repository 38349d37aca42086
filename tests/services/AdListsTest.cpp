// The image ads and the ticker's messages: parsing, the picture cache, the fall-back to it, the
// rotation once a second and the motion of the ticker's line.

#include <QTest>

#include "TestPictures.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "services/AdImageList.h"
#include "services/AdTextList.h"
#include "services/AppPath.h"
#include "services/DBIniFile.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    using TestPictures::tinyJpeg;

    // Joins the lines with CRLF and ends the last one with CRLF too, which is the exact form
    // ListText writes, so its result can be compared with this one as a whole string. An empty
    // list would still give a single CRLF.
    QString lines(const QStringList& list)
    {
        return list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }

    // An ad is taken when its image, text, url and staytime lines are present together. The second
    // ad here lacks its staytime, so seven lines give one ad.
    TEST(AdImageListParse, FourLinesMakeOneAd)
    {
        const QString seven = lines({"ad1.image=http://h/a.jpg",
                                     "ad1.text=A",
                                     "ad1.url=http://h/a",
                                     "ad1.staytime=5",
                                     "ad2.image=http://h/b.jpg",
                                     "ad2.text=B",
                                     "ad2.url=http://h/b"});
        const TArrImgAdRec ads = TAdImageList::ParseList(seven);
        ASSERT_EQ(ads.size(), 1);
        EXPECT_EQ(ads[0].image, "http://h/a.jpg");
        // The key comes from the ad's number and not from the picture's address: ad1 gives
        // ~ad1.jpg although the file on the host is a.jpg.
        EXPECT_EQ(ads[0].key, "~ad1.jpg");
        EXPECT_EQ(ads[0].text, "A");
        EXPECT_EQ(ads[0].link, "http://h/a");
        EXPECT_EQ(ads[0].stayTime, 5);
        // Three lines are one short of an ad, so the result is an empty list and not an ad with a
        // default time.
        EXPECT_TRUE(TAdImageList::ParseList(lines({"ad1.image=http://h/a.jpg", "ad1.text=A", "ad1.url=x"})).isEmpty());
    }

    TEST(AdImageListParse, KeysFollowTheAdsOwnNumbers)
    {
        // Three ads in one text. The first has a blank image and is dropped. The second has
        // upper-case names, spaces around its text and a time that is no number. The third names a
        // stored picture instead of an address.
        const QString text = lines({"ad1.image= ",
                                    "ad1.text=skipped",
                                    "ad1.url=",
                                    "ad1.staytime=1",
                                    "AD2.IMAGE=HTTPS://Host/PIC.JPG",
                                    "ad2.text= 第二条 ",
                                    "ad2.url=https://h/2",
                                    "ad2.staytime=soon",
                                    "ad3.image=Logo.jpg",
                                    "ad3.text=kept",
                                    "ad3.url=",
                                    "ad3.staytime=3"});
        const TArrImgAdRec ads = TAdImageList::ParseList(text);
        // Dropping ad1 moves the others up in the list but does not renumber their keys: the ad at
        // index 0 still has the key ~ad2.jpg. A picture would be stored under the wrong name if
        // the index were used.
        ASSERT_EQ(ads.size(), 2);
        // Written in upper case, fetched from its lower-cased address; https is keyed like http.
        EXPECT_EQ(ads[0].image, "https://host/pic.jpg");
        EXPECT_EQ(ads[0].key, "~ad2.jpg");
        EXPECT_EQ(ads[0].text, "第二条");
        // "soon" cannot be read as a number, so the ad gets the usual 2 seconds and is kept.
        EXPECT_EQ(ads[0].stayTime, 2);
        // A stored picture's key stays a key.
        EXPECT_EQ(ads[1].image, "logo.jpg");
        EXPECT_EQ(ads[1].key, "logo.jpg");
        // The cache keeps the keys in place of the addresses, numbered anew.
        EXPECT_EQ(TAdImageList::ListText(ads),
                  lines({"ad1.image=~ad2.jpg",
                         "ad1.text=第二条",
                         "ad1.url=https://h/2",
                         "ad1.staytime=2",
                         "ad2.image=logo.jpg",
                         "ad2.text=kept",
                         "ad2.url=",
                         "ad2.staytime=3"}));
    }

    // A time outside five minutes (or below nothing) is no time: the ad stays its usual 2 seconds, and the rotation
    // moves on.
    TEST(AdImageListParse, StayTimesOutsideTheirRangeFallBack)
    {
        // Both ends of the range count as inside it: 0 and 300 are kept, while -1 and 301 become
        // 2. The two extremes of a 32-bit int fall back in the same way.
        const std::pair<const char*, int> cases[] = {
            {"0", 0},
            {"300", 300},
            {"1", 1},
            {"301", 2},
            {"-1", 2},
            {"-2147483648", 2},
            {"2147483647", 2},
        };
        for (const auto& [stay, expected] : cases) {
            const TArrImgAdRec ads = TAdImageList::ParseList(
                lines({"ad1.image=a.jpg", "ad1.text=t", "ad1.url=x", QStringLiteral("ad1.staytime=%1").arg(stay)}));
            // The size is asserted before the element is read, since a bad time must cost the ad
            // its time and not its place in the list.
            ASSERT_EQ(ads.size(), 1);
            EXPECT_EQ(ads[0].stayTime, expected) << stay;
        }
    }

    // The bytes may be UTF-8, UTF-8 encoded twice, or GBK, and the three must give the same text.
    TEST(AdImageListDecode, ASecondDecodeOnlyWhenItSucceeds)
    {
        const QString text = QStringLiteral("ad1.text=新赛季");
        const QByteArray once = text.toUtf8();
        QByteArray twice;
        // Builds the doubly encoded form by taking each byte as a character of its own and
        // encoding that again. The first byte of 新, E6, becomes C3 A6. The cast to uchar keeps
        // bytes from 80 up from turning negative on the way to QChar.
        for (const char c : once) {
            twice += QString(QChar(uchar(c))).toUtf8();
        }
        EXPECT_EQ(TAdImageList::DecodeList(once), text);
        EXPECT_EQ(TAdImageList::DecodeList(twice), text);
        // GBK bytes of this text are not valid UTF-8, which is what tells them apart from the two
        // forms above.
        EXPECT_EQ(TAdImageList::DecodeList(Gbk::encode(text)), text);
        EXPECT_EQ(TAdImageList::DecodeList("ad1.text=plain"), "ad1.text=plain");
        // Latin text that happens to be no UTF-8 the second time stays as it was.
        EXPECT_EQ(TAdImageList::DecodeList(QStringLiteral("café").toUtf8()), QStringLiteral("café"));
    }

    // Runs the fetch against a local HTTP server and a real user store, so that the tests can
    // count requests and read back what was cached.
    class AdFetchTest : public ::testing::Test
    {
    protected:
        // The tests build addresses from the server and dereference UserIni() in ini(), so a
        // missing one has to stop the test here.
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            ASSERT_NE(UserIni(), nullptr);
        }

        // Makes the body of an ad list whose pictures lie on the test server. Ad n has the picture
        // /picn.jpg and the stay time n, so list(2) asks for /pic1.jpg and /pic2.jpg. A test must
        // add a route for each picture it wants delivered.
        QString list(int count)
        {
            QStringList out;
            for (int n = 1; n <= count; ++n) {
                out << QStringLiteral("ad%1.image=%2").arg(n).arg(server.url(QStringLiteral("/pic%1.jpg").arg(n)))
                    << QStringLiteral("ad%1.text=ad %1").arg(n) << QStringLiteral("ad%1.url=http://site/%1").arg(n)
                    << QStringLiteral("ad%1.staytime=%1").arg(n);
            }
            return lines(out);
        }

        TDBIniFile& ini()
        {
            return *UserIni();
        }

        // The start-up steps open the user store that ini() returns. The context is declared
        // before the server, so it is built first and outlives it.
        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
    };

    TEST_F(AdFetchTest, ACompleteSetBecomesTheCacheThatAnUnreachableHostFallsBackTo)
    {
        server.route("/ads", FakeHttpServer::text(list(2).toUtf8()));
        server.route("/pic1.jpg", FakeHttpServer::text(tinyJpeg()));
        server.route("/pic2.jpg", FakeHttpServer::text(tinyJpeg()));
        const TArrImgAdRec fetched = TAdImageList::Fetch(server.url("/ads"), ini());
        ASSERT_EQ(fetched.size(), 2);
        // The picture is stored in the section "ad" under the ad's key. A missing picture becomes
        // an empty array, so the comparison fails instead of the access throwing.
        EXPECT_EQ(LoadPicture(ini(), "ad", "~ad2.jpg").value_or(QByteArray()), tinyJpeg());
        // The list is cached as ListText writes it, with keys in place of addresses. That is why a
        // later run can show these ads from the store without asking the host for pictures.
        EXPECT_EQ(ini().ReadString("ad", "ad.dat", QString()), TAdImageList::ListText(fetched));

        // The host is gone: the cached set, with its stored pictures, and nothing fetched for them.
        server.route("/ads", FakeHttpServer::text("", 404));
        // Forgets the three requests of the first fetch, so that the count below covers the second
        // fetch alone.
        server.clearRequests();
        const TArrImgAdRec cached = TAdImageList::Fetch(server.url("/ads"), ini());
        ASSERT_EQ(cached.size(), 2);
        EXPECT_EQ(cached[1].key, "~ad2.jpg");
        EXPECT_EQ(cached[1].text, "ad 2");
        // The one request is the failed one for the list. The cached ads carry keys, which are not
        // downloaded.
        EXPECT_EQ(server.requestCount(), 1);
        // Here the connection itself fails, where above the host answered with 404. Both lead to
        // the same cached set.
        EXPECT_EQ(TAdImageList::Fetch(QStringLiteral("http://127.0.0.1:1/ads"), ini()).size(), 2);
    }

    TEST_F(AdFetchTest, OnlyPicturesReallyStoredCount)
    {
        server.route("/ads", FakeHttpServer::text(list(1).toUtf8()));
        server.route("/pic1.jpg", FakeHttpServer::text(tinyJpeg()));
        // Puts a complete set of one ad into the cache first. Without it the check further down
        // could not tell a cache that was kept from one that was never written.
        ASSERT_EQ(TAdImageList::Fetch(server.url("/ads"), ini()).size(), 1);
        const QString cache = ini().ReadString("ad", "ad.dat", QString());

        // The second picture comes back as an error page, and a 200 page that is no picture is no
        // picture either: the new list shows, but the cache keeps the last complete set.
        server.route("/ads", FakeHttpServer::text(list(3).toUtf8()));
        server.route("/pic2.jpg", FakeHttpServer::text("<html>404</html>", 404));
        server.route("/pic3.jpg", FakeHttpServer::text("<html>hello</html>"));
        const TArrImgAdRec ads = TAdImageList::Fetch(server.url("/ads"), ini());
        EXPECT_EQ(ads.size(), 3);
        // The result counts pictures stored, not ads tried. Of three ads the first delivers a
        // JPEG, the second a 404 and the third HTML under status 200, so it is 1.
        EXPECT_EQ(TAdImageList::DownloadImages(ads, ini()), 1);
        EXPECT_EQ(ini().ReadString("ad", "ad.dat", QString()), cache);
        // The failed answer leaves nothing under the key, so a later load finds no picture instead
        // of the bytes of an error page.
        EXPECT_FALSE(LoadPicture(ini(), "ad", "~ad2.jpg"));
    }

    TEST_F(AdFetchTest, StoredKeysAreNotFetchedAsAddresses)
    {
        // Has to be stored before the fetch: the list names logo.jpg without an address, so the
        // picture can come from nowhere but the store.
        ASSERT_TRUE(SavePictureStream(ini(), "ad", "logo.jpg", tinyJpeg()));
        server.route(
            "/ads",
            FakeHttpServer::text(lines({"ad1.image=logo.jpg", "ad1.text=t", "ad1.url=", "ad1.staytime=1"}).toUtf8()));
        const TArrImgAdRec ads = TAdImageList::Fetch(server.url("/ads"), ini());
        ASSERT_EQ(ads.size(), 1);
        // The list is the single request. With its picture already in the store the set counts as
        // complete, and so it is written to the cache below.
        EXPECT_EQ(server.requestCount(), 1);
        EXPECT_EQ(ini().ReadString("ad", "ad.dat", QString()), TAdImageList::ListText(ads));
    }

    TEST(AdRotation, EachAdStaysItsTimeAndAnUnloadablePictureIsSkipped)
    {
        TAdRotation rotation;
        // Stands in for the store. It returns the key itself as the picture's bytes, so the output
        // shows which ad was loaded, and it has nothing for ad 3.
        const auto load = [](const QString& key) -> std::optional<QByteArray> {
            if (key == "~ad3.jpg") {
                return std::nullopt;
            }
            return key.toUtf8();
        };
        // A tick before a list is set must return nothing and not index into an empty list.
        EXPECT_FALSE(rotation.Tick(load));
        TArrImgAdRec ads(3);
        for (int i = 0; i < 3; ++i) {
            ads[i].key = QStringLiteral("~ad%1.jpg").arg(i + 1);
            ads[i].text = QStringLiteral("ad %1").arg(i + 1);
            ads[i].link = QStringLiteral("http://site/%1").arg(i + 1);
            ads[i].stayTime = 1;
        }
        rotation.SetList(ads);
        // Per tick: the key of the ad that begins to show, or "-".
        QStringList shown;
        // Nine ticks cover a full round and the start of the next. Ad 2 begins at tick 1 and holds
        // for two ticks, tick 3 goes to ad 3 without a picture, and ad 1 begins at tick 4. The
        // round then repeats from tick 6.
        for (int tick = 0; tick < 9; ++tick) {
            const std::optional<TAdRotation::Shown> s = rotation.Tick(load);
            shown << (s ? QString::fromUtf8(s->picture) + u'|' + s->link : QStringLiteral("-"));
        }
        // The list's second ad first; an ad of stay time 1 for two ticks; ad 3 skipped.
        EXPECT_EQ(
            shown.join(u' '),
            "~ad2.jpg|http://site/2 - - ~ad1.jpg|http://site/1 - ~ad2.jpg|http://site/2 - - ~ad1.jpg|http://site/1");
    }

    TEST(AdTextListParse, TheSoftFilterKeepsMessagesForThisProductAndForAll)
    {
        // The second message is for another product. The third has an empty soft and the fourth
        // has none, and both of these count as meant for everyone.
        const QByteArray body = R"([{"soft":"lantu","msg":"one","url":"http://a/1","hint":"h1"},
                                    {"soft":"other","msg":"two"},
                                    {"soft":"","msg":"three"},
                                    {"msg":"<b>four</b>","url":"http://a/4"}])";
        const std::optional<TArrAdRec> lantu = TAdTextList::ParseMessages(body, "lantu");
        // Asserted because the optional is dereferenced below. It also separates a body that could
        // not be used from a valid one without matching messages.
        ASSERT_TRUE(lantu);
        QStringList texts;
        for (const TTextAdRec& m : *lantu) {
            texts << m.text;
        }
        EXPECT_EQ(texts.join(u','), "one,three,<b>four</b>");
        EXPECT_EQ((*lantu)[0].link, "http://a/1");
        EXPECT_EQ((*lantu)[0].hint, "h1");
        // An empty product name switches the filter off, so the message for "other" is returned as
        // well.
        EXPECT_EQ(TAdTextList::ParseMessages(body, QString())->size(), 4);
        // The body must be a JSON array. An object and null are valid JSON and are still refused,
        // as are HTML and an empty body, and the caller gets no value instead of an empty list.
        for (const QByteArray& bad : {QByteArray("{}"), QByteArray("null"), QByteArray("<html>"), QByteArray()}) {
            EXPECT_FALSE(TAdTextList::ParseMessages(bad, "lantu")) << bad.toStdString();
        }
    }

    TEST(AdTextListLink, OnlyLinksOfNineCharactersOrMoreOpen)
    {
        EXPECT_FALSE(TAdTextList::IsLinkActive("http://a"));
        // Pins the length of the link tested above to 8, one below the limit. The next link is one
        // character longer and opens.
        EXPECT_EQ(QString("http://a").size(), 8);
        EXPECT_TRUE(TAdTextList::IsLinkActive("http://ab"));
        EXPECT_EQ(TAdTextList::MessageUrl(TAdTextList::HostUrl("http://api/"), "lantu"),
                  "http://api/cfg/msg?app=lantu");
        // Without a host there is no address to ask, so the result stays empty instead of becoming
        // a path with no server.
        EXPECT_TRUE(TAdTextList::MessageUrl(TAdTextList::HostUrl(""), "lantu").isEmpty());
    }

    TEST(TickerMotion, TheLineScrollsLeftPausesUnderTheMouseAndComesBackWithTheNextMessage)
    {
        TTickerMotion motion;
        // Ten units per character in place of real font metrics, so the positions below do not
        // depend on the machine's fonts: "ab" is 20 wide.
        const auto measure = [](const QString& caption) {
            return int(caption.size()) * 10;
        };
        motion.SetPanelWidth(100);
        motion.SetLink("http://site");
        motion.Place();
        EXPECT_EQ(motion.Left(), 95);
        // No messages yet: nothing to show, the link stays the web site's.
        motion.Tick(false, measure);
        EXPECT_TRUE(motion.Caption().isEmpty());
        EXPECT_EQ(motion.Link(), "http://site");

        motion.SetMessages({{"ab", "http://x/1", "h1"}, {"cde", "http://x/2", "h2"}});
        // The first tick after the messages arrive takes up the first one and sets it at the
        // panel's right edge, 100. The movement of 3 to the left begins with the tick after that.
        motion.Tick(false, measure);
        EXPECT_EQ(motion.Caption(), "ab");
        EXPECT_EQ(motion.Hint(), "h1");
        EXPECT_EQ(motion.Link(), "http://x/1");
        EXPECT_EQ(motion.Width(), 20);
        EXPECT_EQ(motion.Left(), 100);
        motion.Tick(false, measure);
        EXPECT_EQ(motion.Left(), 97);
        // True means the mouse is over the line: the position stays at 97 and the tick is not made
        // up for later.
        motion.Tick(true, measure);
        EXPECT_EQ(motion.Left(), 97);
        // 97 - 3k + 20 < 0 first at k = 40: the next message enters from the right.
        for (int k = 0; k < 39; ++k) {
            motion.Tick(false, measure);
        }
        EXPECT_EQ(motion.Caption(), "ab");
        // 97 - 3 * 39 = -20, so the right end of the line is exactly at 0. That does not yet count
        // as gone, and the message stays for one more tick.
        EXPECT_EQ(motion.Left(), -20);
        motion.Tick(false, measure);
        EXPECT_EQ(motion.Caption(), "cde");
        EXPECT_EQ(motion.Link(), "http://x/2");
        EXPECT_EQ(motion.Left(), 100);
    }

} // namespace
