/*
 * Exercises the HTTP helpers against a fake local server and checks what they return, what they
 * sent and what they left on disk. A typical test registers a reply under a path, calls one or
 * more helpers with that address, then reads either the result or the request the server recorded
 * last. Settings such as the time-out are written to the main ini before the calls that depend on
 * them. The tests with background calls wait by turning the main thread's event loop, because
 * completions are delivered there.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>

#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/ServerConfig.h"
#include "services/AsyncCall.h"
#include "services/QmDown.h"
#include "services/QmHttp.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // Multi-byte characters mixed with ASCII, so a wrong decoding shows as a mismatch. It is kept
    // as UTF-8 bytes because some helpers return bytes; the expectations for QString helpers
    // convert it first.
    const QByteArray Chinese = QStringLiteral("澜途 14 场胜负彩").toUtf8();

    class HttpTest : public ::testing::Test
    {
    protected:
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // listening server. The WebHost written here is the address that the expected User-Agent
        // in RequestsCarryTheExactHeaders carries.
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "WebHost", "https://www.example.test/");
        }

        // Declared before the server, so it is built first and destroyed last.
        TestContext t;
        FakeHttpServer server;
    };

    // Replies of every kind through both transports.
    TEST_F(HttpTest, BodiesAreDecodedByTheirLabel)
    {
        struct Case
        {
            const char* label;
            FakeHttpServer::Reply reply;
            QByteArray expected;
        };
        FakeHttpServer::Reply gz = FakeHttpServer::text(Chinese);
        gz.gzip = true;
        // The label says gzip but the bytes are plain text. Such a body must come back unchanged,
        // unlike the damaged gzip data in the next test, which must come back empty.
        FakeHttpServer::Reply falseLabel = FakeHttpServer::text(Chinese);
        falseLabel.falseGzipLabel = true;
        const std::vector<Case> cases = {
            {"plain", FakeHttpServer::text(Chinese), Chinese},
            {"gzip", gz, Chinese},
            {"false gzip label", falseLabel, Chinese},
            {"empty", FakeHttpServer::text(QByteArray()), QByteArray()},
        };
        for (const Case& c : cases) {
            // The same path is routed again for each case, and the reply registered last is the
            // one served.
            server.route("/t", c.reply);
            EXPECT_EQ(GetQmWebStr(server.url("/t")).body, c.expected) << c.label;
            EXPECT_EQ(qmUtils::GetWebString(server.url("/t")), c.expected) << c.label;
            EXPECT_EQ(GetWebString(server.url("/t")), QString::fromUtf8(c.expected)) << c.label;
            EXPECT_EQ(GetWebStr(server.url("/t"), true), QString::fromUtf8(c.expected)) << c.label;
        }
    }

    // Each body goes through two helpers and also straight into Gunzip, so a failure shows whether
    // the transport or the inflating step is at fault.
    TEST_F(HttpTest, GzipBodiesAreWholeOrNothing)
    {
        const QString dir = QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/");
        // 100 times 13 bytes plus 11 makes 1311 bytes. A decoder that stopped after the first
        // member would return fewer.
        const QByteArray expected = QByteArray("hello world, ").repeated(100) + "SECOND PART";
        struct Case
        {
            const char* label;
            QByteArray body;
            QByteArray expected;
        };
        // A complete member followed by four bytes that do not begin another one. The "abc"
        // already decoded must be dropped as well.
        QByteArray trailing = FakeHttpServer::gzip("abc") + "junk";
        // In the last case the middle member inflates to nothing, and decoding must carry on past
        // it: "a", "" and "b" give "ab".
        const std::vector<Case> cases = {
            // A body cut short is no body, not the part that came.
            {"cut short", readFile(dir + "gzip_body_truncated.gz"), QByteArray()},
            // Concatenated members are all decoded.
            {"two members", readFile(dir + "gzip_body_two_members.gz"), expected},
            {"bytes after the member", trailing, QByteArray()},
            {"three members", FakeHttpServer::gzip("a") + FakeHttpServer::gzip("") + FakeHttpServer::gzip("b"), "ab"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            FakeHttpServer::Reply reply = FakeHttpServer::text(c.body);
            reply.falseGzipLabel = true; // labelled gzip, sent as the bytes are
            server.route("/z", reply);
            EXPECT_EQ(GetQmWebStr(server.url("/z")).body, c.expected);
            EXPECT_EQ(qmUtils::GetWebString(server.url("/z")), c.expected);
            EXPECT_EQ(THttpClient::Gunzip(c.body), c.expected);
        }
    }

    TEST_F(HttpTest, TextCallsGiveStatusAndBodyOfErrorPages)
    {
        // These four bytes are GBK text and not valid UTF-8, since 0xE3 cannot follow 0xC4 there.
        // The right string therefore comes only from decoding them as GBK.
        server.route("/gbk", FakeHttpServer::text(QByteArray("\xC4\xE3\xBA\xC3", 4)));
        EXPECT_EQ(GetWebStr(server.url("/gbk")), QStringLiteral("你好"));

        // Nothing is routed at this path, so the server answers with its own 404 page. The helpers
        // pass that page on instead of dropping it, and a caller who needs to tell it from a good
        // reply must look at the status.
        const TRestResult missing = GetQmWebStr(server.url("/none"));
        EXPECT_EQ(missing.status, 404);
        EXPECT_TRUE(missing.body.contains("404"));
        EXPECT_TRUE(GetWebStr(server.url("/none")).contains(QStringLiteral("404")));

        // No server there, or an address of another kind: nothing, and nothing is asked.
        const int before = server.requestCount();
        // The first address is well formed but has no listener, the second has a scheme other than
        // HTTP, the third is no URL and the last is a null string. All four must end in the same
        // empty result.
        for (const QString& url : {QStringLiteral("http://127.0.0.1:1/x"),
                                   QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("not an address"),
                                   QString()}) {
            // Status 0 stands for having no reply at all, which keeps it apart from an HTTP error
            // such as the 404 above.
            const TRestResult r = GetQmWebStr(url);
            EXPECT_EQ(r.status, 0) << url.toStdString();
            EXPECT_TRUE(r.body.isEmpty()) << url.toStdString();
            EXPECT_TRUE(GetWebString(url).isEmpty());
        }
        EXPECT_EQ(server.requestCount(), before);
    }

    TEST_F(HttpTest, RequestsCarryTheExactHeaders)
    {
        server.route("/h", FakeHttpServer::text("ok"));
        const QByteArray agent = "Mozilla/5.0 (compatible; Qmbot/2.1; +https://www.example.test/)";

        GetQmWebStr(server.url("/h?softid=90&ver=1.7"));
        // This is a copy of the recorded request, so it has to be fetched again after each call.
        FakeHttpServer::Request r = server.lastRequest();
        EXPECT_EQ(r.method, "GET");
        // The query is split off from the path: softid is read through queryItem and "/h" is what
        // remains.
        EXPECT_EQ(r.path, "/h");
        EXPECT_EQ(r.queryItem("softid"), "90");
        EXPECT_EQ(r.header("Accept-Encoding"), "deflate, gzip, identity");
        EXPECT_EQ(r.header("User-Agent"), agent);

        // The accepted encodings differ by helper while the agent stays the same: this one offers
        // gzip alone, where GetQmWebStr also lists deflate and identity.
        GetWebString(server.url("/h"));
        r = server.lastRequest();
        EXPECT_EQ(r.header("Accept-Encoding"), "gzip");
        EXPECT_EQ(r.header("User-Agent"), agent);

        QByteArray stream;
        // The stream download asks for identity, that is, for the bytes without any compression.
        TqmDownStream().Download(server.url("/h"), stream);
        r = server.lastRequest();
        EXPECT_EQ(r.header("Accept-Encoding"), "identity");
        EXPECT_EQ(r.header("User-Agent"), agent);
    }

    TEST_F(HttpTest, LongBodiesAreSentCompressed)
    {
        server.route("/post", FakeHttpServer::text("done"));
        // The two sizes sit on either side of the limit: 1024 bytes go out as they are, 1025 bytes
        // are gzipped.
        for (const qsizetype size : {qsizetype(1024), qsizetype(1025)}) {
            const QByteArray body(size, 'x');
            const TRestResult result = REST(server.url("/post"), "POST", body, QmHeaderText());
            EXPECT_EQ(result.status, 200);
            EXPECT_EQ(result.body, "done");
            const FakeHttpServer::Request r = server.lastRequest();
            EXPECT_EQ(r.method, "POST");
            if (size > 1024) {
                EXPECT_EQ(r.header("Content-Encoding"), "gzip");
                // A run of one repeated letter shrinks under gzip, so this comparison is sure to
                // hold. Random bytes could come out longer than they went in.
                EXPECT_LT(r.body.size(), size);
                EXPECT_EQ(FakeHttpServer::gunzip(r.body), body);
            } else {
                // An uncompressed body carries no Content-Encoding header at all, not one that
                // says identity.
                EXPECT_FALSE(r.hasHeader("Content-Encoding"));
                EXPECT_EQ(r.body, body);
            }
        }
    }

    TEST_F(HttpTest, ReplyHeadersOnlyWhenAsked)
    {
        FakeHttpServer::Reply reply = FakeHttpServer::text("x");
        reply.headers.emplaceBack("ETag", "W/\"abc\"");
        server.route("/e", reply);
        // The server sends an ETag here too, but without the fifth argument the result's header
        // list stays empty.
        EXPECT_TRUE(REST(server.url("/e"), "GET", {}, QmHeaderText()).headers.isEmpty());
        const TRestResult with = REST(server.url("/e"), "GET", {}, QmHeaderText(), true);
        QByteArray etag;
        for (const auto& h : with.headers) {
            // HTTP header names are case-insensitive, so the lookup must not depend on the
            // spelling in which the name arrives.
            if (h.first.compare("ETag", Qt::CaseInsensitive) == 0) {
                etag = h.second;
            }
        }
        // The W/ in front marks a weak tag. Only that mark is removed and the quotes stay, so
        // W/"abc" becomes "abc" with its quotes.
        EXPECT_EQ(TrimPrefix(QString::fromLatin1(etag), "W/"), "\"abc\"");
    }

    TEST_F(HttpTest, FilesAreSavedOnlyFromAGoodReply)
    {
        const QString file = t.path("down/upgrader.exe");
        struct Case
        {
            const char* label;
            FakeHttpServer::Reply reply;
            bool saved;
        };
        FakeHttpServer::Reply gz = FakeHttpServer::text("MZ-program");
        gz.falseGzipLabel = true;
        // An empty body counts as a failure even with status 200. The good reply has to stay last,
        // because the checks after the loop need the file it leaves behind.
        const std::vector<Case> cases = {
            {"404 page", FakeHttpServer::text("<html>Not Found</html>", 404), false},
            {"empty", FakeHttpServer::text(QByteArray()), false},
            {"server error", FakeHttpServer::text("oops", 500), false},
            {"program", FakeHttpServer::text("MZ-program"), true},
        };
        for (const Case& c : cases) {
            // Without this, a file saved by an earlier case would make the existence check below
            // pass or fail for the wrong reason.
            QFile::remove(file);
            server.route("/d/upgrader.exe", c.reply);
            EXPECT_EQ(TqmDownFile().Download(server.url("/d/upgrader.exe"), file), c.saved) << c.label;
            EXPECT_EQ(QFileInfo::exists(file), c.saved) << c.label;

            // The stream starts with content of its own to show two things: a good download
            // appends to it, giving "head:MZ-program", and a failed one leaves it as it was.
            QByteArray stream("head:");
            EXPECT_EQ(TqmDownStream().Download(server.url("/d/upgrader.exe"), stream), c.saved) << c.label;
            EXPECT_EQ(stream, c.saved ? QByteArray("head:MZ-program") : QByteArray("head:")) << c.label;
        }
        EXPECT_EQ(readFile(file), "MZ-program");

        // A failed download leaves the old file whole.
        server.route("/d/upgrader.exe", FakeHttpServer::text(QByteArray()));
        EXPECT_FALSE(TqmDownFile().Download(server.url("/d/upgrader.exe"), file));
        EXPECT_EQ(readFile(file), "MZ-program");
    }

    TEST_F(HttpTest, ADelayedServerHitsTheTimeOut)
    {
        // The value is in seconds, so the waits below are limited to one second each instead of
        // the 30-second default.
        MainIni().WriteString("Server", "Timeout", "1");
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route("/slow", slow);
        const TRestResult r = GetQmWebStr(server.url("/slow"));
        // The text helper folds a time-out into status 0, the same result as for an address
        // without a server. A caller who must know the reason has to use THttpClient::Send and
        // read timedOut, as below.
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.isEmpty());

        THttpRequest request;
        request.url = server.url("/slow");
        const THttpReply reply = THttpClient::Send(request);
        EXPECT_TRUE(reply.timedOut);
        EXPECT_FALSE(reply.received);
        EXPECT_FALSE(TqmDownFile().Download(server.url("/slow"), t.path("late.txt")));
        // A download that timed out must not leave an empty or partial file under the target name.
        EXPECT_FALSE(QFileInfo::exists(t.path("late.txt")));
    }

    // A server that sends a byte now and then never lets the idle time-out run out: the request's
    // deadline ends it, in every helper over the client.
    TEST_F(HttpTest, ATricklingServerEndsAtTheDeadline)
    {
        MainIni().WriteString("Server", "Timeout", "1");
        FakeHttpServer::Reply drip = FakeHttpServer::text(QByteArray(40, 'x'));
        // 8 s in all, never 1 s without data.
        drip.trickleMs = 200;
        server.route("/drip", drip);
        const QString url = server.url("/drip");

        QElapsedTimer clock;
        clock.start();
        THttpRequest request;
        request.url = url;
        const THttpReply reply = THttpClient::Send(request);
        EXPECT_TRUE(reply.timedOut);
        // A body cut off by the deadline counts as not received, even though some of its bytes had
        // come.
        EXPECT_FALSE(reply.received);
        EXPECT_FALSE(reply.cancelled);
        // The drip would end by itself after 8 s, so timedOut above is what shows that the
        // deadline acted. The wide bound leaves room for a slow machine.
        EXPECT_LT(clock.elapsed(), 30000);

        EXPECT_EQ(GetQmWebStr(url).status, 0);
        EXPECT_TRUE(GetWebWideString(url).isEmpty());
        EXPECT_FALSE(TqmDownFile().Download(url, t.path("drip.txt")));
        EXPECT_FALSE(QFileInfo::exists(t.path("drip.txt")));

        // A request may set a shorter deadline of its own.
        MainIni().WriteString("Server", "Timeout", "30");
        // With the setting raised to 30 s, the configured limit can no longer end the 8 s drip. A
        // time-out now can come only from this request's own half second.
        request.deadlineMs = 500;
        clock.restart();
        EXPECT_TRUE(THttpClient::Send(request).timedOut);
        EXPECT_LT(clock.elapsed(), 30000);
    }

    TEST_F(HttpTest, ACancelScopeEndsTheRequestsOfItsThreadOnly)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        slow.delayMs = 60000;
        server.route("/slow", slow);
        server.route("/fast", FakeHttpServer::text("ok"));
        // The flag is declared before the scope, so it outlives it. The scope stays in force on
        // this thread until the test returns.
        std::atomic<bool> cancel{false};
        const THttpCancelScope scope(cancel);
        // The timer fires on this thread, which is the one that waits inside Send. The flag can
        // therefore change only if Send keeps processing events while it waits.
        QTimer::singleShot(100, [&cancel] {
            cancel = true;
        });
        QElapsedTimer clock;
        clock.start();
        THttpRequest request;
        request.url = server.url("/slow");
        const THttpReply reply = THttpClient::Send(request);
        // A cancelled request reports cancelled alone and not timedOut, so callers can tell a
        // user's stop from a slow server.
        EXPECT_TRUE(reply.cancelled);
        EXPECT_FALSE(reply.received);
        EXPECT_FALSE(reply.timedOut);
        EXPECT_LT(clock.elapsed(), 30000);

        // Once set, the scope's requests end without asking the server.
        const int asked = server.requestCount();
        EXPECT_TRUE(GetWebWideString(server.url("/fast")).isEmpty());
        EXPECT_EQ(server.requestCount(), asked);

        // Another thread is not in the scope.
        QString other;
        // The flag is still set at this point, so a scope that reached beyond its own thread would
        // leave the string empty. The worker writes it, and the main thread reads it only after
        // Pending() has dropped to 0.
        TAsyncCall::Create(
            [&other](const QString& address) {
                other = GetWebWideString(address);
            },
            nullptr,
            server.url("/fast"));
        EXPECT_TRUE(QTest::qWaitFor([] {
            return TAsyncCall::Pending() == 0;
        }));
        EXPECT_EQ(other, "ok");
    }

    TEST_F(HttpTest, TextRepliesAreUtf8WhenValidElseGbk)
    {
        const QString text = QStringLiteral("澜途 胜负彩");
        // One text in three encodings must give one and the same string. The byte-order mark is
        // dropped, not kept as a first character, and the GBK bytes are recognised without any
        // label from the server.
        const struct
        {
            const char* label;
            QByteArray body;
        } cases[] = {
            {"utf-8", text.toUtf8()},
            {"utf-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8()},
            {"gbk", Gbk::encode(text)},
        };
        for (const auto& c : cases) {
            server.route("/t", FakeHttpServer::text(c.body));
            EXPECT_EQ(GetWebWideString(server.url("/t")), text) << c.label;
            EXPECT_EQ(GetWebStr(server.url("/t"), true), text) << c.label;
        }
    }

    TEST_F(HttpTest, RepliesAndInflatedBodiesAreCapped)
    {
        server.route("/big", FakeHttpServer::text(QByteArray(4096, 'a')));
        THttpRequest request;
        request.url = server.url("/big");
        // The body is 4096 bytes long, so it passes this cap while being read.
        request.maxReplyBytes = 1000;
        const THttpReply reply = THttpClient::Send(request);
        EXPECT_TRUE(reply.tooLarge);
        EXPECT_FALSE(reply.received);
        // Nothing is handed over, not even the first 1000 bytes, so a caller cannot take a cut
        // body for a whole one.
        EXPECT_TRUE(reply.body.isEmpty());

        // A small reply that would inflate past the cap gives nothing.
        const QByteArray bomb = FakeHttpServer::gzip(QByteArray(THttpClient::MaxInflatedBytes + 1, '\0'));
        // The compressed data must itself stay under 1 MiB (1,048,576 bytes), so that it is the
        // inflated size, one byte over the limit, that trips the cap.
        ASSERT_LT(bomb.size(), 1 << 20);
        // Damaged data gives an empty result as well; this flag is what tells the two apart.
        bool tooLarge = false;
        EXPECT_TRUE(THttpClient::Gunzip(bomb, &tooLarge).isEmpty());
        EXPECT_TRUE(tooLarge);
    }

    TEST_F(HttpTest, MultipartFormCarriesItsFields)
    {
        server.route("/code/uploader/abc", FakeHttpServer::text("{\"result\":\"ok\"}"));
        // Each entry holds a name, a value, a file name and a content type. The last two are empty
        // for ordinary fields and filled for the file part. The file's bytes are not valid UTF-8,
        // which shows that values travel as raw bytes.
        const QList<TFormField> fields = {
            {"lot", QStringLiteral("任选9场").toUtf8(), QString(), QByteArray()},
            {"mobile", "13800000000", QString(), QByteArray()},
            {"file",
             QByteArray("7z\xBC\xAF", 4),
             QStringLiteral("13800000000_任选9场_2024001.7z"),
             "application/x-zip-compressed"},
        };
        const THttpReply reply = PostMultipartForm(server.url("/code/uploader/abc"), fields);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "{\"result\":\"ok\"}");
        const FakeHttpServer::Request r = server.lastRequest();
        EXPECT_EQ(r.method, "POST");
        // The boundary itself is left to the sender, so only the text in front of it is compared.
        EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        EXPECT_TRUE(r.header("User-Agent").startsWith("Mozilla/5.0 (compatible; Qmbot/2.1; +"));
        const QByteArray body = r.body;
        const qsizetype lot = body.indexOf("name=\"lot\"");
        const qsizetype mobile = body.indexOf("name=\"mobile\"");
        // The file name is expected as plain UTF-8 inside the quotes, not percent-encoded.
        const qsizetype file = body.indexOf("name=\"file\"; filename=\"" +
                                            QStringLiteral("13800000000_任选9场_2024001.7z").toUtf8() + '"');
        // indexOf gives -1 for a missing field. With lot at 0 or more and the rest strictly
        // rising, this one check proves that all three are there and in list order.
        EXPECT_TRUE(lot >= 0 && lot < mobile && mobile < file);
        EXPECT_TRUE(body.contains(QStringLiteral("任选9场").toUtf8()));
        EXPECT_TRUE(body.contains("Content-Type: application/x-zip-compressed"));
        EXPECT_TRUE(body.contains(QByteArray("7z\xBC\xAF", 4)));
    }

    // Needs neither server nor settings, so it runs without the fixture.
    TEST(TrimPrefix, StripsOnlyALeadingPrefix)
    {
        struct Case
        {
            QString text;
            QString prefix;
            QString expected;
        };
        // "abcW/" holds the prefix at its end and stays whole. An empty prefix removes nothing,
        // and a text equal to the prefix becomes empty.
        const std::vector<Case> cases = {
            {"W/\"abc\"", "W/", "\"abc\""},
            {"abcW/", "W/", "abcW/"},
            {"abc", "", "abc"},
            {"W/", "W/", ""},
            {"", "W/", ""},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TrimPrefix(c.text, c.prefix), c.expected) << c.text.toStdString();
        }
    }

    TEST_F(HttpTest, CompletionRunsOnTheMainThreadEvenAfterTheWorkerThrew)
    {
        server.route("/since", FakeHttpServer::text("{\"s\":5}"));
        // Starts as true, and completionOnMain as false, so that each check fails if its callback
        // never ran.
        std::atomic<bool> workerOnMain{true};
        QByteArray fetched;
        QString seenText;
        bool completionOnMain = false;
        int completions = 0;
        const QString url = server.url("/since");
        // Both callbacks capture locals by reference, so the test must not return before the call
        // has finished; the wait below sees to that.
        TAsyncCall::Create(
            [&](const QString& address) {
                workerOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                fetched = qmUtils::GetWebString(address);
                // Thrown after the fetched bytes are stored. The exception must end inside the
                // call, and the completion must still run.
                throw std::runtime_error("parse failed");
            },
            [&](TAsyncCall& call) {
                completionOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                seenText = call.Text();
                ++completions;
            },
            url);
        // The completion needs the main thread's event loop, which qWaitFor turns; a blocking wait
        // would hold it back.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return completions == 1 && TAsyncCall::Pending() == 0;
        }));
        EXPECT_FALSE(workerOnMain.load());
        EXPECT_EQ(fetched, "{\"s\":5}");
        EXPECT_TRUE(completionOnMain);
        EXPECT_EQ(seenText, url);
    }

    TEST_F(HttpTest, ShutdownAbortsAndJoinsBackgroundCalls)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        slow.delayMs = 60000;
        server.route("/slow", slow);
        // Atomic because three workers add to it. The completion's flag can be a plain bool, since
        // completions run on the main thread.
        std::atomic<int> finished{0};
        bool completed = false;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(TAsyncCall::Create(
                          [&](const QString& address) {
                              GetWebStr(address);
                              // Reached only when GetWebStr returns, so a count of 3 shows that
                              // every worker ran to its end after the abort.
                              ++finished;
                          },
                          [&](TAsyncCall&) {
                              completed = true;
                          },
                          server.url("/slow")),
                      nullptr);
        }
        // Waits until all three requests have reached the server, so that the shutdown meets
        // requests in progress and not workers that have yet to start.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return server.requestCount() == 3;
        }));
        // The replies are due after 60 s and the join allows 10 s, so it can succeed only if the
        // requests are aborted.
        EXPECT_TRUE(TAsyncCall::JoinAll(10000));
        EXPECT_EQ(finished.load(), 3);
        EXPECT_EQ(TAsyncCall::Pending(), 0);
        // Nothing comes back to the main thread once shutdown began.
        QCoreApplication::processEvents();
        // Events were processed just before, so a completion still in the queue would have run and
        // set this.
        EXPECT_FALSE(completed);
        // Calls are taken again afterwards.
        server.route("/fast", FakeHttpServer::text("ok"));
        EXPECT_EQ(GetWebStr(server.url("/fast")), "ok");
    }

    TEST_F(HttpTest, ServerAddressesAreSettings)
    {
        EXPECT_TRUE(TServerConfig::DataHost().isEmpty());
        EXPECT_EQ(TServerConfig::TimeoutMs(), 30000);
        // The second argument decides whether a missing host is reported: false only returns the
        // result, while true also shows one task message that names the ini key to fill in.
        EXPECT_FALSE(TServerConfig::CheckHost(TServerConfig::DataHostKey(), false));
        EXPECT_TRUE(t.prompter().tasks.isEmpty());
        EXPECT_FALSE(TServerConfig::CheckHost(TServerConfig::ApiHostKey(), true));
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_TRUE(t.prompter().tasks[0].text.contains(QStringLiteral("[Server] ApiHost")));

        // The blanks around the host must be trimmed, or the address built below would not match
        // the server's own.
        MainIni().WriteString("Server", "ApiHost", " " + server.host() + " ");
        EXPECT_TRUE(TServerConfig::CheckHost(TServerConfig::ApiHostKey(), true));
        EXPECT_EQ(TServerConfig::Url(TServerConfig::ApiHost(), "/cfg/msg"), server.url("/cfg/msg"));
        // Without a host the result is empty, not the bare path, so it cannot pass for an address.
        EXPECT_EQ(TServerConfig::Url(QString(), "/cfg/msg"), QString());
    }

} // namespace
