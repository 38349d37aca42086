// The bet menu's "赔率回填" and "媒体回填" put their bet into the main window's bet entry.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "ShellTestUtil.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/MTTZForm.h"
#include "ui/common/OddsFilePanel.h"
#include "ui/common/PLTZForm.h"
#include "ui/common/UiStartup.h"
#include "ui/services/UpdateForm.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    // The step waits on a zero-delay timer, so it runs when an event loop next turns: the nested
    // loop of the modal window that the following statement opens. It has to be queued before that
    // statement, which blocks until the window is closed, so the step must also close it. If the
    // active modal window is not a T, the expectation fails and the step is skipped.
    template <typename T> void whenModal(std::function<void(T*)> step)
    {
        // Copied into the lambda, because whenModal() has returned by the time the timer fires.
        QTimer::singleShot(0, [step] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            EXPECT_NE(w, nullptr) << "no modal " << T::staticMetaObject.className();
            if (w) {
                step(w);
            }
        });
    }

    using shelltest::click;

} // namespace

TEST(BackfillMenu, TheBetMenuPutsTheOddsAndMediaBetsIntoTheBetEntry)
{
    TestContext t{
        AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps, AddServicesStartupSteps, AddUiStartupSteps};
    TfrmMain form;
    form.FormCreate(t.startup());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    auto* menu = form.findChild<QMenu*>(QStringLiteral("popChip"));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (const QAction* a : menu->actions()) {
        captions.append(a->text());
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("赔率回填")));
    EXPECT_TRUE(captions.contains(QStringLiteral("媒体回填")));

    whenModal<TfrmPLTZ>([](TfrmPLTZ* w) {
        // Three odds repeated 14 times fill one row per match, so equal rows must give the same
        // pick in all 14 places of the expected text.
        w->Panel()->SetOddsText(QStringLiteral("1.50#3.60#6.00#").repeated(14));
        w->findChild<QSlider*>(QStringLiteral("tkbPL"))->setValue(20);
        click(w, "btnTZ");
    });
    // Cleared first, so that the flag found set below can come from this back-fill alone.
    LotteryState().ProjectChanged = false;
    form.findChild<QAction*>(QStringLiteral("actBetChip"))->trigger();
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("(31)").repeated(14));
    EXPECT_TRUE(LotteryState().ProjectChanged);

    // Cancelled, the entry stays as it is.
    whenModal<TfrmMTTZ>([](TfrmMTTZ* w) {
        w->AddTips({QStringLiteral("00000000000000")});
        click(w, "btnCancel");
    });
    form.findChild<QAction*>(QStringLiteral("actMediaChip"))->trigger();
    // Still the bet of the odds step; the tip of 14 zeros differs from it, so a cancelled tip that
    // was taken over would show.
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("(31)").repeated(14));
    whenModal<TfrmMTTZ>([](TfrmMTTZ* w) {
        w->AddTips({QStringLiteral("00000000000000")});
        click(w, "btnTZ");
    });
    form.findChild<QAction*>(QStringLiteral("actMediaChip"))->trigger();
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("00000000000000"));
}

// With a data host set, a back-fill entry whose issue lacks its data offers the data update first.
TEST(BackfillMenu, MissingDataOffersTheUpdateFirst)
{
    TestContext t{
        AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps, AddServicesStartupSteps, AddUiStartupSteps};
    TfrmMain form;
    form.FormCreate(t.startup());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    MainIni().WriteString("Server", "DataHost", "http://127.0.0.1:9/");
    BetEntry().issue = QStringLiteral("2026100");

    // Queued ahead, because the question comes up while trigger() is running.
    t.prompter().answer(Prompter::Yes);
    bool updateShown = false;
    whenModal<TfrmUpdate>([&updateShown](TfrmUpdate* w) {
        updateShown = true;
        // Two windows open within the one trigger(): closing the update window leads on to the
        // media window. Its step is therefore queued here, before the click that ends this one;
        // queued after trigger() it would come too late.
        whenModal<TfrmMTTZ>([](TfrmMTTZ* m) {
            click(m, "btnCancel");
        });
        click(w, "btnClose");
    });
    form.findChild<QAction*>(QStringLiteral("actMediaChip"))->trigger();
    EXPECT_TRUE(updateShown);
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("本期媒体推荐数据为空，要立即下载赔率及媒体数据吗？"));

    // "否" goes straight on to the back-fill window.
    t.prompter().answer(Prompter::No);
    whenModal<TfrmPLTZ>([](TfrmPLTZ* w) {
        click(w, "btnCancel");
    });
    form.findChild<QAction*>(QStringLiteral("actBetChip"))->trigger();
    // The prompter keeps the first question, so the second is entry 1; the size is asserted before
    // the index is used.
    ASSERT_EQ(t.prompter().messages.size(), 2);
    EXPECT_EQ(t.prompter().messages[1].text, QStringLiteral("本期胜负赔率数据为空，要立即下载赔率及媒体数据吗？"));
}
