// The questions the program asks on its own come one at a time, in order, and never while another
// modal window is open.

#include "services/QuestionQueue.h"

#include <QStringList>
#include <QTest>

#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    TEST(QuestionQueue, OneAtATimeInOrderAndNeverOverAModalWindow)
    {
        TestContext t;
        ASSERT_NE(t.ctx().part<TQuestionQueue>(), nullptr);
        QStringList asked;
        QStringList openWhenAsked;
        QString open;
        const auto question = [&](const QString& name, int heldMs) {
            return [&, name, heldMs] {
                asked << name;
                openWhenAsked << open;
                open = name;
                // The question's own event loop: timers run meanwhile.
                QTest::qWait(heldMs);
                open.clear();
            };
        };

        t.prompter().modalOpen = true;
        TQuestionQueue::AskWhenFree([&, first = question("a", 600)] {
            // Queued while "a" is open: after "b", once "a" is answered.
            TQuestionQueue::AskWhenFree(question("c", 0));
            first();
        });
        TQuestionQueue::AskWhenFree(question("b", 0));
        QTest::qWait(2 * TQuestionQueue::RetryMs + 200);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(t.ctx().part<TQuestionQueue>()->Pending(), 2);

        t.prompter().modalOpen = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return asked.size() == 3;
            },
            5000));
        EXPECT_EQ(asked, QStringList({"a", "b", "c"}));
        EXPECT_EQ(openWhenAsked, QStringList({"", "", ""}));
        EXPECT_EQ(t.ctx().part<TQuestionQueue>()->Pending(), 0);
    }

} // namespace
