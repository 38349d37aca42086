// The crash dialog as the player meets it: an exception caught on the main thread or on a worker,
// the report it writes and posts to the fake server, Ctrl+C, the restart button, and a second
// exception while the report is shown.

#include "ui/services/ExceptionDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "engine/base/ExtIniFile.h"
#include "engine/base/ThreadRegistry.h"
#include "services/AppPath.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "support/WindowShots.h"
#include "ui/services/ExceptionHandler.h"
#include "ui/services/ExceptionReportDriver.h"

#include <gtest/gtest.h>

namespace {

    // Written out here rather than taken from the report code, so a change of its length or
    // character there makes these tests fail.
    const QString Separator(78, u'-');

    using WindowShots::shoot;

    // The function the test's workers wait in.
    [[gnu::noinline]] void waitForTheTest(QSemaphore& semaphore)
    {
        // The attribute above keeps this a function of its own, so that a blocked worker has a
        // frame named after it. A test looks for that name in the report.
        semaphore.acquire();
        // Code after the acquire keeps it from being a tail call. As a tail call it would replace
        // this frame, and the function would be missing from the worker's stack.
        asm volatile("" ::: "memory");
    }

    // Installs the real exception handler but replaces its outward effects: the report goes to the
    // fake server, the default display fills a list, and a restart only increments a counter.
    class ExceptionDialogTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            // The host and the route must be there before a test throws, since the report is
            // posted while the dialog is up.
            MainIni().WriteString("Server", "ApiHost", server.host());
            server.route("/bug/lantu", FakeHttpServer::text("ok"));
            // Stands in for the plain display that takes over when a dialog is already open. It
            // keeps the raw message, without the full stop the dialog adds.
            TqmExceptionDialog::SetDefaultDisplay([this](const TCaughtException& e) {
                defaultShown << e.message;
            });
            // Pressing the restart button would otherwise start a new process out of the test run.
            TqmExceptionDialog::SetRestarter([this] {
                ++restarts;
            });
            TExceptionHandler::InitializeHandler();
            // The report lists the active controls, so a known widget has to hold the focus when
            // an exception comes. Its object name appears in the report's last section.
            focus.setObjectName(QStringLiteral("edtPlan"));
            focus.show();
            focus.activateWindow();
            // Activation is asynchronous. Without the wait the focus could still be elsewhere when
            // the report is written.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&focus));
            focus.setFocus();
        }

        // Also runs when SetUp failed. The handler goes first, then the two hooks: they capture
        // this fixture and must not outlive it.
        void TearDown() override
        {
            TExceptionHandler::UnInitializeHandler();
            TqmExceptionDialog::SetDefaultDisplay({});
            TqmExceptionDialog::SetRestarter({});
        }

        // Runs start to raise the exception and inspect on the dialog that results; returns
        // whether a dialog was shown. Tests copy what they need out of the dialog in inspect and
        // assert the result afterwards, because checks inside inspect prove nothing if it did not
        // run.
        bool withReport(const std::function<void()>& start, const std::function<void(TqmExceptionDialog&)>& inspect)
        {
            return WithExceptionReport(start, inspect);
        }

        // Really throws, so that the report gets a genuine exception type to describe. The handler
        // is called inside the catch block because current_exception() is null outside it.
        static void throwOnMainThread(const char* message)
        {
            try {
                throw std::runtime_error(message);
            } catch (...) {
                TExceptionHandler::HandleException(std::current_exception());
            }
        }

        // Gives the rest of the first line with this prefix: for "Main thread ID = 12" it returns
        // "12". The marker for a missing line contains the prefix, so two different missing lines
        // do not compare equal by accident.
        static QString lineAfter(const QStringList& lines, const QString& prefix)
        {
            for (const QString& line : lines) {
                if (line.startsWith(prefix)) {
                    return line.mid(prefix.size());
                }
            }
            return QStringLiteral("<missing %1>").arg(prefix);
        }

        // Runs the engine and services startup steps, which the tests need for parts such as
        // TAppPath.
        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        QLineEdit focus;
        QStringList defaultShown;
        int restarts = 0;
    };

} // namespace

TEST_F(ExceptionDialogTest, AMainThreadExceptionShowsTheMessageAndTheReportInOrderAndPostsIt)
{
    // Filled in while the dialog is open and examined after it has closed, also against the body
    // that was posted.
    QString details;
    const bool shown = withReport(
        [] {
            throwOnMainThread("列表为空");
        },
        [&](TqmExceptionDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QGuiApplication::applicationDisplayName() + " - 程序异常");
            // The memo gives its text with "\n", whereas MessageText() keeps "\r\n"; hence the two
            // forms of the same ending below. Both have a full stop added to the thrown text.
            const QString message = dialog.TextMemo()->toPlainText();
            EXPECT_TRUE(message.startsWith("程序运行过程中出现异常，建议重新启动应用程序,\n"));
            EXPECT_TRUE(message.endsWith("\n\n列表为空.")) << message.toStdString();
            EXPECT_TRUE(dialog.MessageText().endsWith("\r\n\r\n列表为空."));
            EXPECT_TRUE(dialog.OkBtn()->isEnabled());
            EXPECT_TRUE(dialog.OkBtn()->isDefault());
            EXPECT_EQ(dialog.OkBtn()->text(), "软件\n重启");
            // The label already tells the outcome here, so the post has finished by the time
            // inspect runs.
            EXPECT_EQ(dialog.SendLabel()->text(), "错误报告已发送。");
            details = dialog.DetailsText();
            shoot(&dialog, QStringLiteral("exception-dialog"));
            dialog.ShowDetails(true);
            dialog.resize(900, 700);
            shoot(&dialog, QStringLiteral("exception-dialog-details"));
        });
    ASSERT_TRUE(shown);

    const QStringList lines = details.split("\r\n");
    // Guards the fixed indexes below, the highest of which is 9; a short report fails here instead
    // of reading past the end.
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0], Separator);
    // Only the start is compared, as the time of generation follows.
    EXPECT_TRUE(lines[1].startsWith("Exception log with detailed tech info. Generated on "));
    EXPECT_EQ(lines[3], " Application title: " + QGuiApplication::applicationDisplayName());
    EXPECT_EQ(lines[4], " Application file: " + QCoreApplication::applicationFilePath());
    EXPECT_EQ(lines[5], Separator);
    EXPECT_EQ(lines[6], "Exception class: std::runtime_error");
    EXPECT_EQ(lines[7], "Exception message: 列表为空.");
    // A 64-bit address as 16 lower-case hex digits, padded with zeros.
    EXPECT_TRUE(lines[8].contains(QRegularExpression("^Exception address: [0-9a-f]{16}$"))) << lines[8].toStdString();
    EXPECT_EQ(lines[9], Separator);
    // Thrown on the main thread, so both lines must carry the same id.
    EXPECT_EQ(lineAfter(lines, "Main thread ID = "), lineAfter(lines, "Exception thread ID = "));

    // The sections in the report's order; those that open a block follow a separator.
    const struct
    {
        const char* start;
        bool opensBlock;
    } sections[] = {
        {"Main thread ID = ", true},
        {"Exception stack", true},
        {"Call stack for main thread", true},
        {"System   : ", true},
        {"Processor: ", false},
        {"Memory: ", false},
        {"Display  : ", false},
        {"List of loaded modules:", true},
        {"Active Controls hierarchy:", true},
    };
    // Moves forward with each section found. As every search starts here, a section in the wrong
    // place is not found, the index becomes -1 and the assertion fails.
    qsizetype at = 0;
    for (const auto& section : sections) {
        const QString start = QString::fromUtf8(section.start);
        // QStringList matches the expression against the whole line, so the trailing ".*" is
        // needed for sections whose line goes on after the prefix.
        const qsizetype found = lines.indexOf(QRegularExpression("^" + QRegularExpression::escape(start) + ".*"), at);
        ASSERT_GE(found, at) << section.start;
        // Checked both ways: a section that opens a block must have a separator above it, and one
        // that continues a block must not.
        EXPECT_EQ(lines[found - 1] == Separator, section.opensBlock) << section.start;
        at = found;
    }
    // The loop left the index at the last section, so the next line is its first entry: class name
    // and quoted object name of the focused widget.
    EXPECT_EQ(lines[at + 1], "QLineEdit \"edtPlan\"");
    // This also means that the report has no line break at its end; with one, the last element of
    // the split would be empty.
    EXPECT_EQ(lines.last(), Separator);
    // Every separator is 78 hyphens, and nothing else is a line of hyphens.
    for (const QString& line : lines) {
        if (line.startsWith(u'-')) {
            EXPECT_EQ(line, Separator);
        }
    }

    // Posted once, as written.
    ASSERT_EQ(server.requestCount(), 1);
    const FakeHttpServer::Request post = server.lastRequest();
    EXPECT_EQ(post.path, "/bug/lantu");
    // The form fields must come in this order. A missing first field is caught by the test for
    // zero, and a missing later one, with index -1, fails the comparison with its predecessor.
    const qsizetype qm = post.body.indexOf("name=\"qm\"");
    const qsizetype mobile = post.body.indexOf("name=\"mobile\"");
    const qsizetype body = post.body.indexOf("name=\"body\"");
    EXPECT_TRUE(qm >= 0 && qm < mobile && mobile < body);
    EXPECT_TRUE(post.body.contains(t.ctx().part<TAppPath>()->UserID().toUtf8()));
    // The body carries the details byte for byte as UTF-8, with their "\r\n" line ends.
    EXPECT_TRUE(post.body.contains(details.toUtf8()));
}

TEST_F(ExceptionDialogTest, AWorkerExceptionIsShownOnTheMainThreadWithBothThreadIds)
{
    // A plain variable is enough: the worker writes it, and the test reads it only after the join.
    qint64 workerId = 0;
    std::thread worker;
    QStringList lines;
    const bool shown = withReport(
        [&] {
            worker = std::thread([&] {
                workerId = CrashReport::CurrentThreadId();
                try {
                    throw std::logic_error("worker failed");
                } catch (...) {
                    TExceptionHandler::HandleException(std::current_exception());
                }
            });
        },
        [&](TqmExceptionDialog& dialog) {
            lines = dialog.DetailsText().split("\r\n");
        });
    // Joined before the assertion, because leaving the test with a joinable std::thread would
    // terminate the process.
    worker.join();
    ASSERT_TRUE(shown);
    const QString mainId = lineAfter(lines, "Main thread ID = ");
    const QString exceptionId = lineAfter(lines, "Exception thread ID = ");
    // The test body runs on the main thread, so its own id is the one expected here.
    EXPECT_EQ(mainId.toLongLong(), CrashReport::CurrentThreadId());
    EXPECT_EQ(exceptionId.toLongLong(), workerId);
    EXPECT_NE(mainId, exceptionId);
    EXPECT_TRUE(lineAfter(lines, "Thread: ").startsWith(QString::number(workerId) + " \""));
    EXPECT_TRUE(lineAfter(lines, "Exception message: ") == "worker failed.");
    // Unlike the report of the main-thread exception, this one has no address line.
    EXPECT_FALSE(lines.join(u'\n').contains("Exception address: "));
}

// The report shows the stacks of the program's other threads after the main thread's: a filter
// worker blocked on a semaphore with its frames down through the function it waits in. The thread
// whose exception it is has its stack as the exception stack and is not shown twice.
TEST_F(ExceptionDialogTest, TheReportShowsEveryOtherThreadWithItsFrames)
{
    // Tells the test that the blocked worker has registered and stored its id. Without this
    // handshake the report could be written before the worker is known.
    QSemaphore registered;
    // Holds both workers in place until the report has been inspected.
    QSemaphore release;
    std::atomic<qint64> blockedId{0};
    std::thread blocked([&] {
        // The two names appear in the title of this thread's stack. The registration is a local
        // object, so it lasts as long as the worker's function.
        const TThreadRegistration registration("TExecuteFilterThread", "FilterWorker");
        blockedId = CrashReport::CurrentThreadId();
        registered.release();
        waitForTheTest(release);
    });
    registered.acquire();

    // Atomic because the test and the worker may touch it while both are running.
    std::atomic<qint64> failingId{0};
    std::thread failing;
    QStringList lines;
    const bool shown = withReport(
        [&] {
            failing = std::thread([&] {
                const TThreadRegistration registration("TAsyncCall", "Request");
                failingId = CrashReport::CurrentThreadId();
                try {
                    throw std::runtime_error("request failed");
                } catch (...) {
                    TExceptionHandler::HandleException(std::current_exception());
                }
                // Keeps the failing thread alive and registered even after HandleException
                // returns. Its absence from the list of other threads then cannot come from its
                // having ended.
                waitForTheTest(release);
            });
        },
        [&](TqmExceptionDialog& dialog) {
            lines = dialog.DetailsText().split("\r\n");
            dialog.ShowDetails(true);
            dialog.resize(1366, 768);
            // Find searches forward from the cursor, so it is moved to the start first. These
            // steps only bring the thread stacks into view for the picture.
            dialog.DetailsMemo()->moveCursor(QTextCursor::Start);
            dialog.DetailsMemo()->find(QStringLiteral("Call stack for thread"));
            dialog.DetailsMemo()->centerCursor();
            shoot(&dialog, QStringLiteral("exception-dialog-threads"));
        });
    // One permit for each of the two waiting workers. It has to come before the joins, which would
    // otherwise block for good, and before the assertion that may leave the test.
    release.release(2);
    blocked.join();
    failing.join();
    ASSERT_TRUE(shown);

    const QString title =
        QStringLiteral("Call stack for thread %1 TExecuteFilterThread \"FilterWorker\"").arg(blockedId);
    // The whole title has to match, including the thread's id and both registered names.
    const qsizetype at = lines.indexOf(title);
    ASSERT_GE(at, 0) << qPrintable(lines.join(u'\n'));
    EXPECT_EQ(lines[at - 1], Separator);
    // The other threads belong between the main thread's stack and the system section.
    EXPECT_GT(at, lines.indexOf("Call stack for main thread"));
    EXPECT_LT(at, lines.indexOf(QRegularExpression("^System   : .*")));
    EXPECT_TRUE(lines[at + 1].startsWith("Stack list, generated ")) << qPrintable(lines[at + 1]);
    // Its frames, in the form of the other stacks, down to the separator that ends it.
    const qsizetype end = lines.indexOf(Separator, at);
    ASSERT_GT(end, at + 3);
    bool waits = false;
    for (qsizetype i = at + 2; i < end; ++i) {
        EXPECT_TRUE(lines[i].contains(QRegularExpression("^\\[[0-9a-f]{16}\\] "))) << qPrintable(lines[i]);
        // Found in any frame, since the semaphore's own functions lie above it on the stack.
        waits = waits || lines[i].contains("waitForTheTest(");
    }
    EXPECT_TRUE(waits) << qPrintable(lines.mid(at, end - at).join(u'\n'));
    // The space after the id matters: without it, a search for thread 12 would also match thread
    // 123.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Call stack for thread %1 ").arg(failingId)));
    EXPECT_EQ(lineAfter(lines, "Exception thread ID = "), QString::number(failingId));
}

TEST_F(ExceptionDialogTest, ASecondExceptionWhileTheReportIsShownGoesToTheDefaultDisplay)
{
    const bool shown = withReport(
        [] {
            throwOnMainThread("first");
        },
        [&](TqmExceptionDialog& dialog) {
            // Thrown while the first report is still open. It must neither replace that dialog nor
            // open another.
            throwOnMainThread("second");
            EXPECT_EQ(TqmExceptionDialog::Instance(), &dialog);
            EXPECT_TRUE(dialog.isVisible());
        });
    ASSERT_TRUE(shown);
    // The raw text without the added full stop, since the default display gets the message of the
    // caught exception itself.
    EXPECT_EQ(defaultShown, QStringList{"second"});
    // The second exception is not posted; the one request belongs to the first.
    EXPECT_EQ(server.requestCount(), 1);

    // Once closed, the next exception has a dialog of its own again.
    ASSERT_TRUE(withReport(
        [] {
            throwOnMainThread("third");
        },
        [](TqmExceptionDialog&) {}));
    // Still only "second": the third exception went to a dialog, not to the default display.
    EXPECT_EQ(defaultShown.size(), 1);
}

TEST_F(ExceptionDialogTest, CtrlCCopiesMessageAndReportAndRestartEndsTheDialog)
{
    QString copied;
    QString expected;
    const bool shown = withReport(
        [] {
            throwOnMainThread("复制");
        },
        [&](TqmExceptionDialog& dialog) {
            // Emptied first, so that whatever is read afterwards was put there by this key press.
            QApplication::clipboard()->clear();
            // A selection in the other memo must not influence the copy: Ctrl+C in the message
            // memo takes the whole report, not a selection.
            dialog.DetailsMemo()->selectAll();
            QTest::keyClick(dialog.TextMemo(), Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            // Read before the button is clicked, because the click closes the dialog.
            expected = dialog.ReportText();
            QTest::mouseClick(dialog.OkBtn(), Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
        });
    ASSERT_TRUE(shown);
    EXPECT_EQ(copied, expected);
    // Fixes the layout of the copied text: the message, an empty line, then the details starting
    // with their separator.
    EXPECT_TRUE(copied.contains("\r\n\r\n复制.\r\n\r\n" + Separator + "\r\nException log")) << copied.toStdString();
    EXPECT_EQ(restarts, 1);
}

TEST_F(ExceptionDialogTest, WithoutAnApiHostNothingIsSentAndThePlayerIsTold)
{
    // Overrides the host that SetUp wrote. The handler is already initialised at this point, so
    // the host has to be read later, when a report is posted.
    MainIni().WriteString("Server", "ApiHost", "");
    QString said;
    const bool shown = withReport(
        [] {
            throwOnMainThread("x");
        },
        [&](TqmExceptionDialog& dialog) {
            said = dialog.SendLabel()->text();
            EXPECT_EQ(dialog.PostResult(), TCrashReportPost::Result::NotConfigured);
            // Stricter than isVisible(): a label that is shown but lies wholly outside its parent
            // has an empty visible region.
            EXPECT_FALSE(dialog.SendLabel()->visibleRegion().isEmpty());
            shoot(&dialog, QStringLiteral("exception-dialog-not-configured"));
        });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(said.contains("没有设置服务器地址")) << said.toStdString();
    EXPECT_EQ(server.requestCount(), 0);
}

// Whatever the post's outcome, its status lines stay inside the box, above the bevel that ends it.
TEST_F(ExceptionDialogTest, TheSendStatusFitsInsideTheBox)
{
    // Each outcome has its own status text and so possibly its own number of lines. Names under
    // .invalid do not resolve, so the second case cannot reach a real host.
    const struct
    {
        const char* what;
        QString host;
        TCrashReportPost::Result result;
    } cases[] = {
        {"not configured", QString(), TCrashReportPost::Result::NotConfigured},
        {"refused", QStringLiteral("http://example.invalid/"), TCrashReportPost::Result::Refused},
        {"sent", server.host(), TCrashReportPost::Result::Sent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the exception is raised, so that each round's new dialog posts to the host of
        // its own case.
        MainIni().WriteString("Server", "ApiHost", c.host);
        const bool shown = withReport(
            [] {
                throwOnMainThread("过滤条件文件读取失败");
            },
            [&](TqmExceptionDialog& dialog) {
                EXPECT_EQ(dialog.PostResult(), c.result);
                const QLabel* status = dialog.SendLabel();
                const auto* bevel = dialog.findChild<QWidget*>("BevelDetails");
                // Leaves only the lambda when it fails, which is enough to keep the null pointer
                // from being used below.
                ASSERT_TRUE(bevel);
                EXPECT_FALSE(status->text().isEmpty());
                // Every line of the wrapped text has room.
                EXPECT_GE(status->height(), status->heightForWidth(status->width()));
                const auto* memo = dialog.findChild<QWidget*>("TextMemo");
                ASSERT_TRUE(memo);
                // Together with the next check this places the label strictly between memo and
                // bevel: its top below the memo's last row, its bottom above the bevel's first.
                EXPECT_GT(status->geometry().top(), memo->geometry().bottom());
                EXPECT_LT(status->geometry().bottom(), bevel->geometry().top());
                EXPECT_LE(bevel->geometry().bottom(), dialog.height());
                const QRect screen = dialog.screen()->availableGeometry();
                // Measured with the window frame, since the title bar takes up screen space too.
                EXPECT_LE(dialog.frameGeometry().height(), screen.height());
                shoot(&dialog,
                      QStringLiteral("exception-dialog-%1").arg(QString::fromLatin1(c.what).replace(' ', '-')));
            });
        ASSERT_TRUE(shown);
    }
}

// Needs no fixture: RestartArguments is a static function from one argument list to another.
TEST(ExceptionDialogRestart, TheNewRunKeepsOnlyTheProgramFolder)
{
    struct Case
    {
        QStringList arguments;
        QStringList expected;
    };
    // The first element is taken as the program's name and dropped, which is why {"--home",
    // "/data/lantu"} gives nothing. "--home" is kept with its value, either as two arguments or
    // joined by "="; without a value it is dropped. A plan file is dropped wherever it stands.
    const std::vector<Case> cases = {
        {{"lantu"}, {}},
        {{"lantu", "plan.zcp"}, {}},
        {{"lantu", "--home", "/data/lantu", "plan.zcp"}, {"--home", "/data/lantu"}},
        {{"lantu", "plan.zcp", "--home=/data/x"}, {"--home=/data/x"}},
        {{"lantu", "--home"}, {}},
        {{"--home", "/data/lantu"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TqmExceptionDialog::RestartArguments(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(ExceptionDialogTest, CollapsedTheWindowEndsAtTheBevelAndExpandedTheDetailsFillIt)
{
    const bool shown = withReport(
        [] {
            throwOnMainThread("x");
        },
        [&](TqmExceptionDialog& dialog) {
            // The dialog opens collapsed, with the details hidden and disabled, so that they
            // cannot take the keyboard focus.
            EXPECT_FALSE(dialog.DetailsShown());
            EXPECT_FALSE(dialog.DetailsMemo()->isVisible());
            EXPECT_FALSE(dialog.DetailsMemo()->isEnabled());
            const int collapsed = dialog.height();
            // Minimum and maximum equal to the height mean that the user cannot resize the
            // collapsed window vertically.
            EXPECT_EQ(dialog.minimumHeight(), collapsed);
            EXPECT_EQ(dialog.maximumHeight(), collapsed);
            const auto* bevel = dialog.findChild<QWidget*>("BevelDetails");
            ASSERT_TRUE(bevel);
            EXPECT_LE(bevel->geometry().bottom(), collapsed);
            // At most eight pixels may remain between the bevel and the lower edge of the window.
            EXPECT_GE(bevel->geometry().bottom(), collapsed - 8);

            dialog.ShowDetails(true);
            EXPECT_TRUE(dialog.DetailsMemo()->isVisible());
            EXPECT_TRUE(dialog.DetailsMemo()->isEnabled());
            // Expanded, the window keeps room for at least 100 pixels of details: if it was 300
            // high collapsed, it cannot be made lower than 400.
            EXPECT_EQ(dialog.minimumHeight(), collapsed + 100);
            EXPECT_EQ(dialog.maximumHeight(), dialog.screen()->availableGeometry().height());
            EXPECT_GT(dialog.height(), collapsed + 100);
            // Lets the pending resize and layout events run; the memo's geometry is checked only
            // after that.
            QTest::qWait(20);
            EXPECT_GE(dialog.DetailsMemo()->geometry().bottom(), dialog.height() - 5);

            dialog.ShowDetails(false);
            // Collapsing returns to the exact height from before, so repeated toggling does not
            // make the window grow.
            EXPECT_EQ(dialog.height(), collapsed);
            EXPECT_FALSE(dialog.DetailsMemo()->isVisible());
        });
    ASSERT_TRUE(shown);
}

// The message memo is as high as its wrapped lines: the last line of a fault report ("… sent by
// process …", "… at address …") shows in full without a scroll bar. A message longer than a third
// of the screen gets the scroll bar and reaches its last line by it.
TEST_F(ExceptionDialogTest, TheMessageShowsItsLastLineOrScrollsToIt)
{
    // A made-up fault passed straight to the dialog; no real signal is raised.
    TFaultReport sent;
    sent.signal = 11;
    sent.signalName = QStringLiteral("SIGSEGV");
    sent.sent = true;
    sent.senderId = 4242;
    TFaultReport address = sent;
    // The copy keeps the sender's id, but with this flag off the message must end with the address
    // instead.
    address.sent = false;
    // Shown as 16 hex digits, so 0x10 becomes 0000000000000010.
    address.address = 0x10;
    QStringList longLines;
    // Sixty lines are meant to exceed a third of the screen, which is where the memo stops
    // growing.
    for (int i = 1; i <= 60; ++i) {
        longLines << QStringLiteral("过滤条件文件第 %1 行读取失败").arg(i);
    }
    const QString longMessage = longLines.join(u'\n');
    const struct
    {
        const char* what;
        // These functions capture by reference; the reports and the long message are declared
        // above and outlive the loop that calls them.
        std::function<void()> start;
        QString lastLine;
        bool scrolls;
    } cases[] = {
        {"sent by process",
         [&] {
             TqmExceptionDialog::FaultReportEvent(sent);
         },
         QStringLiteral("sent by process 4242."),
         false},
        {"at address",
         [&] {
             TqmExceptionDialog::FaultReportEvent(address);
         },
         QStringLiteral("at address 0000000000000010."),
         false},
        {"sixty lines",
         [&] {
             // The temporary byte array lives until the call has ended, and std::runtime_error
             // makes its own copy of the text.
             throwOnMainThread(longMessage.toUtf8().constData());
         },
         QStringLiteral("第 60 行读取失败."),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool shown = withReport(c.start, [&](TqmExceptionDialog& dialog) {
            QPlainTextEdit* memo = dialog.TextMemo();
            EXPECT_TRUE(dialog.MessageText().endsWith(c.lastLine)) << dialog.MessageText().toStdString();
            QTextCursor end(memo->document());
            end.movePosition(QTextCursor::End);
            // Checked for both outcomes: a short message must not have a scroll bar, a long one
            // must.
            EXPECT_EQ(memo->verticalScrollBar()->isVisible(), c.scrolls);
            if (c.scrolls) {
                // The added pixel allows for rounding in the division: with 768 available rows the
                // limit is 257.
                EXPECT_LE(memo->height(), dialog.screen()->availableGeometry().height() / 3 + 1);
                // Scrolled to the end first, because the cursor rectangle below is relative to the
                // visible part of the memo.
                memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
            } else {
                // A range of zero means that nothing is cut off, which a hidden scroll bar alone
                // would not prove.
                EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
            }
            // The end of the text lies inside the memo, its line whole.
            const QRect last = memo->cursorRect(end);
            // A negative top would mean that the last line is partly scrolled out above; the next
            // check covers the lower edge.
            EXPECT_GE(last.top(), 0);
            EXPECT_LE(last.bottom(), memo->viewport()->height());
            // Below it, the status of the post and the bevel that ends the window.
            EXPECT_GT(dialog.SendLabel()->geometry().top(), memo->geometry().bottom());
            // Even with the sixty-line message the window, frame included, has to fit on the
            // screen.
            EXPECT_LE(dialog.frameGeometry().height(), dialog.screen()->availableGeometry().height());
            shoot(&dialog,
                  QStringLiteral("exception-dialog-last-line-%1").arg(QString::fromLatin1(c.what).replace(' ', '-')));
        });
        ASSERT_TRUE(shown);
    }
}
