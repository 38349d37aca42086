// "禾沐系列软件" as the user sees it: its tiles from the fake server's list, the programs installed
// here, one download at a time, and installers started only when their signature passes.

#include "ui/services/QmSoftForm.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

#include "engine/base/ExtIniFile.h"
#include "services/AppPath.h"
#include "services/HttpDownloader.h"
#include "services/ServicesStartup.h"
#include "services/TestSigner.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "ui/common/ProgressForm.h"
#include "ui/services/ProgressCancel.h"

#include <gtest/gtest.h>

namespace {

    // Five usable programs and one whose id holds a path. Ids become part of file and download
    // paths, so an id like ../x could lead out of the folder; the entry has to be dropped, not
    // shown.
    const QByteArray FiveAndOneBad = R"([{"id":"zc","name":"足彩专家"},{"id":"bd","name":"北单助手"},
        {"id":"lc","name":"篮彩分析"},{"id":"../x","name":"越界"},{"id":"ssq","name":"双色球"},
        {"id":"dlt","name":"大乐透"}])";

    class QmSoftFormTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "DataHost", server.host());
            MainIni().WriteString("Server", "WebHost", server.host());
            // Only what this key signed passes the check, so a test makes a good signature with
            // maker and a bad one with any other signer.
            MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
            server.route("/inf/soft.json", FakeHttpServer::text(FiveAndOneBad));
            // Records the file instead of starting it and reports success, so a test can see what
            // would have run.
            form.SetRunner([this](const QString& file) {
                started << file;
                return true;
            });
        }

        // The installer's content is "installer of " and the id, and a signature passes only if it
        // was made over exactly these bytes. The delay holds back the installer alone; the
        // signature is served at once.
        void publishInstaller(const QString& id, const QByteArray& signature, int delayMs = 0)
        {
            FakeHttpServer::Reply reply = FakeHttpServer::text("installer of " + id.toUtf8());
            reply.delayMs = delayMs;
            server.route("/down/qm" + id + ".exe", reply);
            server.route("/down/qm" + id + ".exe.sig", FakeHttpServer::text(signature));
        }

        // Lets a test show that a click sent no request for a certain file, which the total number
        // of requests could not tell.
        int requestsFor(const QString& path) const
        {
            int n = 0;
            for (const auto& r : server.requests()) {
                n += r.path == path ? 1 : 0;
            }
            return n;
        }

        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        TestSigner maker;
        // Built with the fixture, before SetUp or a test writes any setting, so the settings take
        // effect through LoadSoftList and not through construction.
        TfmqmSoft form;
        QStringList started;
    };

    // A picture to look at, when LANTU_GRAB_DIR names a folder.
    void grab(QWidget& form, const QString& name)
    {
        const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
        if (!dir.isEmpty()) {
            // Gives the window time to paint before it is grabbed.
            QTest::qWait(50);
            form.grab().save(dir + "/qmsoft-" + name + ".png");
        }
    }

    TEST_F(QmSoftFormTest, FiveProgramsMakeSixTilesInTwoRows)
    {
        const QString program = t.path("apps/bd");
        writeFile(program, "#!/bin/sh\n");
        // A program counts as installed when the file named exe in its folder holds the path of a
        // program that exists. bd points to the file just written; lc points to one that is not
        // there, so its tile has to offer the download again.
        writeFile(AppPath().QmFolder() + "bd/exe", program.toUtf8());
        writeFile(AppPath().QmFolder() + "lc/exe", t.path("apps/removed").toUtf8());
        form.LoadSoftList();
        EXPECT_EQ(form.windowTitle(), "禾沐系列软件");
        // Five usable programs and the web site's tile, which is added at the end.
        ASSERT_EQ(form.Entries().size(), 6);
        // Two rows of tiles; a single row gives 135, so each further row adds 90.
        EXPECT_EQ(form.height(), 225);
        form.show();
        QStringList names;
        QStringList buttons;
        for (int i = 0; i < 6; ++i) {
            QPushButton* button = form.TileButton(i);
            ASSERT_NE(button, nullptr);
            buttons << button->text();
            // The button's parent is the tile, and its label carries the program's name.
            names << button->parentWidget()->findChild<QLabel*>()->text();
        }
        EXPECT_EQ(names, QStringList({"足彩专家", "北单助手", "篮彩分析", "双色球", "大乐透", "访问禾沐网站"}));
        EXPECT_EQ(buttons, QStringList({"下载软件", "打开软件", "下载软件", "下载软件", "下载软件", "打开网站"}));
        // Three in a row.
        EXPECT_EQ(form.TileButton(3)->parentWidget()->x(), form.TileButton(0)->parentWidget()->x());
        EXPECT_GT(form.TileButton(3)->parentWidget()->y(), form.TileButton(0)->parentWidget()->y());
        // The hint about a missing list exists only when there are no programs to show.
        EXPECT_EQ(form.findChild<QLabel*>("lblNoSoft"), nullptr);
        // "关闭" below the tiles, inside the window.
        auto* close = form.findChild<QPushButton*>("btnClose");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        EXPECT_TRUE(form.rect().contains(close->geometry()));
        EXPECT_GE(close->y(), form.TileButton(3)->parentWidget()->geometry().bottom());
        grab(form, "six");

        QTest::mouseClick(form.TileButton(1), Qt::LeftButton);
        // What starts is the path read from the exe file, not that file itself.
        EXPECT_EQ(started, QStringList({program}));
        QTest::mouseClick(form.TileButton(5), Qt::LeftButton);
        ASSERT_EQ(t.prompter().openedUrls.size(), 1);
        EXPECT_EQ(t.prompter().openedUrls[0].toString(), server.host());
    }

    TEST_F(QmSoftFormTest, WithoutTheHostsListTheBuiltInOneShows)
    {
        server.route("/inf/soft.json", FakeHttpServer::text("", 500));
        // The list in the settings is used only when the host gives none, here because of the
        // error status.
        MainIni().WriteString("Server", "SoftList", R"([{"id":"zc","name":"足彩专家"}])");
        form.LoadSoftList();
        // The one program of the settings and the web site's tile.
        ASSERT_EQ(form.Entries().size(), 2);
        EXPECT_EQ(form.height(), 135);

        // A list request the player cancels falls back the same way.
        TfrmProgress::install();
        FakeHttpServer::Reply slow = FakeHttpServer::text(FiveAndOneBad);
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route("/inf/soft.json", slow);
        TfmqmSoft other;
        // Has to exist before LoadSoftList, which returns only when its request is over; the
        // helper's timer presses Cancel while that call is still running.
        ProgressCancel cancel;
        QElapsedTimer clock;
        clock.start();
        other.LoadSoftList();
        EXPECT_LT(clock.elapsed(), 30000);
        ASSERT_EQ(other.Entries().size(), 2);
        EXPECT_EQ(other.Entries()[0].name, "足彩专家");
    }

    // No list from the data host nor in the settings: the window says where one comes from, and
    // "关闭" leaves it.
    TEST_F(QmSoftFormTest, WithNoListConfiguredTheWindowSaysWhereOneComesFrom)
    {
        // The fixture sets no SoftList, so with the data host gone as well only the web site's
        // tile is left.
        MainIni().WriteString("Server", "DataHost", "");
        form.LoadSoftList();
        ASSERT_EQ(form.Entries().size(), 1);
        form.show();
        // The positions checked below are those of a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* none = form.findChild<QLabel*>("lblNoSoft");
        ASSERT_NE(none, nullptr);
        EXPECT_TRUE(none->isVisible());
        EXPECT_TRUE(none->text().contains("DataHost"));
        EXPECT_TRUE(none->text().contains("SoftList"));
        EXPECT_TRUE(form.rect().contains(none->geometry()));
        EXPECT_EQ(form.TileButton(0)->text(), "打开网站");
        grab(form, "none");
        QTest::mouseClick(form.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }

    // A list request that gets no reply is a network failure, not a missing setting: the window says
    // the network-failure text, whole; a server that answers without a list still gets the text that
    // says where a list comes from.
    TEST_F(QmSoftFormTest, AListRequestWithoutAReplySaysTheNetworkFailed)
    {
        MainIni().WriteString("Server", "Timeout", "1");
        FakeHttpServer::Reply late = FakeHttpServer::text(FiveAndOneBad);
        late.delayMs = 60000;
        FakeHttpServer::Reply drip = FakeHttpServer::text(FiveAndOneBad);
        drip.trickleMs = 100;
        // The first two cases reach the deadline in different ways, one by silence and one by a
        // reply that keeps coming too slowly. The last field tells whether the network text is
        // expected; the error status is the counter-example, since there the server did answer.
        const struct
        {
            const char* what;
            QString host;
            FakeHttpServer::Reply reply;
            bool failed;
        } cases[] = {
            {"no reply in its time", server.host(), late, true},
            {"a reply past its deadline", server.host(), drip, true},
            {"no connection", "http://127.0.0.1:1", FakeHttpServer::text(""), true},
            {"an error status", server.host(), FakeHttpServer::text("", 500), false},
        };
        QString network = NetworkFailureText();
        // The label shows the text with plain line feeds, so the line ends are made equal before
        // the two are compared.
        network.replace("\r\n", "\n");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            MainIni().WriteString("Server", "DataHost", c.host);
            server.route("/inf/soft.json", c.reply);
            TfmqmSoft window;
            window.LoadSoftList();
            ASSERT_EQ(window.Entries().size(), 1);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            auto* none = window.findChild<QLabel*>("lblNoSoft");
            ASSERT_NE(none, nullptr);
            // Comparing two truth values checks both directions in one line: the text has to be
            // the network one when the request failed and must not be when it did not.
            EXPECT_EQ(none->text() == network, c.failed) << none->text().toStdString();
            EXPECT_EQ(none->text().contains("DataHost"), !c.failed);
            // The whole text fits inside the window.
            EXPECT_TRUE(window.rect().contains(none->geometry()));
            // A wrapped label needs more height the narrower it is; one lower than heightForWidth
            // would cut off its last lines.
            EXPECT_GE(none->height(), none->heightForWidth(none->width()));
            EXPECT_TRUE(window.rect().contains(window.findChild<QPushButton*>("btnClose")->geometry()));
            if (c.failed) {
                grab(window, "network-failed");
            }
        }
    }

    TEST_F(QmSoftFormTest, ASignedInstallerStartsAndASecondDownloadWaitsItsTurn)
    {
        form.LoadSoftList();
        form.show();
        // The 400 ms delay keeps this download running when the timer below fires at 100 ms.
        publishInstaller("zc", maker.sign("installer of zc"), 400);
        publishInstaller("bd", maker.sign("installer of bd"));
        bool clickedDuring = false;
        // Set up before the first click, because that click returns only when the download is
        // over. The second click therefore happens inside the first.
        QTimer::singleShot(100, &form, [&] {
            clickedDuring = form.IsDownloading();
            QTest::mouseClick(form.TileButton(1), Qt::LeftButton);
        });
        QTest::mouseClick(form.TileButton(0), Qt::LeftButton);
        // Proves that the second click really fell into the download; otherwise the checks below
        // would say nothing.
        EXPECT_TRUE(clickedDuring);
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_EQ(t.prompter().tasks[0].text, "软件下载中，请稍后！");
        // The second download is turned down with a message, not queued: nothing is requested for
        // it, and only the first installer starts.
        EXPECT_EQ(requestsFor("/down/qmbd.exe"), 0);
        // The installer is saved under one fixed name whatever the program, so two downloads at
        // once would write to the same file.
        const QString installer = AppPath().DataFolder() + "~qmsetup.exe";
        EXPECT_EQ(started, QStringList({installer}));
        EXPECT_EQ(readFile(installer), "installer of zc");
        EXPECT_FALSE(form.findChild<QWidget*>("pnlProgress")->isVisible());
    }

    // Every way "下载软件" can end without an installer to start says its cause and leaves neither the
    // installer nor its signature behind.
    TEST_F(QmSoftFormTest, EveryFailureSaysItsCauseAndLeavesNoFile)
    {
        // A short limit, so that the time-out case ends soon.
        MainIni().WriteString("Server", "Timeout", "1");
        form.LoadSoftList();
        form.show();
        // Signs the same bytes with a key the settings do not know, so the check fails because of
        // the signer and not because of the content.
        TestSigner stranger;
        FakeHttpServer::Reply drip = FakeHttpServer::text("installer of zc, slowly");
        drip.trickleMs = 100;
        struct Case
        {
            const char* what;
            FakeHttpServer::Reply installer;
            FakeHttpServer::Reply signature;
            QString said;
        };
        // The last field need only be contained in the message, so some cases give the whole text
        // and others just the part that names the cause.
        const std::vector<Case> cases = {
            {"no installer",
             FakeHttpServer::text("", 404),
             FakeHttpServer::text(maker.sign("installer of zc")),
             "服务器上没有这个软件的安装程序（HTTP 404）！"},
            {"no signature",
             FakeHttpServer::text("installer of zc"),
             FakeHttpServer::text("", 404),
             "服务器上没有安装程序的签名文件（HTTP 404）！\r\n安装程序无法校验，已删除，没有运行。"},
            {"wrong signature",
             FakeHttpServer::text("installer of zc"),
             FakeHttpServer::text(stranger.sign("installer of zc")),
             "安装程序没有通过签名校验，已删除，没有运行"},
            {"time-out", drip, FakeHttpServer::text(maker.sign("installer of zc")), "下载这个软件的安装程序超时"},
            {"server error", FakeHttpServer::text("", 500), FakeHttpServer::text(""), "HTTP 500"},
        };
        const QString installer = AppPath().DataFolder() + "~qmsetup.exe";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            t.prompter().clear();
            // An old installer is never taken for the new one.
            writeFile(installer, "old installer");
            server.route("/down/qmzc.exe", c.installer);
            server.route("/down/qmzc.exe.sig", c.signature);
            QTest::mouseClick(form.TileButton(0), Qt::LeftButton);
            // The list is not cleared between the cases, so it stays empty only if none of them
            // started anything.
            EXPECT_TRUE(started.isEmpty());
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
            EXPECT_TRUE(t.prompter().messages[0].text.contains(c.said)) << t.prompter().messages[0].text.toStdString();
            EXPECT_FALSE(QFileInfo::exists(installer));
            EXPECT_FALSE(QFileInfo::exists(installer + ".sig"));
        }
        EXPECT_TRUE(form.isVisible());

        // Closing the window cancels a running download, and says so.
        t.prompter().clear();
        // The limit is raised above the reply's delay of 20 seconds, so that Escape after 200 ms
        // is what ends the download.
        MainIni().WriteString("Server", "Timeout", "30");
        // The signature is a good one: without the cancellation this installer would have started.
        publishInstaller("zc", maker.sign("installer of zc"), 20000);
        QTimer::singleShot(200, &form, [this] {
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        QTest::mouseClick(form.TileButton(0), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        // The whole list is compared, so a failure message on top of the cancellation would be
        // noticed.
        EXPECT_EQ(t.prompter().texts(), QStringList({"软件下载已取消。"}));
        EXPECT_FALSE(QFileInfo::exists(installer));
        EXPECT_TRUE(started.isEmpty());
    }

    TEST_F(QmSoftFormTest, WithoutTheWebSiteTheDownloadSaysItIsNotConfigured)
    {
        MainIni().WriteString("Server", "WebHost", "");
        form.LoadSoftList();
        QTest::mouseClick(form.TileButton(0), Qt::LeftButton);
        QTest::mouseClick(form.TileButton(5), Qt::LeftButton);
        // Both clicks, the download and the web site, report the missing address, one message
        // each.
        ASSERT_EQ(t.prompter().tasks.size(), 2);
        EXPECT_TRUE(t.prompter().tasks[0].text.contains("WebHost"));
        EXPECT_TRUE(t.prompter().openedUrls.isEmpty());
        // The one request is the list fetched by LoadSoftList; neither click reached the server.
        EXPECT_EQ(server.requestCount(), 1);
    }

} // namespace
