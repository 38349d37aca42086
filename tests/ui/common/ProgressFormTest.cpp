#include "ui/common/ProgressForm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

#include "TestContext.h"
#include "engine/base/WorkThread.h"
#include "engine/builder/Chip.h"
#include "engine/builder/ChipBase.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/StreamParts.h"

#include <gtest/gtest.h>

namespace {

    class ProgressFormTest : public ::testing::Test
    {
    protected:
        ProgressFormTest()
        {
            TfrmProgress::install();
            StopFlag().store(false);
        }
        template <typename T> static T* child(QWidget* w, const char* name)
        {
            return w->findChild<T*>(QString::fromLatin1(name));
        }

        TestContext t;
    };

} // namespace

TEST_F(ProgressFormTest, CancelSetsTheStopFlagAndPositionZeroClearsIt)
{
    TfrmProgress* form = frmProgress();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("进度条"));
    EXPECT_EQ(child<QLabel>(form, "lblInfo")->text(), QStringLiteral("请稍候..."));

    form->SetMax(200);
    EXPECT_TRUE(form->isVisible()); // SetMax shows the window when it is hidden
    form->SetActionInfo(QStringLiteral("进行过滤处理"));
    EXPECT_EQ(child<QLabel>(form, "lblInfo")->text(), QStringLiteral("正在进行过滤处理，请稍等..."));
    form->SetPosition(50);
    EXPECT_EQ(child<QProgressBar>(form, "pb")->value(), 50);

    auto* cancel = child<QPushButton>(form, "btnCancel");
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(StopRequested());
    EXPECT_FALSE(form->isVisible());

    form->SetPosition(0);
    EXPECT_FALSE(StopRequested());
    frmProgressFree();
    EXPECT_FALSE(t.ctx().hasProgress());
}

TEST_F(ProgressFormTest, HideAtMaxAndAnimation)
{
    TfrmProgress* form = frmProgress();
    form->SetMax(10);
    form->SetPosition(10, false);
    EXPECT_TRUE(form->isVisible());
    form->SetPosition(10, true);
    EXPECT_FALSE(form->isVisible());

    form->SetMax(10);
    form->ShowAnimation(true);
    EXPECT_TRUE(child<QProgressBar>(form, "Animate1")->isVisible());
    EXPECT_FALSE(child<QProgressBar>(form, "pb")->isVisible());
    EXPECT_FALSE(child<QPushButton>(form, "btnCancel")->isVisible());
    form->ToggleAnimation();
    EXPECT_FALSE(child<QProgressBar>(form, "Animate1")->isVisible());
    EXPECT_TRUE(child<QPushButton>(form, "btnCancel")->isVisible());
    frmProgressFree();
}

TEST_F(ProgressFormTest, WorkerRunIsModalAndCancelWaitsForTheWorker)
{
    std::atomic<bool> workerStopped{false};
    std::atomic<bool> sawModal{false};
    QTimer::singleShot(50, [&] {
        TfrmProgress* form = frmProgress();
        sawModal = form->isModal() && form->isVisible();
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    bool stoppedBeforeCancelStep = false;
    TcpThread worker(
        [&] {
            Progress().SetMax(100000);
            for (int i = 1; i < 100000 && !StopRequested(); ++i) {
                Progress().SetPosition(i);
                QThread::usleep(100);
            }
            workerStopped = true;
            return true;
        },
        [] {
            Progress().SetActionInfo(QStringLiteral("测试"));
        },
        [] {
            RunMessage() = QStringLiteral("已结束");
        },
        {});
    TfrmProgress::RunThread(worker, [&] {
        stoppedBeforeCancelStep = workerStopped.load();
    });

    EXPECT_TRUE(sawModal.load());
    EXPECT_TRUE(stoppedBeforeCancelStep);
    EXPECT_EQ(RunMessage(), QStringLiteral("已结束"));
    EXPECT_FALSE(t.ctx().hasProgress());
}

TEST_F(ProgressFormTest, WorkerRunClosesTheWindowAtItsEnd)
{
    int ends = 0;
    TfrmProgress::RunWorkThread(
        [] {
            return true;
        },
        {},
        [&] {
            ++ends;
        });
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(t.ctx().hasProgress());
}

TEST_F(ProgressFormTest, ShrinkCommandShowsTheWindowAndBusyCursorOnlyWhileItRuns)
{
    StreamParts().createChipStreams(t.ctx());
    TChipStream* list = CurrentResultStream();
    ASSERT_NE(list, nullptr);
    list->AddBet(u"(013)(013)(013)(013)3333333333");
    ASSERT_TRUE(list->ExpandCompounds());

    bool shownWhileRunning = false;
    bool busyWhileRunning = false;
    // Fires inside the loop's first progress step, which lets the window paint.
    QTimer::singleShot(0, [&] {
        shownWhileRunning = frmProgress()->isVisible();
        busyWhileRunning = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    TChip chip;
    EXPECT_GT(chip.Shrink(1, 0), 0);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_FALSE(frmProgress()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    frmProgressFree();
}
