// The release check's "发现新版本…" never opens over running work: while the progress window of a
// loop on the main thread is shown (not modal), the question waits, and it comes once the window
// has closed.

#include <QApplication>
#include <QTest>

#include "engine/base/ExtIniFile.h"
#include "engine/base/Progress.h"
#include "services/AsyncCall.h"
#include "services/AutoUpgrader.h"
#include "services/QuestionQueue.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "ui/common/ProgressForm.h"

#include <gtest/gtest.h>

namespace {

    // The order matters: the progress window is shown first, the check then finishes behind it,
    // and the question may appear after the window closes and not before.
    TEST(ReleaseQuestion, WaitsWhileTheProgressWindowOfRunningWorkIsOpen)
    {
        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        ASSERT_TRUE(server.isListening());
        // The date in the year 2999 lies after the version date of 2021-03-08 set below, so the
        // check finds an update; 1.8 is the version the question must name.
        server.route("/inf/lantu.txt", FakeHttpServer::text("date=2999-01-01\nversion=1.8\n"));
        TfrmProgress::install();
        TAutoUpgrader upgrader;
        upgrader.SetInfoFile(server.url("/inf/lantu.txt"));
        upgrader.SetVersionDate("2021-03-08");
        bool finished = false;
        QObject::connect(&upgrader, &TAutoUpgrader::checkFinished, [&] {
            finished = true;
        });
        // "否": nothing is installed.
        t.prompter().answerTask(Prompter::TaskFirstButton + 1);

        Progress().SetActionInfo(QStringLiteral("自由选注"));
        Progress().Show();
        ASSERT_TRUE(Progress().IsShowing());
        // No modal widget is active, so a queue that looked for modal windows alone would ask
        // right here.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_TRUE(upgrader.CheckUpdate(true, [](const QString&, const QString&) {
            return TDownloadResult();
        }));
        // Once no call is pending, the check has its answer, so the silence tested next is not
        // just a slow server.
        ASSERT_TRUE(QTest::qWaitFor([] {
            return TAsyncCall::Pending() == 0;
        }));
        // Three retry intervals give the queue several chances to ask too early.
        QTest::qWait(3 * TQuestionQueue::RetryMs);
        EXPECT_TRUE(t.prompter().tasks.isEmpty());
        EXPECT_FALSE(finished);
        // The question is still held, not dropped.
        EXPECT_EQ(t.ctx().part<TQuestionQueue>()->Pending(), 1);

        Progress().CloseProgress();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return finished;
        }));
        // Exactly one: the retries made while waiting did not pile up further questions.
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_TRUE(t.prompter().tasks[0].text.startsWith(QStringLiteral("发现新版本1.8")));
        EXPECT_FALSE(Progress().IsShowing());
    }

} // namespace
