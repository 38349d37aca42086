// Exceptions that nothing in the program caught, through the program's own application object: out
// of an event handler on the main thread or on a worker's event loop, and out of a thread, which
// ends the process once the report has been shown.

#include "ui/services/QmApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include "engine/base/ExtIniFile.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "ui/services/ExceptionDialog.h"
#include "ui/services/ExceptionHandler.h"
#include "ui/services/ExceptionReportDriver.h"

#include <gtest/gtest.h>

namespace {

    // The exception leaves event() on whichever thread the object lives on: the main thread by
    // default, or the worker after moveToThread. Only QEvent::User throws, so the events Qt sends
    // by itself, such as the thread change, still reach QObject::event.
    class TThrower : public QObject
    {
    public:
        bool event(QEvent* event) override
        {
            if (event->type() == QEvent::User) {
                throw std::out_of_range("第3场没有赔率");
            }
            return QObject::event(event);
        }
    };

    // Gives the rest of the first report line that begins with the prefix, e.g. "lost." from
    // "Exception message: lost." The report separates its lines with CRLF. Without such a line the
    // result is empty.
    QString lineAfter(const QString& details, const QString& prefix)
    {
        for (const QString& line : details.split(QStringLiteral("\r\n"))) {
            if (line.startsWith(prefix)) {
                return line.mid(prefix.size());
            }
        }
        return QString();
    }

    class QmApplicationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The cast is null for a plain Qt application object, and these tests are about what
            // TqmApplication does with an exception that leaves an event handler.
            ASSERT_TRUE(qobject_cast<TqmApplication*>(QCoreApplication::instance()));
            ASSERT_TRUE(server.isListening());
            // The report is sent to the local fake server, where its requests can be counted.
            MainIni().WriteString("Server", "ApiHost", server.host());
            server.route("/bug/lantu", FakeHttpServer::text("ok"));
            // Records what would go to the default display instead of showing it. The lambda keeps
            // a pointer to this fixture.
            TqmExceptionDialog::SetDefaultDisplay([this](const TCaughtException& e) {
                defaultShown << e.message;
            });
            TExceptionHandler::InitializeHandler();
        }

        void TearDown() override
        {
            // The handler goes first, then the display whose lambda points into the fixture, so
            // nothing refers to the fixture once it is destroyed.
            TExceptionHandler::UnInitializeHandler();
            TqmExceptionDialog::SetDefaultDisplay({});
        }

        // Declared before the server, so the context is built first and destroyed last.
        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        QStringList defaultShown;
    };

} // namespace

TEST_F(QmApplicationTest, AnExceptionOutOfAnEventHandlerIsReportedAndTheProgramGoesOn)
{
    TThrower thrower;
    QString details;
    ASSERT_TRUE(WithExceptionReport(
        [&] {
            // Posted, not sent: the throw then happens when the event loop delivers the event, not
            // inside this lambda. Qt takes ownership of the posted event.
            QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        },
        [&](TqmExceptionDialog& dialog) {
            details = dialog.DetailsText();
        }));
    EXPECT_EQ(lineAfter(details, "Exception class: "), "std::out_of_range");
    // The report ends the message with a full stop that the thrown text does not have.
    EXPECT_EQ(lineAfter(details, "Exception message: "), "第3场没有赔率.");
    EXPECT_EQ(lineAfter(details, "Main thread ID = "), lineAfter(details, "Exception thread ID = "));
    EXPECT_EQ(server.requestCount(), 1);

    // The event loop goes on.
    bool ran = false;
    // A queued call runs only if the loop still delivers events after the exception.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ran = true;
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ran;
        },
        5000));
    EXPECT_TRUE(defaultShown.isEmpty());
}

TEST_F(QmApplicationTest, AnExceptionOnAWorkersEventLoopIsReportedOnTheMainThread)
{
    QThread worker;
    // Set before the start, so that the thread has its name when the report is made.
    worker.setObjectName(QStringLiteral("odds-worker"));
    // Lives on the worker; deleted once that has ended.
    auto* thrower = new TThrower;
    thrower->moveToThread(&worker);
    worker.start();
    QString details;
    // Kept and asserted only after the clean-up: a failing ASSERT returns at once, and destroying
    // a QThread that still runs aborts the process.
    const bool shown = WithExceptionReport(
        [&] {
            QCoreApplication::postEvent(thrower, new QEvent(QEvent::User));
        },
        [&](TqmExceptionDialog& dialog) {
            details = dialog.DetailsText();
        });
    worker.quit();
    worker.wait();
    delete thrower;
    ASSERT_TRUE(shown);
    EXPECT_NE(lineAfter(details, "Main thread ID = "), lineAfter(details, "Exception thread ID = "));
    EXPECT_TRUE(lineAfter(details, "Thread: ").endsWith("\"odds-worker\"")) << details.toStdString();
}

namespace {

    // A thread throws and nothing catches it: the report shows, then the process ends.
    void letAThreadThrow()
    {
        // Runs in the child process of the death test, without the fixture, so it sets up its own
        // context and handler.
        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        TExceptionHandler::InitializeHandler();
        const bool shown = WithExceptionReport(
            [] {
                // Detached because the destructor of a joinable std::thread would itself call
                // std::terminate, and a join would hold up the main thread, which has to show the
                // report.
                std::thread([] {
                    throw std::runtime_error("lost");
                }).detach();
            },
            [](TqmExceptionDialog& dialog) {
                // Written to stderr, the stream that EXPECT_DEATH matches.
                std::fprintf(stderr,
                             "reported: %s\n",
                             lineAfter(dialog.DetailsText(), "Exception message: ").toUtf8().constData());
            },
            10000);
        std::fprintf(stderr, "still running: %d\n", int(shown));
        // Leaves the process time to end. If it survives the wait, the function returns and the
        // death test fails.
        QTest::qWait(10000);
    }

} // namespace

TEST(QmApplicationDeathTest, AnExceptionLeavingAThreadIsReportedBeforeTheProcessEnds)
{
    // In this style the child runs the test binary afresh instead of going on from a fork of a
    // process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The order in the pattern matters: the report line must come before the runtime's own message
    // about the uncaught exception.
    EXPECT_DEATH(letAThreadThrow(), "reported: lost\\..*terminate called after throwing");
}
