#include "services/HttpDownloader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <ostream>
#include <vector>

#include "engine/base/ExtIniFile.h"
#include "services/CpDl.h"
#include "services/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

void PrintTo(const TProxySetting& proxy, std::ostream* os)
{
    *os << (proxy.use ? "use " : "no proxy ") << proxy.host.toStdString() << ':' << proxy.port;
}

namespace {

    class HttpDownloaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            // The tests talk to 127.0.0.1 directly, whatever proxy the machine has.
            MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
            http.SetOnError([this] {
                ++errors;
            });
            http.SetOnProgress([this](int position) {
                positions.push_back(position);
            });
        }

        TestContext t;
        FakeHttpServer server;
        THttpDownloader http;
        int errors = 0;
        std::vector<int> positions;
    };

    TEST_F(HttpDownloaderTest, SavesTheBodyAndReportsProgress)
    {
        MainIni().WriteString("Server", "WebHost", "https://www.example.test/");
        const QByteArray body(200000, 'x');
        server.route("/data/a.bin", FakeHttpServer::text(body));
        const QString file = t.path("data/new/a.bin");

        ASSERT_TRUE(http.Download(server.url("/data/a.bin"), file));
        EXPECT_EQ(readFile(file), body);
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(http.ErrorString().isEmpty());
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.back(), 100);
        EXPECT_EQ(server.lastRequest().header("User-Agent"),
                  QByteArray("Mozilla/5.0 (compatible; Qmbot/2.1; +https://www.example.test/)"));
    }

    // A large file from a fast server arrives whole, taken a piece at a time: the thread that waits
    // for it turns its event loop (the window answers) between the pieces, also when it was busy for
    // a moment while the server went on sending.
    TEST_F(HttpDownloaderTest, ALargeFileArrivesWholeInPiecesBetweenWhichTheEventLoopTurns)
    {
        QByteArray body(64 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < body.size(); ++i) {
            body[i] = char(i % 251);
        }
        server.route("/big.bin", FakeHttpServer::text(body));
        int turns = 0;
        bool busy = false;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            ++turns;
            if (!busy && !positions.empty()) {
                busy = true;
                turns = 0;
                QThread::msleep(1000);
            }
        });
        turn.start();
        ASSERT_TRUE(http.Download(server.url("/big.bin"), t.path("big.bin")));
        turn.stop();
        EXPECT_TRUE(readFile(t.path("big.bin")) == body);
        // What arrived meanwhile is not taken in one go: a turn at least every other megabyte.
        EXPECT_TRUE(busy);
        EXPECT_GE(turns, 32);
    }

    TEST_F(HttpDownloaderTest, FailuresLeaveTheOldFileWholeAndCallTheErrorEvent)
    {
        MainIni().WriteString("Server", "Timeout", "1");
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route("/missing", FakeHttpServer::text("<html>404</html>", 404));
        server.route("/empty", FakeHttpServer::text(QByteArray()));
        server.route("/error", FakeHttpServer::text("oops", 500));
        server.route("/slow", slow);
        // Never a second without data, yet far longer than the time-out in all.
        FakeHttpServer::Reply drip = FakeHttpServer::text(QByteArray(40, 'x'));
        drip.trickleMs = 200;
        server.route("/drip", drip);
        using Kind = TDownloadResult::Kind;
        struct Case
        {
            const char* label;
            QString url;
            Kind kind;
            int status;
            // In what the player is told.
            QString said;
        };
        const std::vector<Case> cases = {
            {"not found", server.url("/missing"), Kind::Status, 404, "服务器上没有文件（HTTP 404）"},
            {"empty body", server.url("/empty"), Kind::Empty, 200, "是空的"},
            {"server error", server.url("/error"), Kind::Status, 500, "HTTP 500"},
            {"time-out", server.url("/slow"), Kind::TimedOut, 0, "超时"},
            {"trickle", server.url("/drip"), Kind::TimedOut, 0, "超时"},
            {"no server", QStringLiteral("http://127.0.0.1:1/x"), Kind::Network, 0, NetworkFailureText()},
            {"not http", QStringLiteral("file:///etc/passwd"), Kind::Local, 0, "无效的地址"},
            {"no address", QString(), Kind::Local, 0, "无效的地址"},
        };
        const QString file = t.path("data/old.txt");
        for (const Case& c : cases) {
            writeFile(file, "old content");
            errors = 0;
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(http.Download(c.url, file)) << c.label;
            EXPECT_LT(clock.elapsed(), 30000) << c.label;
            EXPECT_EQ(errors, 1) << c.label;
            EXPECT_FALSE(http.ErrorString().isEmpty()) << c.label;
            EXPECT_FALSE(http.Cancelled()) << c.label;
            EXPECT_EQ(http.Result().kind, c.kind) << c.label;
            EXPECT_EQ(http.Result().status, c.status) << c.label;
            const QString said = DownloadFailureText(http.Result(), QStringLiteral("文件"));
            EXPECT_TRUE(said.contains(c.said)) << c.label << ": " << said.toStdString();
            EXPECT_EQ(readFile(file), QByteArray("old content")) << c.label;
        }
        server.route("/ok", FakeHttpServer::text("new"));
        ASSERT_TRUE(http.Download(server.url("/ok"), file));
        EXPECT_TRUE(http.Result().ok());
        EXPECT_TRUE(DownloadFailureText(http.Result(), QStringLiteral("文件")).isEmpty());
    }

    TEST_F(HttpDownloaderTest, CancelAbortsADelayedDownload)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        slow.delayMs = 60000;
        server.route("/slow", slow);
        const QString file = t.path("data/slow.txt");
        QTimer::singleShot(100, [this] {
            EXPECT_TRUE(http.IsDownloading());
            http.Cancel();
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(http.Download(server.url("/slow"), file));
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(http.Cancelled());
        EXPECT_EQ(errors, 0);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(http.IsDownloading());
    }

    TEST_F(HttpDownloaderTest, ACancelScopeCancelsLikeCancel)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        slow.delayMs = 60000;
        server.route("/slow", slow);
        std::atomic<bool> cancel{false};
        const THttpCancelScope scope(cancel);
        QTimer::singleShot(100, [&cancel] {
            cancel = true;
        });
        EXPECT_FALSE(http.Download(server.url("/slow"), t.path("slow.txt")));
        EXPECT_TRUE(http.Cancelled());
        EXPECT_EQ(http.Result().kind, TDownloadResult::Kind::Cancelled);
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(DownloadFailureText(http.Result(), QStringLiteral("文件")).isEmpty());
        EXPECT_FALSE(QFile::exists(t.path("slow.txt")));
    }

    TEST_F(HttpDownloaderTest, ASecondDownloadDuringOneFailsAtOnce)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        slow.delayMs = 300;
        server.route("/slow", slow);
        bool nested = true;
        QTimer::singleShot(50, [&] {
            nested = http.Download(server.url("/slow"), t.path("b.txt"));
        });
        EXPECT_TRUE(http.Download(server.url("/slow"), t.path("a.txt")));
        EXPECT_FALSE(nested);
        EXPECT_FALSE(QFile::exists(t.path("b.txt")));
    }

    // The fake server stands in for the proxy: the request for another host arrives there with the
    // whole address.
    TEST_F(HttpDownloaderTest, GoesThroughTheProxyOfTheSettings)
    {
        server.route("http://files.invalid/down/a.bin", FakeHttpServer::text("via proxy"));
        MainIni().WriteBool("SYSTEM", "rdbUseProxy", true);
        MainIni().WriteString("SYSTEM", "edtProxyIP", "127.0.0.1");
        MainIni().WriteString("SYSTEM", "edtProxyPort", QString::number(server.port()));
        TCpDl dl;
        THttpDownloader* proxied = dl.GetHttp();
        ASSERT_NE(proxied, nullptr);
        EXPECT_TRUE(proxied->UseProxy());
        ASSERT_TRUE(proxied->Download("http://files.invalid/down/a.bin", t.path("a.bin")));
        EXPECT_EQ(readFile(t.path("a.bin")), QByteArray("via proxy"));
        EXPECT_EQ(server.lastRequest().path, QStringLiteral("http://files.invalid/down/a.bin"));
    }

    TEST(ProxyTest, ProxyServerTexts)
    {
        struct Case
        {
            QString text;
            TProxySetting expected;
        };
        const TProxySetting b{QStringLiteral("b"), 8080, true};
        const std::vector<Case> cases = {
            {"https=a:443;http=b:8080", b},
            {"http=b:8080;https=a:443", b},
            {"HTTP=B:8080", b},
            {"http=proxy.lan:3128", {"proxy.lan", 3128, true}},
            {"proxy.lan:3128", {"proxy.lan", 3128, true}},
            // Six characters or fewer are ignored, even a fitting "host:port".
            {"b:8080", {}},
            {"b:80", {}},
            {"", {}},
            // A port that is no number, or none at all: no proxy.
            {"proxy.lan:xx", {}},
            {"http=b:xx", {}},
            {"proxy.lan", {}},
            {"proxy.lan:", {}},
            {"proxy.lan:70000", {}},
            {":8080abc", {}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TCpDl::ParseProxyServer(c.text), c.expected) << c.text.toStdString();
        }
    }

    TEST(ProxyTest, EnvironmentTexts)
    {
        struct Case
        {
            QString text;
            TProxySetting expected;
        };
        const TProxySetting lan{QStringLiteral("proxy.lan"), 3128, true};
        const std::vector<Case> cases = {
            {"http://proxy.lan:3128/", lan},
            {"http://user:secret@proxy.lan:3128", lan},
            {"proxy.lan:3128", lan},
            {"HTTP://PROXY.LAN:3128/path", lan},
            {"http://proxy.lan/", {}},
            {"http://proxy.lan:port/", {}},
            {"", {}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TCpDl::ParseProxyEnvironment(c.text), c.expected) << c.text.toStdString();
        }
    }

    TEST(ProxyTest, SettingsChooseTheProxy)
    {
        TestContext t;
        struct Case
        {
            const char* label;
            QString useProxy;
            QString host;
            QString port;
            QString useSystem;
            TProxySetting expected;
        };
        const std::vector<Case> cases = {
            {"own proxy", "1", "10.0.0.8", "8080", "1", {"10.0.0.8", 8080, true}},
            {"own proxy, default port", "1", "10.0.0.8", QString(), "0", {"10.0.0.8", 80, true}},
            {"own proxy, port no number", "1", "10.0.0.8", "80a", "1", {}},
            {"own proxy, no host", "1", "", "8080", "0", {}},
            {"neither", "0", "10.0.0.8", "8080", "0", {}},
        };
        for (const Case& c : cases) {
            MainIni().EraseSection("SYSTEM");
            MainIni().WriteString("SYSTEM", "rdbUseProxy", c.useProxy);
            MainIni().WriteString("SYSTEM", "edtProxyIP", c.host);
            if (!c.port.isNull()) {
                MainIni().WriteString("SYSTEM", "edtProxyPort", c.port);
            }
            MainIni().WriteString("SYSTEM", "rdbUseSysProxy", c.useSystem);
            EXPECT_EQ(TCpDl::ProxyOfSettings(), c.expected) << c.label;
            THttpDownloader http;
            TCpDl::ApplyProxy(http);
            EXPECT_EQ(http.UseProxy(), c.expected.use) << c.label;
        }
    }

    TEST(ProxyTest, SystemProxyComesFromTheEnvironment)
    {
        TestContext t;
        const QByteArray saved = qgetenv("http_proxy");
        const bool had = qEnvironmentVariableIsSet("http_proxy");
        qputenv("http_proxy", "http://proxy.lan:3128/");
        // The system choice is the default.
        const TProxySetting proxy = TCpDl::ProxyOfSettings();
        if (had) {
            qputenv("http_proxy", saved);
        } else {
            qunsetenv("http_proxy");
        }
        EXPECT_EQ(proxy, (TProxySetting{"proxy.lan", 3128, true}));
    }

} // namespace
