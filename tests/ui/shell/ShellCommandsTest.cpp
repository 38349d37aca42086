// The main window's commands that decide something themselves: the tool starters of the system menu
// and the script updates of the online menu, run against a fake data host and a real database.

#include "ui/shell/ShellCommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <set>
#include <tuple>

#include "data/DataStartup.h"
#include "data/LotteryModule.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "services/DataUpdate.h"
#include "services/HttpDownloader.h"
#include "services/ScriptUpdate.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "ui/services/DownLoadForm.h"

#include <gtest/gtest.h>

namespace {

    // Title that the success box, the no-answer warning and the missing-program box must carry,
    // compared by exact equality.
    const QString Caption = QStringLiteral("系统提示");

    // Reduces the recorded boxes to their texts in order, so one comparison with an expected list
    // catches an extra or missing box as well as a wrong wording.
    QStringList messageTexts(const ScriptedPrompter& p)
    {
        QStringList out;
        for (const auto& m : p.messages) {
            out.append(m.text);
        }
        return out;
    }

    // Searches the live top-level widgets instead of keeping a pointer, since the window comes and
    // goes with a command. Hidden windows are found too, so callers that need it on screen also
    // test isVisible(); null means that no such window exists at all.
    TfrmDownLoad* downloadWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TfrmDownLoad*>(w)) {
                return form;
            }
        }
        return nullptr;
    }

    // Notes what the download window shows each time the event loop runs while it is up.
    class WindowWatcher
    {
    public:
        using State = std::tuple<QString, QString, bool, bool>;

        // The zero interval makes the timer fire on every pass of the event loop. The update
        // command blocks its caller, so samples are taken inside the loops it runs itself, and the
        // watcher must therefore exist before the command starts.
        WindowWatcher()
        {
            m_timer.setInterval(0);
            QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
                TfrmDownLoad* form = downloadWindow();
                if (!form || !form->isVisible()) {
                    return;
                }
                // The set keeps one entry per distinct combination, so many ticks on an unchanged
                // screen add nothing. The object names must exist in the form, because the
                // findChild results are used without a null check.
                states.insert({form->findChild<QLabel*>("lblStep")->text().trimmed(),
                               form->findChild<QLabel*>("lblInfo")->text(),
                               form->findChild<QProgressBar*>("pbDownload")->isVisible(),
                               form->findChild<QProgressBar*>("Animate1")->isVisible()});
                // Optional pictures: when the variable names a directory, every tick saves the
                // window there. The number is the count of distinct states so far, so ticks in the
                // same state overwrite one file, and two states leave step1 and step2.
                const QString shots = qEnvironmentVariable("LANTU_SHOTS");
                if (!shots.isEmpty()) {
                    QDir().mkpath(shots);
                    form->grab().save(shots + QStringLiteral("/frmDownLoad-step%1.png").arg(states.size()));
                }
            });
            m_timer.start();
        }

        // Step label, info label, then the visibility of pbDownload and of Animate1. The set sorts
        // by value, not by time, so it can tell that a state was seen but not when.
        std::set<State> states;

    private:
        // Declared after the set and so destroyed before it: no tick can reach a set that is
        // already gone.
        QTimer m_timer;
    };

    class ShellCommandsTest : public ::testing::Test
    {
    protected:
        // The assertions here are fatal, so a failed startup or a server that does not listen ends
        // the test before its body runs.
        void SetUp() override
        {
            ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
            ASSERT_TRUE(server.isListening());
            // The data host becomes the local fake server and the system proxy is switched off, so
            // that requests go to that server directly.
            MainIni().WriteString("Server", "DataHost", server.host());
            MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
            InstallDownLoadForm(t.ctx());
            parent.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        }

        // The fallback of -1 is a value COUNT(*) cannot give, so it can never match an expected
        // count, not even that of an empty table.
        int teams()
        {
            return dmLottery().QueryInteger(QStringLiteral("SELECT COUNT(*) FROM FT_Teams"), -1);
        }

        // A script of n inserts into the team table, in GBK as the data host writes it.
        static QByteArray teamScript(int n)
        {
            QStringList lines{QStringLiteral("-- 球队资料")};
            for (int i = 1; i <= n; ++i) {
                // Both %1 marks take the same number: i = 1 gives TeamID 1 and the name 球队1. With
                // the leading comment line, teamScript(70) has 71 lines but 70 inserts.
                lines.append(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (%1, '球队%1')").arg(i));
            }
            return Gbk::encodeLines(lines);
        }

        // Declared first, so it is built before the server and the parent window and outlives
        // both.
        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        QWidget parent;
    };

    // Ties a command to the kind that selects its expected texts and to the path the fake server
    // has to answer for it, so one test body can cover both updates.
    struct UpdateCommand
    {
        TScriptUpdateKind kind;
        void (*run)(QWidget*);
        const char* path;
    };

    const UpdateCommand UpdateCommands[] = {
        {TScriptUpdateKind::Match, RunMatchScriptUpdate, "/data/zc/match.sql"},
        {TScriptUpdateKind::LotRule, RunLotRuleScriptUpdate, "/data/zc/LotRule.sql"},
    };

    // A script that arrived runs on the database and goes; one whose statements all fail or are
    // refused changes nothing; a failed download says only what the download says. The work file is
    // gone after each, and a stale one from before is never run.
    TEST_F(ShellCommandsTest, ScriptUpdatesRunTheDownloadedScriptAndReport)
    {
        // The match update stops early while no server answer is known, so one has to be set
        // before the loop.
        TDataUpdate::SetServerAnswer(QStringLiteral("<?xml version=\"1.0\"?><DATAPACKET/>"));
        const QString work = TScriptUpdate::WorkFile();
        for (const UpdateCommand& command : UpdateCommands) {
            SCOPED_TRACE(command.path);
            // Both passes insert TeamID 1 to 70, so the rows of the first must go before the
            // second; the count of 70 then belongs to the command under test.
            dmLottery().ExecSQL(QStringLiteral("DELETE FROM FT_Teams"));

            server.route(command.path, FakeHttpServer::text(teamScript(70)));
            {
                // The inner scope ends the watcher with the first run, so the later runs of this
                // pass are not sampled.
                WindowWatcher watcher;
                command.run(&parent);
                if (command.kind == TScriptUpdateKind::Match) {
                    // The shared window with its two steps, then released.
                    const std::set<WindowWatcher::State> seen = watcher.states;
                    // While downloading, pbDownload is shown and Animate1 hidden; while the script
                    // runs, the two are swapped.
                    EXPECT_TRUE(
                        seen.count({QStringLiteral("步骤 1/2"), QStringLiteral("下载数据,请稍候..."), true, false}));
                    EXPECT_TRUE(
                        seen.count({QStringLiteral("步骤 2/2"), QStringLiteral("更新数据,请稍候..."), false, true}));
                    EXPECT_EQ(downloadWindow(), nullptr);
                }
            }
            EXPECT_EQ(teams(), 70);
            // Fatal, because the following lines index the first message.
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].text, TScriptUpdate::SuccessText(command.kind));
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Information);
            EXPECT_EQ(t.prompter().messages[0].caption, Caption);
            EXPECT_FALSE(QFile::exists(work));
            // Emptied after each run so that the next size check counts the boxes of that run
            // alone.
            t.prompter().clear();

            // Nothing here may run: a comment, a failing insert, and what a script may not do at all.
            server.route(command.path,
                         FakeHttpServer::text("-- x\r\nINSERT INTO FT_Teams (TeamID) VALUES (1)\r\n"
                                              "DROP TABLE FT_Teams\r\nCREATE TABLE x (a)\r\n"));
            command.run(&parent);
            // The 70 teams of the first run are still in the table, so the same count shows both
            // that the insert added nothing and that DROP TABLE was not carried out.
            EXPECT_EQ(teams(), 70);
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].text, TScriptUpdate::NothingRanText(command.kind));
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
            EXPECT_FALSE(QFile::exists(work));
            t.prompter().clear();

            // A script that crosses a bound is taken back whole: the lines before it stay out too.
            server.route(command.path,
                         FakeHttpServer::text("DELETE FROM FT_Teams\r\n"
                                              "INSERT INTO FT_Teams (TeamName) VALUES (zeroblob(900000000))\r\n"));
            command.run(&parent);
            // The DELETE ahead of the 900,000,000-byte blob would have emptied the table on its
            // own; 70 rows show that it was undone along with the failing line.
            EXPECT_EQ(teams(), 70);
            ASSERT_EQ(t.prompter().messages.size(), 1);
            // The text has two parts split by a line break, and section 0 to 0 takes the first,
            // such as 对不起，更新彩票玩法失败！ for the rule update. The rest of the box may differ here.
            EXPECT_TRUE(t.prompter().messages[0].text.startsWith(
                TScriptUpdate::NothingRanText(command.kind).section(QStringLiteral("\r\n"), 0, 0)));
            EXPECT_TRUE(t.prompter().messages[0].text.contains(QStringLiteral("数据没有任何改动")));
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
            EXPECT_FALSE(QFile::exists(work));
            t.prompter().clear();

            // A leftover work file that would empty the table if it ran. The 404 brings no new
            // script to replace it, so 70 rows prove that the old one was left alone.
            writeFile(work, "DELETE FROM FT_Teams\r\n");
            server.route(command.path, FakeHttpServer::text("gone", 404));
            command.run(&parent);
            EXPECT_EQ(teams(), 70);
            // The whole list is compared, so a second box from the command on top of the
            // download's own would fail.
            EXPECT_EQ(messageTexts(t.prompter()), QStringList{NetworkFailureText()});
            EXPECT_FALSE(QFile::exists(work));
            t.prompter().clear();
        }
        const QStringList texts = {TScriptUpdate::SuccessText(TScriptUpdateKind::Match),
                                   TScriptUpdate::NothingRanText(TScriptUpdateKind::Match),
                                   TScriptUpdate::SuccessText(TScriptUpdateKind::LotRule),
                                   TScriptUpdate::NothingRanText(TScriptUpdateKind::LotRule)};
        // The checks above compare the boxes with the same functions that produce the texts, so a
        // changed wording would pass there. The literals here pin the wording itself.
        EXPECT_EQ(texts,
                  QStringList({QStringLiteral("恭喜，联赛对阵及比分数据更新成功！"),
                               QStringLiteral("对不起，更新联赛对阵及比分数据失败！\r\n可能您的联赛对阵及比分数据已经"
                                              "更新，或者服务器未提供最新数据下载！"),
                               QStringLiteral("恭喜，彩票玩法在线升级成功！"),
                               QStringLiteral("对不起，更新彩票玩法失败！\r\n可能您的彩票玩法已经更新，或者服务器未提供"
                                              "最新数据下载！")}));
    }

    // A script in UTF-8, with or without a byte-order mark, stores its names as written; one in GBK
    // too; one that is neither runs nothing.
    TEST_F(ShellCommandsTest, ScriptsAreReadAsUtf8WhenValidElseGbk)
    {
        // The name is all Chinese characters, so decoding with the wrong character set changes
        // what is stored; a plain ASCII name would read the same either way.
        const QString insert = QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, '曼彻斯特联')");
        const struct
        {
            const char* label;
            QByteArray script;
        } texts[] = {
            {"utf-8", insert.toUtf8()},
            {"utf-8 with a byte-order mark", "\xEF\xBB\xBF" + insert.toUtf8()},
            {"gbk", Gbk::encode(insert)},
        };
        for (const auto& c : texts) {
            SCOPED_TRACE(c.label);
            t.prompter().clear();
            // Every script inserts TeamID 1, so the row of the previous case must go first, or the
            // name read back could be the old one.
            dmLottery().ExecSQL(QStringLiteral("DELETE FROM FT_Teams"));
            server.route("/data/zc/LotRule.sql", FakeHttpServer::text(c.script));
            RunLotRuleScriptUpdate(&parent);
            EXPECT_EQ(messageTexts(t.prompter()), QStringList{TScriptUpdate::SuccessText(TScriptUpdateKind::LotRule)});
            EXPECT_EQ(dmLottery().QueryString(QStringLiteral("SELECT TeamName FROM FT_Teams WHERE TeamID = 1"), ""),
                      QStringLiteral("曼彻斯特联"));
        }

        t.prompter().clear();
        dmLottery().ExecSQL(QStringLiteral("DELETE FROM FT_Teams"));
        // 0x81 cannot begin a UTF-8 sequence, and although it is a GBK lead byte, 0x7F is not a
        // valid second byte, so the script fails both readings.
        server.route("/data/zc/LotRule.sql",
                     FakeHttpServer::text("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, '\x81\x7F')"));
        RunLotRuleScriptUpdate(&parent);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_TRUE(t.prompter().messages[0].text.contains(QStringLiteral("UTF-8")));
        EXPECT_TRUE(t.prompter().messages[0].text.contains(QStringLiteral("GBK")));
        EXPECT_EQ(teams(), 0);
        EXPECT_FALSE(QFile::exists(TScriptUpdate::WorkFile()));
    }

    // A script that would run for hours runs in the download window, whose Cancel ends it; the other
    // windows take no input meanwhile, and nothing of the script stays.
    TEST_F(ShellCommandsTest, ARunningScriptIsCancelledFromTheWindow)
    {
        TDataUpdate::SetServerAnswer(QStringLiteral("<?xml version=\"1.0\"?><DATAPACKET/>"));
        // The script opens by deleting everything, so a cancel that kept its finished statements
        // would show up in the row count.
        QByteArray hang = "DELETE FROM FT_Teams\r\n";
        for (int i = 0; i < 200; ++i) {
            hang += "INSERT INTO FT_Teams (TeamName) VALUES ('t" + QByteArray::number(i) + "')\r\n";
        }
        // After the 200 inserts the four-way join has 200 × 200 × 200 × 200 = 1,600,000,000
        // combinations to count, which keeps this one statement busy long enough for Cancel to be
        // pressed in the middle of it.
        hang +=
            "UPDATE FT_Teams SET TeamName = (SELECT count(*) FROM FT_Teams a, FT_Teams b, FT_Teams c, FT_Teams d)\r\n";
        for (const UpdateCommand& command : UpdateCommands) {
            SCOPED_TRACE(command.path);
            t.prompter().clear();
            dmLottery().ExecSQL(QStringLiteral("DELETE FROM FT_Teams"));
            // One row from before the script tells the outcomes apart: 1 means everything was
            // undone, 0 that the DELETE stayed, 200 that the inserts stayed.
            dmLottery().ExecSQL(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'kept')"));
            server.route(command.path, FakeHttpServer::text(hang));
            bool parentWasDisabled = false;
            // Has to be connected and started before the command, which does not return until the
            // script has ended; its ticks arrive through the event loop that runs meanwhile.
            QTimer press;
            press.setInterval(200);
            QObject::connect(&press, &QTimer::timeout, [&] {
                TfrmDownLoad* form = downloadWindow();
                // Animate1 is visible in the script step, so waiting for it keeps the click from
                // cancelling the download instead.
                if (!form || !form->isVisible() || !form->findChild<QProgressBar*>("Animate1")->isVisible()) {
                    return;
                }
                // Read before the click, because the parent is enabled again by the time the
                // command returns.
                parentWasDisabled = !parent.isEnabled();
                QTest::mouseClick(form->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
                press.stop();
            });
            press.start();
            command.run(&parent);
            EXPECT_TRUE(parentWasDisabled);
            EXPECT_TRUE(parent.isEnabled());
            EXPECT_EQ(teams(), 1);
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_TRUE(t.prompter().messages[0].text.contains(QStringLiteral("取消")))
                << t.prompter().messages[0].text.toStdString();
            EXPECT_TRUE(t.prompter().messages[0].text.contains(QStringLiteral("数据没有任何改动")));
            EXPECT_EQ(downloadWindow(), nullptr);
        }
    }

    TEST_F(ShellCommandsTest, TheMatchUpdateWaitsForTheDataHostsAnswer)
    {
        // A script that would add one team is ready on the server, so zero requests and zero teams
        // come from the command holding back and not from a missing file.
        server.route("/data/zc/match.sql", FakeHttpServer::text(teamScript(1)));
        // Checks the starting point: an answer already present would let the update go ahead and
        // make the test meaningless.
        ASSERT_FALSE(TDataUpdate::HasServerAnswer());
        RunMatchScriptUpdate(&parent);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("网络忙或数据服务器不可用，请稍后再试！"));
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
        EXPECT_EQ(t.prompter().messages[0].caption, Caption);
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_EQ(teams(), 0);
        EXPECT_EQ(downloadWindow(), nullptr);
    }

    TEST_F(ShellCommandsTest, WithoutADataHostTheUpdatesSayItIsNotConfigured)
    {
        // With an answer set, the match update gets past its wait for one and reaches the missing
        // host, as the rule update does.
        TDataUpdate::SetServerAnswer(QStringLiteral("[e]维护中"));
        MainIni().WriteString("Server", "DataHost", QString());
        for (const UpdateCommand& command : UpdateCommands) {
            t.prompter().clear();
            command.run(&parent);
            // The missing setting is reported as a task box, which the prompter records apart from
            // plain messages.
            EXPECT_TRUE(t.prompter().messages.isEmpty());
            ASSERT_EQ(t.prompter().tasks.size(), 1) << command.path;
            EXPECT_TRUE(t.prompter().tasks[0].text.contains("DataHost"));
        }
        EXPECT_EQ(server.requestCount(), 0);
    }

    // The starters run the program the settings name, with no arguments; one that is not there gives
    // the information box.
    TEST_F(ShellCommandsTest, ToolStartersStartTheProgramTheSettingsName)
    {
        const QString marker = t.path("started");
        const QString script = t.path("bin/tool.sh");
        // The script writes its argument count into the marker file, so the marker shows both that
        // the program started and what it was given.
        writeFile(script, QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const std::pair<const char*, const char*> tools[] = {{"notepad", "Notepad"}, {"calc", "Calculator"}};
        for (const auto& [which, key] : tools) {
            SCOPED_TRACE(which);
            // Removed so that the second tool cannot pass on the marker left by the first.
            QFile::remove(marker);
            MainIni().WriteString("Tools", key, script);
            StartToolProgram(&parent, QString::fromLatin1(which));
            EXPECT_TRUE(t.prompter().messages.isEmpty()) << messageTexts(t.prompter()).join(u'\n').toStdString();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // The shell creates the file before echo writes to it, so existence alone
                    // could lead to reading it empty. The started program runs on its own, hence
                    // the wait of up to ten seconds.
                    return QFile::exists(marker) && !readFile(marker).isEmpty();
                },
                10000));
            EXPECT_EQ(readFile(marker).trimmed(), "0");

            // Nothing was written at this path, so the same starter now has to take its not-found
            // branch.
            MainIni().WriteString("Tools", key, t.path("bin/missing"));
            StartToolProgram(&parent, QString::fromLatin1(which));
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("对不起，欲打开的程序不存在！"));
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Information);
            EXPECT_EQ(t.prompter().messages[0].caption, Caption);
            t.prompter().clear();
        }
    }

} // namespace
