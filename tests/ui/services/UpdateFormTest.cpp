// "赔率及媒体数据更新" as the player uses it: the range nodes set the dates, "开始更新" fetches the
// packet and its files from the fake server and reports how it went.

#include "ui/services/UpdateForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>

#include "data/DataStartup.h"
#include "data/LotteryModule.h"
#include "engine/base/ExtIniFile.h"
#include "services/DataUpdate.h"
#include "services/HttpDownloader.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/HostileScripts.h"
#include "support/ScriptProcesses.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // Finds a widget by its object name. EXPECT is used because ASSERT cannot leave a function
    // that returns a value; a wrong name is reported and the caller gets null.
    template <typename T> T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Saves a picture of the window when LANTU_SHOTS names a folder, for looking at it.
    void shoot(QWidget& w, const QString& name)
    {
        // An unset variable reads as an empty string, so a normal run writes no pictures.
        const QString folder = qEnvironmentVariable("LANTU_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w.grab().save(folder + u'/' + name + QStringLiteral(".png"));
        }
    }

    // Wraps ROW elements in the packet format that the update reads. Callers fill in the
    // placeholders of their rows before passing them, as the %1 here stands for the rows
    // themselves; an empty string gives a valid packet that lists no files.
    QString packet(const QString& rows)
    {
        return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                              "<FIELDS><FIELD attrname=\"DataType\" fieldtype=\"i4\"/><FIELD attrname=\"UpdateURL\" "
                              "fieldtype=\"string\" WIDTH=\"255\"/><FIELD attrname=\"LocalPath\" fieldtype=\"string\" "
                              "WIDTH=\"255\"/></FIELDS><PARAMS/></METADATA><ROWDATA>%1</ROWDATA></DATAPACKET>")
            .arg(rows);
    }

    class UpdateFormTest : public ::testing::Test
    {
    protected:
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // clean startup, a listening server and a visible window that takes mouse clicks.
        void SetUp() override
        {
            ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
            ASSERT_TRUE(server.isListening());
            // The list request goes to the host named in the settings, so it must point to the
            // fake server before a test presses the button; with the system proxy off, a machine's
            // own proxy cannot get between them.
            MainIni().WriteString("Server", "DataHost", server.host());
            MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        }

        // Clicks the node as a player would, so the form's own handling of the click sets the
        // dates. visualItemRect is in viewport coordinates, hence the click on the viewport and
        // not on the tree. A failed ASSERT leaves this helper but not the calling test.
        void clickNode(const QString& text)
        {
            auto* tree = child<QTreeWidget>(form, "tvwUpdateType");
            const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << text.toStdString();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.first()).center());
        }

        QDate start()
        {
            return child<QDateEdit>(form, "dateStart")->date();
        }
        QDate end()
        {
            return child<QDateEdit>(form, "dateEnd")->date();
        }

        // The click returns when the run has ended, so tests can check its result on the next
        // line. Events are handled meanwhile: the poll timers of the tests below fire inside this
        // call, and that is how they act on a running update.
        void update()
        {
            QTest::mouseClick(child<QPushButton>(form, "btnUpdate"), Qt::LeftButton);
        }

        // Members are built in this order and destroyed in reverse, so the form is created after
        // the context it works in and is gone before the server and the context are.
        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        TfrmUpdate form;
    };

    TEST_F(UpdateFormTest, TheRangeNodesSetTheDates)
    {
        const QDate today = QDate::currentDate();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("赔率及媒体数据更新"));
        auto* tree = child<QTreeWidget>(form, "tvwUpdateType");
        QStringList nodes;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            nodes.append(tree->topLevelItem(i)->text(0));
        }
        EXPECT_EQ(nodes, QStringList({"智能数据更新", "本日数据", "本周数据", "本月数据", "自定义日期范围"}));
        // Shown, the smart range applies: no update yet and no media tips, so 89 days back.
        EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("智能数据更新"));
        // Both ends count, so 89 days back makes a range of 90 days.
        EXPECT_EQ(start(), today.addDays(-89));
        EXPECT_EQ(end(), today);
        EXPECT_TRUE(child<QPushButton>(form, "btnUpdate")->isDefault());
        shoot(form, QStringLiteral("frmUpdate"));

        // The order makes each click change the start date: from 89 days back to 7, then 0, then
        // 30. A click that did nothing would leave the previous date and fail.
        const std::pair<const char16_t*, int> ranges[] = {{u"本周数据", 7}, {u"本日数据", 0}, {u"本月数据", 30}};
        for (const auto& [node, days] : ranges) {
            clickNode(QString::fromUtf16(node));
            EXPECT_EQ(start(), today.addDays(-days));
            EXPECT_EQ(end(), today);
        }
        // These dates match none of the fixed ranges, and the last click left 30 days back to
        // today; the custom node must keep what is typed here instead of setting dates of its own.
        child<QDateEdit>(form, "dateStart")->setDate(QDate(2026, 3, 1));
        child<QDateEdit>(form, "dateEnd")->setDate(QDate(2026, 3, 9));
        clickNode(QStringLiteral("自定义日期范围"));
        EXPECT_EQ(start(), QDate(2026, 3, 1));
        EXPECT_EQ(end(), QDate(2026, 3, 9));

        // With today kept as the day of the last update, the smart range shrinks from 90 days to
        // today alone.
        ASSERT_TRUE(TDataUpdate::SetDataLastUpdate(TDataUpdate::DateText(today)));
        clickNode(QStringLiteral("智能数据更新"));
        EXPECT_EQ(start(), today);
    }

    TEST_F(UpdateFormTest, AnUpdateRunsTheScriptsAndKeepsTheDay)
    {
        // The script says flid and 'tip', while the query at the end finds the row by LotIssue and
        // reads 'TIP': the run must translate the script's names and text to those of the
        // database.
        server.route("/files/m.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026100', 'tip', '3', 1)"));
        // In these packets DataType 1 marks a script to execute, 0 a plain file to put in place
        // and 2 a plug-in. LocalPath uses backslashes and is relative to the program folder.
        server.route("/data/zc/Update2.asp",
                     FakeHttpServer::text(
                         packet(QStringLiteral("<ROW DataType=\"1\" UpdateURL=\"%1\" LocalPath=\"Data\\m.sql\"/>")
                                    .arg(server.url("/files/m.sql")))
                             .toUtf8()));
        clickNode(QStringLiteral("本周数据"));
        update();
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("恭喜，本次赔率及媒体数据下载成功！"));
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Information);
        // The list request comes before the file requests, so it is the first one recorded. Its
        // query must carry the start date chosen by the node, 7 days before today.
        const QString query = server.requests().first().query;
        EXPECT_TRUE(query.contains(
            QStringLiteral("UpdateStartDate=%1").arg(TDataUpdate::DateText(QDate::currentDate().addDays(-7)))));
        auto* list = child<QListWidget>(form, "lstUpdateList");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QDir::toNativeSeparators(t.path("data/m.sql")));
        // Both bars are back at 0 after a run, ready for the next one.
        EXPECT_EQ(child<QProgressBar>(form, "prgDownload")->value(), 0);
        EXPECT_EQ(child<QProgressBar>(form, "prgUpdate")->value(), 0);
        EXPECT_EQ(dmLottery().QueryString("SELECT MediaName FROM FL_MediaCommend WHERE LotIssue = '2026100'", ""),
                  QStringLiteral("TIP"));
        // The day kept is the day of the update itself, and the next smart range starts from it.
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), TDataUpdate::DateText(QDate::currentDate()));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(child<QPushButton>(form, "btnUpdate")->isEnabled());
        shoot(form, QStringLiteral("frmUpdate-done"));
    }

    TEST_F(UpdateFormTest, FailuresAreShownAsWarnings)
    {
        // Each reply is paired with a piece of the message it must cause: an error text from the
        // host is shown as it came, a reply that is no packet counts as a network failure, a file
        // the server does not have is named by its local path, and a path that leaves the program
        // folder is refused.
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("[Error x"), QStringLiteral("[Error x")},
            {QStringLiteral("<html>"), NetworkFailureText()},
            {packet(QStringLiteral("<ROW DataType=\"0\" UpdateURL=\"%1\" LocalPath=\"Data\\gone.txt\"/>")
                        .arg(server.url("/files/gone.txt"))),
             QStringLiteral("Data\\gone.txt")},
            {packet(QStringLiteral("<ROW DataType=\"0\" UpdateURL=\"http://x/a\" LocalPath=\"..\\a\"/>")),
             QStringLiteral("不在程序文件夹内")},
            // A line of 33,000 aggregate calls: past the engine's 16-bit index of them, and seconds to prepare.
            {packet(QStringLiteral("<ROW DataType=\"1\" UpdateURL=\"%1\" LocalPath=\"Data\\sums.sql\"/>")
                        .arg(server.url("/files/sums.sql"))),
             QStringLiteral("数据文件“Data\\sums.sql”没有执行完：脚本第 1 行的语句过于复杂")},
        };
        // One route serves the fifth case; /files/gone.txt gets no route on purpose, so that its
        // download fails.
        server.route("/files/sums.sql", FakeHttpServer::text(HostileScripts::aggregateCalls(33000)));
        for (const auto& [reply, text] : cases) {
            // Without this the messages of earlier cases would add up, and the count of one below
            // would fail from the second case on.
            t.prompter().clear();
            // Setting the route again replaces the reply of the case before.
            server.route("/data/zc/Update2.asp", FakeHttpServer::text(reply.toUtf8()));
            update();
            ASSERT_EQ(t.prompter().messages.size(), 1) << reply.toStdString();
            EXPECT_TRUE(t.prompter().messages[0].text.contains(text)) << t.prompter().messages[0].text.toStdString();
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
            EXPECT_FALSE(form.GetErrorText().isEmpty());
        }
        // Checked once after all the cases: if a single one had kept the day, it would show here.
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
    }

    // The list request runs while the window stays usable: a trickling server ends at the deadline
    // with the network failure, and "关闭" cancels a slow one at once; neither changes anything.
    TEST_F(UpdateFormTest, TheListRequestEndsAtTheDeadlineOrWithClose)
    {
        MainIni().WriteString("Server", "Timeout", "1");
        // Bytes keep arriving, so a limit on silence alone might never end this request; the
        // deadline has to cover the request as a whole.
        FakeHttpServer::Reply drip = FakeHttpServer::text(packet(QString()).toUtf8());
        drip.trickleMs = 100;
        server.route("/data/zc/Update2.asp", drip);
        auto* close = child<QPushButton>(form, "btnClose");
        bool closeUsable = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The sample counts only while the run is on and the server has the request, so it
            // shows the window in the middle of the wait and not before or after it.
            if (form.IsRunning() && server.requestCount() >= 1) {
                // One picture is enough: the flag is still false at the first sample, and later
                // ticks skip this once it is set.
                if (!closeUsable) {
                    shoot(form, QStringLiteral("frmUpdate-running"));
                }
                closeUsable = close->isEnabled() && form.isEnabled();
            }
        });
        poll.start();
        QElapsedTimer clock;
        clock.start();
        update();
        EXPECT_LT(clock.elapsed(), 30000);
        // Also proves that the handler ran during the request at all, since the flag starts as
        // false.
        EXPECT_TRUE(closeUsable);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, NetworkFailureText());

        t.prompter().clear();
        // Resets the request count; otherwise the handler below would see the request of the first
        // half and press the button before the new one had reached the server.
        server.clearRequests();
        // Raised so that the deadline does not end the request before the click does, as the two
        // endings give different messages.
        MainIni().WriteString("Server", "Timeout", "30");
        FakeHttpServer::Reply slow = FakeHttpServer::text(packet(QString()).toUtf8());
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route("/data/zc/Update2.asp", slow);
        // The timer still runs from the first half and keeps its first handler, which now samples
        // alongside this one.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (form.IsRunning() && server.requestCount() >= 1) {
                // Stopped before the click, so that a later tick cannot press the button again:
                // once the run has ended, the same button closes the window.
                poll.stop();
                QTest::mouseClick(close, Qt::LeftButton);
            }
        });
        clock.restart();
        update();
        EXPECT_LT(clock.elapsed(), 30000);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, "数据更新已取消，本次没有更改数据。");
        // During a run the button cancels and leaves the window open.
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());

        // Not running, "关闭" closes.
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }

    // Cancel of the download window ends the files' downloads, and none of the files is applied.
    TEST_F(UpdateFormTest, CancellingTheDownloadsAppliesNothing)
    {
        // This file arrives at once and the next one hangs, so the cancel finds one download
        // complete and one still open.
        server.route("/files/a.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026100', 'tip', '3', 1)"));
        FakeHttpServer::Reply slow = FakeHttpServer::text("insert into fl_mediacommend (flid) values ('2026101')");
        slow.delayMs = 60000;
        server.route("/files/b.sql", slow);
        server.route("/data/zc/Update2.asp",
                     FakeHttpServer::text(
                         packet(QStringLiteral("<ROW DataType=\"1\" UpdateURL=\"%1\" LocalPath=\"Data\\a.sql\"/>"
                                               "<ROW DataType=\"1\" UpdateURL=\"%2\" LocalPath=\"Data\\b.sql\"/>")
                                    .arg(server.url("/files/a.sql"), server.url("/files/b.sql")))
                             .toUtf8()));
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The three requests are the list, a.sql and b.sql. Cancelling earlier would not test
            // that a file already fetched is thrown away.
            if (server.requestCount() < 3) {
                return;
            }
            // The download window is looked up among the top-level widgets by its object name, as
            // the test holds no pointer to it.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1StringView("frmDownLoad") && w->isVisible()) {
                    poll.stop();
                    QTest::mouseClick(w->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
                }
            }
        });
        poll.start();
        QElapsedTimer clock;
        clock.start();
        update();
        // The reply to b.sql is held back for 60 seconds, so ending within 30 shows that the
        // cancel did not wait for it.
        EXPECT_LT(clock.elapsed(), 30000);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, "数据更新已取消，本次没有更改数据。");
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_MediaCommend", -1), 0);
        // The script fetched in full did not reach its place in the data folder either.
        EXPECT_FALSE(QFile::exists(t.path("data/a.sql")));
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_TRUE(child<QPushButton>(form, "btnUpdate")->isEnabled());
    }

    // A script that would run for hours runs beside the window: "关闭" ends it, and neither it nor the
    // script before it stays.
    TEST_F(UpdateFormTest, CloseEndsARunningScriptAndAppliesNothing)
    {
        server.route("/files/a.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026100', 'tip', '3', 1)"));
        // The script fills the table itself: its 200 teams make the four-way join below count 200
        // x 200 x 200 x 200 = 1,600,000,000 combinations, which keeps the statement running until
        // the click.
        QByteArray hang;
        for (int i = 0; i < 200; ++i) {
            hang += "INSERT INTO FT_Teams (TeamName) VALUES ('t" + QByteArray::number(i) + "')\r\n";
        }
        hang +=
            "UPDATE FT_Teams SET TeamName = (SELECT count(*) FROM FT_Teams a, FT_Teams b, FT_Teams c, FT_Teams d)\r\n";
        server.route("/files/b.sql", FakeHttpServer::text(hang));
        server.route("/data/zc/Update2.asp",
                     FakeHttpServer::text(
                         packet(QStringLiteral("<ROW DataType=\"1\" UpdateURL=\"%1\" LocalPath=\"Data\\a.sql\"/>"
                                               "<ROW DataType=\"1\" UpdateURL=\"%2\" LocalPath=\"Data\\b.sql\"/>")
                                    .arg(server.url("/files/a.sql"), server.url("/files/b.sql")))
                             .toUtf8()));
        // This bar counts the file being worked on, so with two scripts in the packet the value 2
        // means the first is done and the second has begun.
        auto* bar = child<QProgressBar>(form, "prgUpdate");
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The second script is running.
            if (form.IsRunning() && bar->value() == 2) {
                poll.stop();
                QTest::mouseClick(child<QPushButton>(form, "btnClose"), Qt::LeftButton);
            }
        });
        poll.start();
        update();
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, TDataUpdate::CancelledText());
        // The first script had finished, yet its row is gone: the scripts of a run take effect
        // together or not at all.
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_MediaCommend", -1), 0);
        // The 200 inserts at the start of the cancelled script are undone as well.
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FT_Teams", -1), 0);
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_TRUE(form.isVisible());
    }

    // The engine of a script crashes while the window waits on it (here: its process is ended by the
    // signal a crash gives): the window says which file and line, and that nothing changed; the program
    // goes on and the next update works.
    TEST_F(UpdateFormTest, AScriptWhoseProcessCrashesIsToldByFileAndLineAndAppliesNothing)
    {
        const QByteArray row = "insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                               "('2026100', 'tip', '3', 1)\r\n";
        // Fills the table before the run, so the script needs just two lines. The number is padded
        // to three digits, giving the distinct issues 2025000 to 2025199, and the four-way join
        // again counts 1,600,000,000 combinations.
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(dmLottery().conShare().exec(QStringLiteral("INSERT INTO FL_Issue (LotIssue) VALUES (?)"),
                                                    {QStringLiteral("2025%1").arg(i, 3, 10, QChar(u'0'))}));
        }
        server.route("/files/a.sql",
                     FakeHttpServer::text(row + "UPDATE FL_Issue SET Sale = (SELECT count(*) FROM FL_Issue a, "
                                                "FL_Issue b, FL_Issue c, FL_Issue d)\r\n"));
        server.route("/data/zc/Update2.asp",
                     FakeHttpServer::text(
                         packet(QStringLiteral("<ROW DataType=\"1\" UpdateURL=\"%1\" LocalPath=\"Data\\a.sql\"/>")
                                    .arg(server.url("/files/a.sql")))
                             .toUtf8()));
        // Once it has worked a second on its second line (processor time: its start takes a fraction).
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (const pid_t pid : ScriptProcesses::running()) {
                if (ScriptProcesses::cpuSeconds(pid) >= 1.0) {
                    poll.stop();
                    ::kill(pid, SIGSEGV);
                }
            }
        });
        poll.start();
        update();
        ASSERT_EQ(t.prompter().messages.size(), 1);
        const QString said = t.prompter().messages[0].text;
        // The signal as the system tells it (a sanitizer reports such a crash and aborts).
        EXPECT_TRUE(said.contains(
            QStringLiteral("数据文件“Data\\a.sql”没有执行完：执行脚本第 2 行时，执行脚本的进程意外结束（信号 ")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("数据没有任何改动"))) << said.toStdString();
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
        shoot(form, QStringLiteral("frmUpdate-crashed"));
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_MediaCommend", -1), 0);
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_TRUE(form.isVisible());
        // No script process outlives the failed run.
        EXPECT_TRUE(ScriptProcesses::running().isEmpty());

        t.prompter().clear();
        // The same address now serves the harmless line alone, while the packet stays as it was.
        server.route("/files/a.sql", FakeHttpServer::text(row));
        update();
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, TDataUpdate::SuccessText());
        // One row and not two: it comes from this run, and nothing of the crashed one was left to
        // add to it.
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_MediaCommend", -1), 1);
    }

    // A packet as a data host may send it: places in other letter cases, and a plug-in without its
    // signature beside a script. The files land where the program reads them, the script's rows come,
    // and the success box names the plug-in that was left out.
    TEST_F(UpdateFormTest, AMixedPacketAppliesItsDataAndNamesThePluginLeftOut)
    {
        server.route("/files/odds.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026120', 'odds', '3', 1)"));
        server.route("/files/2026120.pl", FakeHttpServer::text("odds"));
        server.route("/files/2026120.zsm", FakeHttpServer::text("tips"));
        // A real shared library from the plug-in build, so it is turned away for its signature and
        // not for being unreadable.
        server.route("/files/p.so",
                     FakeHttpServer::text(readFile(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so"))));
        // The three values are filled in by a single arg call, which does not look for
        // placeholders in text it has just inserted.
        const QString row = QStringLiteral("<ROW DataType=\"%1\" UpdateURL=\"%2\" LocalPath=\"%3\"/>");
        // The plug-in comes first and the script last, so the run must go on past the refused file
        // to reach the others.
        server.route(
            "/data/zc/Update2.asp",
            FakeHttpServer::text(packet(row.arg("2", server.url("/files/p.so"), "Com\\Flt\\p.so") +
                                        row.arg("0", server.url("/files/2026120.pl"), "Data\\PL\\2026120.pl") +
                                        row.arg("0", server.url("/files/2026120.zsm"), "DATA\\mt\\2026120.zsm") +
                                        row.arg("1", server.url("/files/odds.sql"), "data\\upd\\odds.sql"))
                                     .toUtf8()));
        clickNode(QStringLiteral("本日数据"));
        update();
        ASSERT_EQ(t.prompter().messages.size(), 1);
        const QString said = t.prompter().messages[0].text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("恭喜，本次赔率及媒体数据下载成功！"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("过滤插件“Com\\Flt\\p.so”没有通过签名校验"))) << said.toStdString();
        // Leaving out a plug-in does not turn the success into a warning; the box keeps its
        // information icon.
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Information);
        // The packet says Data\PL and DATA\mt, but the files must land in the existing data/pl and
        // data/mt.
        EXPECT_EQ(readFile(t.path("data/pl/2026120.pl")), QByteArray("odds"));
        EXPECT_EQ(readFile(t.path("data/mt/2026120.zsm")), QByteArray("tips"));
        // Where file names are case-sensitive, taking the packet's spelling literally would create
        // these folders beside the real one.
        EXPECT_FALSE(QFileInfo::exists(t.folder() + "/home/Data"));
        EXPECT_FALSE(QFileInfo::exists(t.folder() + "/home/DATA"));
        EXPECT_FALSE(QFileInfo::exists(t.path("Com/Flt/p.so")));
        EXPECT_EQ(dmLottery().QueryString("SELECT MediaName FROM FL_MediaCommend WHERE LotIssue = '2026120'", ""),
                  QStringLiteral("ODDS"));
        auto* list = child<QListWidget>(form, "lstUpdateList");
        // All four rows are listed, the refused plug-in too. It holds place 0, so the .pl file is
        // at 1, shown with the path it really got and not with the packet's spelling.
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(1)->text(), QDir::toNativeSeparators(t.path("data/pl/2026120.pl")));
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), TDataUpdate::DateText(QDate::currentDate()));
        shoot(form, QStringLiteral("frmUpdate-mixed"));
    }

    // A second program started on the same program folder while the window's run works on its
    // scripts leaves the run alone and may not update meanwhile; the window's run completes.
    TEST_F(UpdateFormTest, ASecondProgramLeavesTheWindowsRunAlone)
    {
        // The file exists beforehand with other content, so the check at the end can tell that the
        // run replaced it.
        writeFile(t.path("data/j.txt"), "original");
        server.route("/files/j.txt", FakeHttpServer::text("new j"));
        server.route("/files/a.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026100', 'one', '3', 1)"));
        server.route("/files/b.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026100', 'two', '3', 1)"));
        const QString row = QStringLiteral("<ROW DataType=\"%1\" UpdateURL=\"%2\" LocalPath=\"%3\"/>");
        server.route("/data/zc/Update2.asp",
                     FakeHttpServer::text(packet(row.arg("0", server.url("/files/j.txt"), "Data\\j.txt") +
                                                 row.arg("1", server.url("/files/a.sql"), "Data\\a.sql") +
                                                 row.arg("1", server.url("/files/b.sql"), "Data\\b.sql"))
                                              .toUtf8()));
        auto* bar = child<QProgressBar>(form, "prgUpdate");
        bool started = false;
        QString refused;
        QTimer poll;
        // An interval of 0 fires whenever the event loop is idle; the scripts are short, and a
        // slower poll could miss the moment between them.
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The second script is next, or running.
            if (started || !form.IsRunning() || bar->value() < 3) {
                return;
            }
            // Set before the second context is built, so that events handled during its startup
            // cannot enter this block again.
            started = true;
            poll.stop();
            // It runs the full startup on the folder in use, as a second program would, and is
            // destroyed when the handler returns, before the window's run goes on.
            TestContext second(TestContext::SameFolderAs{t},
                               {AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps});
            EXPECT_TRUE(second.startup().problems().isEmpty()) << second.startup().problems().join(u'\n').toStdString();
            // The files fetched by the window's run wait under .update; the second startup must
            // not clear them away as leftovers.
            EXPECT_TRUE(QFileInfo::exists(t.path(".update/new/2")));
            // Run must return false and give its reason in refused, which is checked after the
            // window's run has ended. The dates do not matter, as it is refused before it could
            // use them.
            EXPECT_FALSE(TDataUpdate::Run("20261201", "20261217", TDataUpdateSteps(), &refused));
        });
        poll.start();
        clickNode(QStringLiteral("本日数据"));
        update();
        EXPECT_TRUE(started);
        EXPECT_EQ(refused, TDataUpdate::BusyText());
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, TDataUpdate::SuccessText());
        EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray("new j"));
        // Both scripts left their row, so the second program neither stopped nor rolled back the
        // run.
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_MediaCommend WHERE LotIssue = '2026100'", -1), 2);
        // A completed run removes its working folder, which still existed when the second program
        // looked.
        EXPECT_FALSE(QFileInfo::exists(t.path(".update")));
        shoot(form, QStringLiteral("frmUpdate-second-program"));
    }

    // The window shows how the run ended as the run tells it: data committed whose day could not be
    // kept (a start without user settings) is a warning that says so.
    TEST_F(UpdateFormTest, TheWindowShowsHowTheRunEnded)
    {
        server.route("/files/a.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026100', 'tip', '3', 1)"));
        server.route("/data/zc/Update2.asp",
                     FakeHttpServer::text(
                         packet(QStringLiteral("<ROW DataType=\"1\" UpdateURL=\"%1\" LocalPath=\"Data\\a.sql\"/>")
                                    .arg(server.url("/files/a.sql")))
                             .toUtf8()));
        // A second context, without the services steps, takes the place of the fixture's while the
        // form stays the same. The message therefore arrives at its prompter and not at that of t.
        TestContext bare{AddEngineStartupSteps, AddDataStartupSteps};
        // The host and proxy settings made in SetUp belong to the first context, so they are
        // written again for this one.
        MainIni().WriteString("Server", "DataHost", server.host());
        MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
        update();
        ASSERT_EQ(bare.prompter().messages.size(), 1);
        // The data is committed before the day is saved, so a failure to save must not be reported
        // as an update that changed nothing.
        EXPECT_EQ(bare.prompter().messages[0].text, QStringLiteral("数据已更新，但无法保存本次数据更新的日期。"));
        EXPECT_EQ(bare.prompter().messages[0].icon, Prompter::Icon::Warning);
        // The row is there despite the warning, which confirms the first half of the message.
        EXPECT_EQ(dmLottery().QueryString("SELECT MediaName FROM FL_MediaCommend WHERE LotIssue = '2026100'", ""),
                  QStringLiteral("TIP"));
    }

} // namespace
