// The release checks against the fake server: the program's own check with the upgrade program, and
// the software update command with its information file. Downloaded code runs or is installed only
// when its signature passes.

#include "services/QmUpdater.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <vector>

#include "TestSigner.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "services/AppPath.h"
#include "services/AsyncCall.h"
#include "services/AutoUpgrader.h"
#include "services/BuildInfo.h"
#include "services/HttpDownloader.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    const QByteArray UpgraderBytes = "#!/bin/sh\necho upgraded\n";

    class QmUpdaterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "ApiHost", server.host());
            MainIni().WriteString("Server", "StaticHost", server.host());
            MainIni().WriteString("Server", "Upgrader", "upgrader");
            MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
            publishUpgrader(maker.sign(UpgraderBytes));
            updater.SetVersionDate("2021-03-08");
            updater.SetApp("lantu");
            updater.SetVer("1.7");
            updater.SetOnNewUpdate([this] {
                ++questions;
                return answer;
            });
            updater.SetRunner([this](const QString& file, const QStringList& arguments, const QString& folder) {
                runs << file + u' ' + arguments.join(u' ');
                ranBytes = readFile(file);
                ranIn = folder;
                return true;
            });
        }

        void publishUpgrader(const QByteArray& signature)
        {
            server.route("/d/upgrader", FakeHttpServer::text(UpgraderBytes));
            server.route("/d/upgrader.sig", FakeHttpServer::text(signature));
        }

        void release(const QString& path, const QString& time)
        {
            server.route(path,
                         FakeHttpServer::text(QStringLiteral("{\"time\":\"%1\",\"url\":\"x\"}").arg(time).toUtf8()));
        }

        void check()
        {
            ASSERT_TRUE(updater.Check());
            ASSERT_TRUE(QTest::qWaitFor([this] {
                return !updater.IsChecking() && TAsyncCall::Pending() == 0;
            }));
        }

        QStringList paths() const
        {
            QStringList out;
            for (const auto& r : server.requests()) {
                out << r.path;
            }
            return out;
        }

        QJsonObject config() const
        {
            return QJsonDocument::fromJson(readFile(t.path("upgrader.cfg"))).object();
        }

        QString upgrader() const
        {
            return t.path("upgrader");
        }

        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        TestSigner maker;
        TQmUpdater updater;
        int questions = 0;
        bool answer = true;
        QStringList runs;
        QByteArray ranBytes;
        QString ranIn;
    };

    TEST_F(QmUpdaterTest, TheFirstAddressAnsweringSkipsTheSecondAndANewerReleaseStartsTheUpgrader)
    {
        release("/cfg/updater.lantu.1.7", "2999-01-01");
        release("/cfg/updater.lantu", "2999-01-01");
        check();
        EXPECT_EQ(paths(), QStringList({"/d/upgrader", "/d/upgrader.sig", "/cfg/updater.lantu.1.7"}));
        EXPECT_EQ(readFile(upgrader()), UpgraderBytes);
        const QByteArray cfg = readFile(t.path("upgrader.cfg"));
        EXPECT_TRUE(cfg.endsWith("}\r\n"));
        EXPECT_EQ(config().value("app").toString(), "lantu.1.7");
        EXPECT_EQ(config().value("ver").toString(), "1.7");
        EXPECT_EQ(config().value("exe").toString(), QCoreApplication::applicationFilePath());
        EXPECT_EQ(questions, 1);
        // A private copy, checked, started in the program folder.
        ASSERT_EQ(runs.size(), 1);
        EXPECT_TRUE(runs[0].startsWith(QDir(t.ctx().runFolder()).path() + u'/')) << runs[0].toStdString();
        EXPECT_TRUE(runs[0].endsWith("upgrader auto")) << runs[0].toStdString();
        EXPECT_EQ(ranBytes, UpgraderBytes);
        EXPECT_EQ(QDir(ranIn).canonicalPath(), QDir(t.ctx().programFolder()).canonicalPath());

        // A second check finds the upgrader in place and fetches it no more.
        server.clearRequests();
        check();
        EXPECT_EQ(paths(), QStringList({"/cfg/updater.lantu.1.7"}));
    }

    TEST_F(QmUpdaterTest, OnlyTheSecondAddressAnsweringWritesTheBareProduct)
    {
        release("/cfg/updater.lantu", "2999-01-01");
        check();
        EXPECT_EQ(paths().mid(2), QStringList({"/cfg/updater.lantu.1.7", "/cfg/updater.lantu"}));
        EXPECT_EQ(config().value("app").toString(), "lantu");
        EXPECT_EQ(runs.size(), 1);
    }

    TEST_F(QmUpdaterTest, ARejectedOrOlderReleaseStartsNothingButKeepsTheConfiguration)
    {
        release("/cfg/updater.lantu.1.7", "2021-03-08");
        check();
        EXPECT_EQ(questions, 0);
        EXPECT_TRUE(QFile::exists(t.path("upgrader.cfg")));
        release("/cfg/updater.lantu.1.7", "2021-03-09");
        answer = false;
        check();
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(runs.isEmpty());
        EXPECT_TRUE(QFile::exists(t.path("upgrader.cfg")));
    }

    TEST_F(QmUpdaterTest, AnUnverifiedUpgraderIsNeverLaunched)
    {
        release("/cfg/updater.lantu.1.7", "2999-01-01");
        TestSigner stranger;
        publishUpgrader(stranger.sign(UpgraderBytes));
        check();
        EXPECT_EQ(questions, 0);
        EXPECT_TRUE(runs.isEmpty());
        // Refused, it goes (and the error log says so), so that the next check fetches it again.
        EXPECT_FALSE(QFile::exists(upgrader()));
        EXPECT_FALSE(QFile::exists(upgrader() + ".sig"));
        EXPECT_TRUE(Gbk::decode(readFile(AppPath().DataFolder() + "error.log")).contains("没有通过签名校验"));
        publishUpgrader(maker.sign(UpgraderBytes));
        server.clearRequests();
        check();
        EXPECT_EQ(paths().mid(0, 2), QStringList({"/d/upgrader", "/d/upgrader.sig"}));
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(runs.size(), 1);

        // One that went bad in place is fetched again too.
        writeFile(upgrader(), "#!/bin/sh\nrm -rf ~\n");
        server.clearRequests();
        questions = 0;
        runs.clear();
        check();
        EXPECT_EQ(paths().mid(0, 2), QStringList({"/d/upgrader", "/d/upgrader.sig"}));
        EXPECT_EQ(readFile(upgrader()), UpgraderBytes);
        EXPECT_EQ(runs.size(), 1);
        runs.clear();
        questions = 0;

        // Signed, but changed while the question was open: checked again right before it runs.
        publishUpgrader(maker.sign(UpgraderBytes));
        QFile::remove(upgrader());
        updater.SetOnNewUpdate([this] {
            ++questions;
            QFile file(upgrader());
            file.open(QIODevice::Append);
            file.write("rm -rf ~\n");
            return true;
        });
        check();
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(runs.isEmpty());
    }

    TEST_F(QmUpdaterTest, AnErrorPageIsNeverKeptAsTheUpgrader)
    {
        release("/cfg/updater.lantu.1.7", "2999-01-01");
        server.route("/d/upgrader", FakeHttpServer::text("<html>404</html>", 404));
        check();
        EXPECT_FALSE(QFile::exists(upgrader()));
        EXPECT_EQ(questions, 0);
        EXPECT_FALSE(paths().contains("/cfg/updater.lantu.1.7"));
    }

    TEST_F(QmUpdaterTest, WithoutAnUpgraderOrAnApiHostNothingIsAsked)
    {
        for (const QString& name : {QString(), QStringLiteral("../upgrader"), QStringLiteral("bin/upgrader")}) {
            MainIni().WriteString("Server", "Upgrader", name);
            EXPECT_FALSE(updater.Check()) << name.toStdString();
        }
        MainIni().WriteString("Server", "Upgrader", "upgrader");
        MainIni().WriteString("Server", "ApiHost", "");
        EXPECT_FALSE(updater.Check());
        EXPECT_EQ(server.requestCount(), 0);
    }

    TEST(QmUpdaterDates, OnlyAStrictlyLaterDayIsNewer)
    {
        struct Case
        {
            QString release;
            bool newer;
        };
        const std::vector<Case> cases = {
            {"2021-03-09", true},
            {"2021-03-08", false},
            {"2021-03-07", false},
            {" 2022-01-01 ", true},
            {"2021-3-9", false},
            {"09/03/2021", false},
            {"2021-02-30", false},
            {"", false},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TQmUpdater::IsNewer(c.release, "2021-03-08"), c.newer) << c.release.toStdString();
        }
        EXPECT_TRUE(TQmUpdater::CnStrToDate(BuildDate()));
    }

    TEST(QmUpdaterConfig, CompactAsciiJsonFollowedByCrLf)
    {
        const QJsonObject config{{"app", "lantu"}, {"exe", "/opt/澜途/lantu"}, {"ver", "1.7"}};
        EXPECT_EQ(TQmUpdater::ConfigText(config),
                  "{\"app\":\"lantu\",\"exe\":\"/opt/\\u6f9c\\u9014/lantu\",\"ver\":\"1.7\"}\r\n");
    }

    class AutoUpgraderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
            writeFile(target, "old program");
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
            upgrader.SetInfoFile(server.url("/inf/lantu.txt"));
            upgrader.SetFileList({{server.url("/download/exe/lantu.exe"), target}});
            upgrader.SetVersionDate("2021-03-08");
        }

        void publish(const QByteArray& program, const QByteArray& signature)
        {
            server.route("/download/exe/lantu.exe", FakeHttpServer::text(program));
            server.route("/download/exe/lantu.exe.sig", FakeHttpServer::text(signature));
        }

        void run(bool silent)
        {
            bool finished = false;
            QObject::connect(&upgrader, &TAutoUpgrader::checkFinished, [&] {
                finished = true;
            });
            ASSERT_TRUE(upgrader.CheckUpdate(silent, [this](const QString& address, const QString& file) {
                ++downloads;
                THttpDownloader http;
                http.Download(address, file);
                return http.Result();
            }));
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return finished && TAsyncCall::Pending() == 0;
            }));
        }

        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        TestSigner maker;
        TAutoUpgrader upgrader;
        const QString target = t.path("bin/lantu");
        int downloads = 0;
    };

    TEST_F(AutoUpgraderTest, NoNewerReleaseIsSaidOnlyWhenTheUserAsked)
    {
        server.route("/inf/lantu.txt", FakeHttpServer::text("date=2021-03-08\r\nversion=1.7\r\n"));
        run(true);
        EXPECT_TRUE(t.prompter().tasks.isEmpty());
        run(false);
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_EQ(t.prompter().tasks[0].text, "暂时无可用更新！");
        // A failure says its cause, not a false "no update".
        server.route("/inf/lantu.txt", FakeHttpServer::text("", 404));
        run(false);
        ASSERT_EQ(t.prompter().tasks.size(), 2);
        EXPECT_EQ(t.prompter().tasks[1].text, "服务器上没有升级信息文件（HTTP 404）！");
        upgrader.SetInfoFile("http://127.0.0.1:1/inf/lantu.txt");
        run(false);
        ASSERT_EQ(t.prompter().tasks.size(), 3);
        EXPECT_EQ(t.prompter().tasks[2].text, NetworkFailureText());
        EXPECT_EQ(downloads, 0);
    }

    // Every way an offered release can fail to install says its cause, replaces nothing and leaves
    // nothing it fetched on disk.
    TEST_F(AutoUpgraderTest, EveryFailedInstallSaysItsCause)
    {
        server.route("/inf/lantu.txt", FakeHttpServer::text("date=2999-01-01\nversion=1.8\n"));
        TestSigner stranger;
        const struct
        {
            const char* what;
            FakeHttpServer::Reply program;
            FakeHttpServer::Reply signature;
            QString said;
        } cases[] = {
            {"no program",
             FakeHttpServer::text("", 404),
             FakeHttpServer::text(maker.sign("new program")),
             "服务器上没有新版本的程序文件（HTTP 404）！"},
            {"no signature",
             FakeHttpServer::text("new program"),
             FakeHttpServer::text("", 404),
             "服务器上没有新版本的签名文件（HTTP 404）！\r\n新版本无法校验，没有安装。"},
            {"wrong signature",
             FakeHttpServer::text("new program"),
             FakeHttpServer::text(stranger.sign("new program")),
             "新版本没有通过签名校验，没有安装"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            t.prompter().clear();
            server.route("/download/exe/lantu.exe", c.program);
            server.route("/download/exe/lantu.exe.sig", c.signature);
            t.prompter().answerTask(Prompter::TaskFirstButton);
            run(true);
            EXPECT_EQ(readFile(target), "old program");
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
            EXPECT_TRUE(t.prompter().messages[0].text.startsWith(c.said))
                << t.prompter().messages[0].text.toStdString();
            EXPECT_TRUE(QDir(t.ctx().runFolder()).entryList({"*lantu*"}, QDir::Files).isEmpty());
        }
    }

    // Both release checks find a release at once: their questions come one after the other, and
    // neither while another box is open.
    TEST_F(AutoUpgraderTest, ReleaseQuestionsComeOneAtATimeAndNeverOverAnotherBox)
    {
        server.route("/inf/lantu.txt", FakeHttpServer::text("date=2999-01-01\nversion=1.8\n"));
        server.route("/cfg/updater.lantu.1.7", FakeHttpServer::text("{\"time\":\"2999-01-01\"}"));
        server.route("/d/upgrader", FakeHttpServer::text(UpgraderBytes));
        server.route("/d/upgrader.sig", FakeHttpServer::text(maker.sign(UpgraderBytes)));
        MainIni().WriteString("Server", "ApiHost", server.host());
        MainIni().WriteString("Server", "StaticHost", server.host());
        MainIni().WriteString("Server", "Upgrader", "upgrader");
        TQmUpdater updater;
        updater.SetVersionDate("2021-03-08");
        updater.SetApp("lantu");
        updater.SetVer("1.7");
        QStringList asked;
        int open = 0;
        qsizetype overlapped = 0;
        updater.SetOnNewUpdate([&] {
            asked << "升级提示";
            overlapped += open > 0 || t.prompter().modalOpen ? 1 : 0;
            ++open;
            // While this one is open, the other may not come.
            const qsizetype before = t.prompter().tasks.size();
            QTest::qWait(1200);
            overlapped += t.prompter().tasks.size() != before ? 1 : 0;
            --open;
            return false;
        });
        // A box the player is reading: nothing may open over it.
        t.prompter().modalOpen = true;
        t.prompter().answerTask(Prompter::TaskFirstButton + 1);
        bool finished = false;
        QObject::connect(&upgrader, &TAutoUpgrader::checkFinished, [&] {
            finished = true;
        });
        ASSERT_TRUE(updater.Check());
        ASSERT_TRUE(upgrader.CheckUpdate(true, [](const QString&, const QString&) {
            return TDownloadResult();
        }));
        QTest::qWait(1500);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(t.prompter().tasks.isEmpty());

        t.prompter().modalOpen = false;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return finished && !updater.IsChecking() && TAsyncCall::Pending() == 0;
        }));
        ASSERT_EQ(asked.size(), 1);
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_TRUE(t.prompter().tasks[0].text.startsWith("发现新版本1.8"));
        EXPECT_EQ(overlapped, 0);
    }

    TEST_F(AutoUpgraderTest, ASignedReleaseReplacesTheProgramAndKeepsItRunnable)
    {
        server.route("/inf/lantu.txt", FakeHttpServer::text("date=2999-01-01\nversion=1.8\nnote=更快的过滤\n"));
        publish("new program", maker.sign("new program"));
        t.prompter().answerTask(Prompter::TaskFirstButton);
        run(true);
        ASSERT_GE(t.prompter().tasks.size(), 2);
        EXPECT_TRUE(t.prompter().tasks[0].text.startsWith("发现新版本1.8（2999-01-01 发布）"));
        EXPECT_TRUE(t.prompter().tasks[0].text.endsWith("更快的过滤"));
        EXPECT_EQ(readFile(target), "new program");
        EXPECT_TRUE(QFileInfo(target).isExecutable());
        EXPECT_EQ(downloads, 2);
    }

    TEST_F(AutoUpgraderTest, AnUnsignedReleaseLeavesTheProgramAsItWas)
    {
        server.route("/inf/lantu.txt", FakeHttpServer::text("date=2999-01-01\nversion=1.8\n"));
        TestSigner stranger;
        publish("evil program", stranger.sign("evil program"));
        t.prompter().answerTask(Prompter::TaskFirstButton);
        run(false);
        EXPECT_EQ(readFile(target), "old program");
        EXPECT_FALSE(t.prompter().messages.isEmpty());
        // "稍候": nothing is fetched.
        downloads = 0;
        t.prompter().answerTask(Prompter::TaskFirstButton + 1);
        run(false);
        EXPECT_EQ(downloads, 0);
    }

    TEST_F(AutoUpgraderTest, WithoutAnAddressTheCommandSaysItIsNotConfigured)
    {
        upgrader.SetInfoFile(QString());
        EXPECT_FALSE(upgrader.CheckUpdate(true, nullptr));
        EXPECT_TRUE(t.prompter().tasks.isEmpty());
        EXPECT_FALSE(upgrader.CheckUpdate(false, nullptr));
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_TRUE(t.prompter().tasks[0].text.contains("DataHost"));
    }

    TEST(AutoUpgraderInfo, ADateIsNeeded)
    {
        EXPECT_FALSE(TAutoUpgrader::ParseInfo("version=1.8"));
        EXPECT_FALSE(TAutoUpgrader::ParseInfo("date=soon"));
        EXPECT_FALSE(TAutoUpgrader::ParseInfo("<html>"));
        const auto release = TAutoUpgrader::ParseInfo(" Date = 2024-05-06 \r\nversion=1.8");
        ASSERT_TRUE(release);
        EXPECT_EQ(release->date, QDate(2024, 5, 6));
        EXPECT_EQ(release->version, "1.8");
    }

} // namespace
