// "批量超媒过滤校验": the check of a batch of super-media files, opened as the super media editor
// opens it, over the current result list.

#include "ui/analysis/BatZsmFltValidateForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "CancelAt.h"
#include "TestContext.h"
#include "analysis/FltCheckReport.h"
#include "data/DataStartup.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "filters/shared/SupMediaBatch.h"
#include "filters/shared/SupMediaFile.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/common/FilterRunHooks.h"
#include "ui/common/WindowOpeners.h"

#include <gtest/gtest.h>

namespace {

    // The window reads shared state: the result list, the filter factory and the work file the
    // page is written to. The context t sets these up for each test, so a test first fills the
    // filters and the list, then opens the window and reads the page back from disk.
    class BatZsmFltValidateFormTest : public ::testing::Test
    {
    protected:
        // Without this registration the hook used by inWindow would have no window to open. The
        // context t is a member, so it exists before this body runs.
        BatZsmFltValidateFormTest()
        {
            RegisterAnalysisWindows(TWindowOpeners::install(t.ctx()));
        }

        // Three files; file k keeps the bets with a "3" at match k + 1. The list holds them with
        // the total tolerance 0-1.
        void batchOfThree()
        {
            QStringList files;
            for (int k = 0; k < 3; ++k) {
                // Fourteen open places with one fixed: k = 0 gives "3#############" in media1.zsm,
                // k = 2 gives "##3###########" in media3.zsm. A bet therefore fails one file for
                // each of its first three matches that is not a "3".
                QString chip = QStringLiteral("##############");
                chip[k] = u'3';
                const QString file = t.path(QStringLiteral("media%1.zsm").arg(k + 1));
                QString error;
                ASSERT_TRUE(TSupMediaFile::Save(file, QStringLiteral("Y|媒体|%1|1-1|0-1|保留\r\n").arg(chip), &error));
                files.append(file);
            }
            TSupMediaBatch::FillFilterList(FilterFactory(), files, {true, 0, 1});
        }

        static void fillCurrent(const QStringList& bets)
        {
            // A fatal assertion here leaves this helper alone, not the test that called it. The
            // old bets are cleared first, so a second call replaces the list.
            TChipStream* current = CurrentResultStream();
            ASSERT_NE(current, nullptr);
            current->ClearBets();
            for (const QString& b : bets) {
                current->AddBet(b);
            }
        }

        QString page() const
        {
            // A file that is not there reads as an empty string, so callers that need to tell it
            // from an empty page test for the file itself.
            QFile file(LotteryState().WorkFiles.FltCheck);
            return file.open(QIODevice::ReadOnly) ? Gbk::decode(file.readAll()) : QString();
        }

        // Opens the window as the editor does and runs step in it while it is shown.
        void inWindow(const std::function<void(TfrmBatZsmFltValidate*)>& step)
        {
            // Opening the window blocks until it is closed, so the step is queued first and runs
            // from the window's own event loop. The locals captured by reference stay alive for as
            // long as that call blocks. Closing the form is what lets the call return.
            bool ran = false;
            QTimer::singleShot(0, [&] {
                auto* form = qobject_cast<TfrmBatZsmFltValidate*>(QApplication::activeModalWidget());
                EXPECT_NE(form, nullptr);
                if (form) {
                    step(form);
                    form->close();
                }
                ran = true;
            });
            QWidget owner;
            EXPECT_TRUE(TFilterRunHooks::ShowBatchMediaCheck(&owner));
            EXPECT_TRUE(ran);
        }

        static void click(QWidget* form, const char* name)
        {
            auto* b = form->findChild<QPushButton*>(QLatin1StringView(name));
            ASSERT_NE(b, nullptr) << name;
            QTest::mouseClick(b, Qt::LeftButton);
        }

        static QString shown(QWidget* form)
        {
            return form->findChild<QTextBrowser*>(QStringLiteral("web1"))->toPlainText();
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps};
    };

} // namespace

// With 0-1 failures tolerated, "0333..." fails media1 alone and is kept, while "0033..." fails two
// files and is removed. The compound record opens into "0003..." and "1003...", which fail three
// files each.
TEST_F(BatZsmFltValidateFormTest, EveryBetGetsOneMarkPerFileAndTheBatchDecision)
{
    batchOfThree();
    // The compound record stands for its two single bets.
    fillCurrent({QStringLiteral("33333333333333"),
                 QStringLiteral("03333333333333"),
                 QStringLiteral("00333333333333"),
                 QStringLiteral("(01)0033333333333")});
    inWindow([&](TfrmBatZsmFltValidate* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("批量超媒过滤校验"));
        click(form, "RzBitBtn1");
        EXPECT_TRUE(t.prompter().texts().isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
        EXPECT_TRUE(shown(form).contains(QStringLiteral("00333333333333")));
        // The size matters for the picture alone, which is saved when the variable names a folder.
        form->resize(960, 600);
        const QString folder = qEnvironmentVariable("LANTU_GRAB_DIR");
        if (!folder.isEmpty()) {
            form->grab().save(folder + QStringLiteral("/BatZsmFltValidate.png"));
        }
    });
    const QString text = page();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<head><title>澜途批量媒体过滤校验结果</title>")));
    // The table width follows from the columns: 112 for the bet, then 50 each for three files, the
    // verdict and the failure count, 112 + 5 * 50 = 362.
    const QString open = QStringLiteral("<table border=\"1\" width=\"362\" ");
    EXPECT_TRUE(text.contains(open + QStringLiteral("cellspacing=\"0\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td width=\"50\">媒体1</td><td width=\"50\">媒体2</td>"
                                             "<td width=\"50\">媒体3</td><td width=\"50\">判定</td>"
                                             "<td width=\"50\">容错</td></tr></table>")));
    const QString pass = QStringLiteral("<td width=\"50\"><font color=blue>√</font></td>");
    const QString fail = QStringLiteral("<td width=\"50\"><font color=red>×</font></td>");
    const QString kept = QStringLiteral("<td width=\"50\"><font color=blue>保留</font></td>");
    const QString removed = QStringLiteral("<td width=\"50\"><font color=red>滤除</font></td>");
    // Builds the exact text of one row, from the bet to the closing table tag. The tag belongs to
    // it because the page closes a table after each bet.
    const auto row = [](const char* bet, const QStringList& cells, int failures) {
        return QStringLiteral("<tr align=\"center\"><td width=\"112\">") + QLatin1StringView(bet) +
               QStringLiteral("</td>") + cells.join(QString()) +
               QStringLiteral("<td width=\"50\">%1</td></tr></table>").arg(failures);
    };
    const QStringList rows = {
        row("33333333333333", {pass, pass, pass, kept}, 0),
        row("03333333333333", {fail, pass, pass, kept}, 1),
        row("00333333333333", {fail, fail, pass, removed}, 2),
        row("00033333333333", {fail, fail, fail, removed}, 3),
        row("10033333333333", {fail, fail, fail, removed}, 3),
    };
    // Each row has to start after the one before, which checks the order as well as the presence.
    // A missing row gives -1 and fails; the maximum keeps the last good position, so later rows
    // are still compared with a real one.
    qsizetype at = 0;
    for (const QString& r : rows) {
        const qsizetype found = text.indexOf(r, at);
        EXPECT_GT(found, at) << r.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(text.endsWith(QStringLiteral("</body></html>\r\n")));
}

// A cancelled run has to leave the browser empty, printing disabled and no file behind, and give
// its reason in a single message.
TEST_F(BatZsmFltValidateFormTest, ACancelledCheckShowsWhyAndNoPage)
{
    batchOfThree();
    QStringList bets;
    // Three progress steps' worth of bets, so the run is still going when the cancel at one step
    // comes. Their content does not matter, hence the same bet throughout.
    for (int i = 0; i < TFltCheckReport::ProgressStep * 3; ++i) {
        bets.append(QStringLiteral("03333333333333"));
    }
    fillCurrent(bets);
    // Removed beforehand, so a file found at the end could only come from the cancelled run.
    QFile::remove(LotteryState().WorkFiles.FltCheck);
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(TFltCheckReport::ProgressStep);
    });
    inWindow([&](TfrmBatZsmFltValidate* form) {
        click(form, "RzBitBtn1");
        EXPECT_TRUE(shown(form).isEmpty());
        EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("btnPrint"))->isEnabled());
    });
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，过滤校验失败！\r\n批量过滤校验被取消！")});
    EXPECT_FALSE(QFile::exists(LotteryState().WorkFiles.FltCheck));
}

// The two buttons check different lists and name different missing work: the first asks for bets,
// the second for bets and filtering. Both clicks happen in one window, so the messages are
// compared in click order.
TEST_F(BatZsmFltValidateFormTest, AnEmptyResultListIsRefusedWithTheListsMessage)
{
    batchOfThree();
    fillCurrent({});
    inWindow([&](TfrmBatZsmFltValidate* form) {
        click(form, "RzBitBtn1");
        click(form, "RzBitBtn2");
    });
    EXPECT_EQ(t.prompter().texts(),
              QStringList({QStringLiteral("对不起，过滤校验失败！\r\n投注结果为空，请先进行投注操作！"),
                           QStringLiteral("对不起，过滤校验失败！\r\n过滤结果为空，请先进行投注和过滤操作！")}));
}
