/*
 * Drives the download window and its static helpers against a fake HTTP server, checking return
 * values, written files, shown messages and the state of the windows. The fixture gives each test
 * a fresh context and server; a test sets its routes first, then calls a helper and compares disk,
 * prompter and request count. The helpers block their caller but still let timers fire, so the
 * cancel tests start a timer before the call and act on the window from inside it. Code placed
 * after the call would run too late to cancel anything.
 */
#include "ui/services/DownLoadForm.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "services/HttpClient.h"
#include "services/HttpDownloader.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "support/WidgetFind.h"

#include <gtest/gtest.h>

namespace {

    using WidgetFind::child;

    // The download window shown at the moment, if any.
    TfrmDownLoad* shownDownloadWindow()
    {
        // Looks the window up from outside, without frmDownLoad(), so it works for windows the
        // static helpers open themselves. A form that exists but is hidden is skipped, so null
        // means "none on screen", not "none created".
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TfrmDownLoad*>(w); form && form->isVisible()) {
                return form;
            }
        }
        return nullptr;
    }

    class DownLoadFormTest : public ::testing::Test
    {
    protected:
        // Runs before each test; a fatal failure here skips the test body, so no test waits on a
        // server that did not start.
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            // Written before the first request, so that the setting is in place when a test starts
            // a download.
            MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
        }

        // The scratch files of the run.
        QStringList scratch()
        {
            // Names only, without subfolders, in the name order QDir uses by default; two lists
            // therefore compare equal when the folder holds the same files.
            return QDir(t.ctx().runFolder()).entryList(QDir::Files);
        }

        // Declared before the server, so it is constructed first and destroyed last.
        TestContext t;
        FakeHttpServer server;
    };

    TEST_F(DownLoadFormTest, ShowsItsStepsInfoAndMode)
    {
        InstallDownLoadForm(t.ctx());
        TfrmDownLoad* form = frmDownLoad();
        ASSERT_NE(form, nullptr);
        // A second call must hand back the same window, not make another one.
        EXPECT_EQ(frmDownLoad(), form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("数据更新"));
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(child<QLabel>(form, "lblTitle")->text(), QStringLiteral("正在更新数据"));
        EXPECT_EQ(child<QLabel>(form, "lblInfo")->text(), QStringLiteral("下载数据,请稍候..."));
        EXPECT_EQ(child<QLabel>(form, "lblHint")->text(), QStringLiteral("请确认您的计算机已经接入了互连网。"));
        EXPECT_EQ(child<QPushButton>(form, "btnCancel")->text(), QStringLiteral("取消(&C)"));
        // The four trailing spaces belong to the label's text. A fresh form starts at step 1 of 1.
        EXPECT_EQ(child<QLabel>(form, "lblStep")->text(), QStringLiteral("步骤 1/1    "));

        // The visibility checks below need this: isVisible() of a child is false as long as its
        // window is hidden.
        form->show();
        form->SetStepCount(3);
        // Steps count from one: set to 1 of 3, a single NextStep gives "2/3".
        form->SetStep(1);
        form->NextStep();
        EXPECT_EQ(child<QLabel>(form, "lblStep")->text(), QStringLiteral("步骤 2/3    "));
        // SetInfo takes only the head of the line; the form appends ",请稍候..." itself.
        form->SetInfo(QStringLiteral("下载比赛数据"));
        EXPECT_EQ(child<QLabel>(form, "lblInfo")->text(), QStringLiteral("下载比赛数据,请稍候..."));

        EXPECT_TRUE(child<QProgressBar>(form, "pbDownload")->isVisible());
        // Also a progress bar by type. The two share the window by mode: 0 shows pbDownload, 1
        // shows Animate1 in its place.
        EXPECT_FALSE(child<QProgressBar>(form, "Animate1")->isVisible());
        form->SetMode(1);
        EXPECT_FALSE(child<QProgressBar>(form, "pbDownload")->isVisible());
        EXPECT_TRUE(child<QProgressBar>(form, "Animate1")->isVisible());
        form->SetMode(0);
        EXPECT_TRUE(child<QProgressBar>(form, "pbDownload")->isVisible());

        server.route("/data/a.txt", FakeHttpServer::text("abc"));
        EXPECT_TRUE(form->Download(server.url("/data/a.txt"), t.path("data/a.txt")));
        EXPECT_TRUE(form->GetErrorText().isEmpty());
        // No route is set for /none, so this download fails. The error text, empty after the
        // success above, now holds the common network failure text.
        EXPECT_FALSE(form->Download(server.url("/none"), t.path("data/b.txt")));
        EXPECT_EQ(form->GetErrorText(), NetworkFailureText());

        frmDownLoadFree();
        EXPECT_EQ(shownDownloadWindow(), nullptr);
    }

    TEST_F(DownLoadFormTest, DownloadFileReportsAFailureOnlyWhenAsked)
    {
        server.route("/data/rule.sql", FakeHttpServer::text("UPDATE x SET y = 1;"));
        // Asking for a report has no effect on a success: the prompter stays empty.
        EXPECT_TRUE(TfrmDownLoad::DownloadFile(server.url("/data/rule.sql"), t.path("data/rule.sql"), true, true));
        EXPECT_EQ(readFile(t.path("data/rule.sql")), QByteArray("UPDATE x SET y = 1;"));
        EXPECT_TRUE(t.prompter().messages.isEmpty());

        // Both trailing flags change together between this call and the next, so the pair decides
        // here whether the failure is shown.
        EXPECT_FALSE(TfrmDownLoad::DownloadFile(server.url("/none"), t.path("data/none.sql"), false, false));
        EXPECT_TRUE(t.prompter().messages.isEmpty());

        EXPECT_FALSE(TfrmDownLoad::DownloadFile(server.url("/none"), t.path("data/none.sql"), true, true));
        // Fatal, because the lines below index the first message. The count of 1 also shows that
        // the silent failure before it left nothing queued.
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, NetworkFailureText());
        EXPECT_EQ(t.prompter().messages[0].caption, QStringLiteral("系统提示"));
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Information);
        // A failed download must not leave an empty or partial target behind.
        EXPECT_FALSE(QFile::exists(t.path("data/none.sql")));
    }

    // A failure stays reported when a later file arrives.
    TEST_F(DownLoadFormTest, DownloadFilesCountsWhatArrived)
    {
        // Only the second address has a route, so the first file of the list fails and the second
        // arrives.
        server.route("/data/b.sql", FakeHttpServer::text("b"));
        QProgressBar bar;
        bar.setRange(0, 2);
        const int count = TfrmDownLoad::DownloadFiles({server.url("/data/a.sql"), server.url("/data/b.sql")},
                                                      {t.path("data/a.sql"), t.path("data/b.sql")},
                                                      &bar,
                                                      true,
                                                      true);
        // The result counts arrivals, the bar counts files dealt with: with one failure and one
        // success the count is 1 while the bar stands at 2 of 2.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(bar.value(), 2);
        EXPECT_FALSE(QFile::exists(t.path("data/a.sql")));
        EXPECT_EQ(readFile(t.path("data/b.sql")), QByteArray("b"));
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, NetworkFailureText());
        // Two requests prove that the failure of the first file did not end the list.
        EXPECT_EQ(server.requestCount(), 2);
    }

    TEST_F(DownLoadFormTest, DownloadTextLeavesNoWorkFileBehind)
    {
        // Taken before the first download and compared at the end, so files the context itself
        // created do not count as leftovers.
        const QStringList before = scratch();
        // GBK bytes without an XML declaration here, UTF-8 with one below. Both must come back as
        // the same text, so the decoding has to follow the reply.
        server.route("/data/zc/Update2.asp", FakeHttpServer::text(Gbk::encode(QStringLiteral("[e]没有数据"))));
        const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"胜负\"/>");
        server.route("/data/other.asp", FakeHttpServer::text(xml.toUtf8()));
        EXPECT_EQ(TfrmDownLoad::DownloadText(server.url("/data/zc/Update2.asp")), QStringLiteral("[e]没有数据"));
        EXPECT_EQ(TfrmDownLoad::DownloadText(server.url("/data/other.asp")), xml);
        // A failed request gives an empty text and, as the last check shows, no message.
        EXPECT_EQ(TfrmDownLoad::DownloadText(server.url("/none")), QString());
        // A text beyond the cap of text replies is no reply: it is not read, let alone decoded.
        server.route("/data/huge.asp", FakeHttpServer::text("<?xml" + QByteArray(THttpClient::MaxReplyBytes, ' ')));
        // The body is the five bytes of "<?xml" plus MaxReplyBytes spaces, so it exceeds the cap
        // by five.
        EXPECT_EQ(TfrmDownLoad::DownloadText(server.url("/data/huge.asp")), QString());
        // Compared after the failed and the oversized reply too, so those paths must also clean
        // up.
        EXPECT_EQ(scratch(), before);
        EXPECT_TRUE(QDir(t.ctx().programFolder()).entryList({"~temp*"}, QDir::Files).isEmpty());
        EXPECT_TRUE(t.prompter().messages.isEmpty());
    }

    // While the server keeps us waiting the window stays usable, the others are disabled, and Cancel
    // ends the download at once without a failure message.
    TEST_F(DownLoadFormTest, CancelStopsADelayedDownload)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route("/data/slow.bin", slow);
        // Stands in for the program's main window: a visible top-level window that the download
        // has to disable and later enable again.
        QWidget mainWindow;
        mainWindow.setObjectName("frmMain");
        mainWindow.resize(600, 400);
        mainWindow.show();

        bool mainDisabled = false;
        bool clicked = false;
        // Has to be started before DownloadFile, which does not return until the download ends;
        // the timer fires inside that call.
        QTimer::singleShot(200, [&] {
            TfrmDownLoad* form = shownDownloadWindow();
            // A fatal assertion in a lambda leaves only the lambda, not the test. The clicked flag
            // therefore tells afterwards whether the click was reached.
            ASSERT_NE(form, nullptr);
            mainDisabled = !mainWindow.isEnabled();
            QPushButton* cancel = child<QPushButton>(form, "btnCancel");
            ASSERT_TRUE(cancel->isEnabled());
            QTest::mouseClick(cancel, Qt::LeftButton);
            clicked = true;
        });
        QElapsedTimer clock;
        clock.start();
        // Called with the flags that report a failure, so the empty message list below shows that
        // a cancel does not count as one.
        EXPECT_FALSE(TfrmDownLoad::DownloadFile(server.url("/data/slow.bin"), t.path("data/slow.bin"), true, true));
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(mainDisabled);
        EXPECT_TRUE(mainWindow.isEnabled());
        EXPECT_FALSE(QFile::exists(t.path("data/slow.bin")));
        EXPECT_TRUE(t.prompter().messages.isEmpty());
        EXPECT_EQ(shownDownloadWindow(), nullptr);
    }

    // The update window that starts a download is modal itself; Cancel must still be reachable.
    TEST_F(DownLoadFormTest, CancelWorksWhenAModalWindowStartedTheDownload)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        slow.delayMs = 60000;
        server.route("/data/slow.bin", slow);
        QDialog update;
        update.setObjectName("frmUpdate");
        // Starts as true so that the final EXPECT_FALSE fails if the download call never assigns
        // it.
        bool result = true;
        bool updateDisabled = false;
        bool cancelled = false;
        bool onTop = false;
        // Fires once update.exec() runs its event loop, so the download begins while the dialog is
        // already modal. The inner timer is set before DownloadFile blocks and fires inside it.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(200, [&] {
                TfrmDownLoad* form = shownDownloadWindow();
                ASSERT_NE(form, nullptr);
                updateDisabled = !update.isEnabled();
                // On top of the modal stack: input reaches it, not the window behind.
                onTop = QApplication::activeModalWidget() == form;
                QTest::mouseClick(child<QPushButton>(form, "btnCancel"), Qt::LeftButton);
                // Read right after the click, while DownloadFile has not yet returned.
                cancelled = form->Cancelled();
            });
            result = TfrmDownLoad::DownloadFile(server.url("/data/slow.bin"), t.path("data/slow.bin"), true, true);
            // Ends update.exec(); without it the test would hang in the modal loop.
            update.accept();
        });
        QElapsedTimer clock;
        clock.start();
        update.exec();
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(onTop);
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(result);
        EXPECT_TRUE(updateDisabled);
        EXPECT_TRUE(update.isEnabled());
    }

    TEST_F(DownLoadFormTest, CancelStopsTheRestOfAList)
    {
        FakeHttpServer::Reply slow = FakeHttpServer::text("late");
        slow.delayMs = 60000;
        // The first file stalls and the second would arrive at once, so a request for the second
        // after the cancel would show in the request count.
        server.route("/data/1.bin", slow);
        server.route("/data/2.bin", FakeHttpServer::text("2"));
        // Cancel once the first request has reached the server, however slow the machine is.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrmDownLoad* form = shownDownloadWindow();
            // The window alone is not enough: a cancel before the first request would leave the
            // request count at 0 instead of 1.
            if (form && server.requestCount() >= 1) {
                // Stopped before the key is sent, so a further tick cannot press Escape a second
                // time.
                poll.stop();
                // Escape on the window has to work like the Cancel button.
                QTest::keyClick(form, Qt::Key_Escape);
            }
        });
        poll.start();
        bool cancelled = false;
        // No progress bar is passed. The return value 0 alone could also mean that both files
        // failed; the last argument tells a cancel from that.
        EXPECT_EQ(TfrmDownLoad::DownloadFiles({server.url("/data/1.bin"), server.url("/data/2.bin")},
                                              {t.path("data/1.bin"), t.path("data/2.bin")},
                                              nullptr,
                                              true,
                                              true,
                                              &cancelled),
                  0);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(server.requestCount(), 1);
        EXPECT_FALSE(QFile::exists(t.path("data/2.bin")));
        EXPECT_TRUE(t.prompter().messages.isEmpty());
    }

    TEST_F(DownLoadFormTest, EnsureDownloadedOfAnExistingFileSendsNoRequest)
    {
        // The content is arbitrary: the file being there is enough to return true without a
        // question or a request.
        writeFile(t.path("GdiPlus.so"), "present");
        EXPECT_TRUE(EnsureDownloaded(
            t.path("GdiPlus.so"), QStringLiteral("需要更新支持库，是否更新？"), server.url("/down/GdiPlus.so"), false));
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_TRUE(t.prompter().messages.isEmpty());
        EXPECT_EQ(shownDownloadWindow(), nullptr);
    }

    TEST_F(DownLoadFormTest, EnsureDownloadedReportsAMissingFile)
    {
        // Prepared before the call, since the question is asked inside it. Message 0 is then that
        // question and message 1 the failure, because no route serves the file.
        t.prompter().answer(Prompter::Yes);
        EXPECT_FALSE(EnsureDownloaded(
            t.path("GdiPlus.so"), QStringLiteral("是否更新？"), server.url("/down/GdiPlus.so"), false));
        ASSERT_EQ(t.prompter().messages.size(), 2);
        EXPECT_EQ(t.prompter().messages[1].text, NetworkFailureText());
        EXPECT_FALSE(QFile::exists(t.path("GdiPlus.so")));
    }

} // namespace
