/*
 * Runs the splash window under a temporary test context and checks which picture it shows and when
 * it is freed. A QPointer tracks the window made by ShowSplash, so it turns null once either
 * Release or the timer path has deleted it.
 */
#include "ui/shell/SplashForm.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "TestContext.h"
#include "services/ServicesStartup.h"

#include <gtest/gtest.h>

TEST(SplashForm, ShowsThePictureOfTheProgramFolderElseThatOfTheStore)
{
    TestContext t{AddServicesStartupSteps};
    {
        QPointer<TfrmSplash> splash = TfrmSplash::ShowSplash();
        ASSERT_TRUE(splash);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->size(), QSize(TfrmSplash::Width, TfrmSplash::Height));
        const QPixmap picture = splash->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap();
        EXPECT_EQ(picture.size(), QSize(510, 262));
        TfrmSplash::Release(splash);
        // Null here means the window is already deleted when Release returns, with no event loop
        // turn in between.
        EXPECT_FALSE(splash);
    }

    // 20 x 10 differs from the 510 x 262 checked above, so the size alone tells which picture was
    // loaded.
    QImage own(20, 10, QImage::Format_RGB32);
    own.fill(Qt::blue);
    QDir().mkpath(t.path(QStringLiteral("soft")));
    ASSERT_TRUE(own.save(t.path(QStringLiteral("soft/splash.jpg")), "JPEG"));
    TfrmSplash splash;
    EXPECT_TRUE(splash.LoadPicture());
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().size(), QSize(20, 10));
}

// Whichever comes first frees the window, once: its own timer or the end of the start.
TEST(SplashForm, ClosesItselfAfterThreeSeconds)
{
    TestContext t;
    QPointer<TfrmSplash> splash = TfrmSplash::ShowSplash();
    // Without the services steps and a splash.jpg there is no picture to load, yet the window
    // still shows.
    EXPECT_FALSE(splash->LoadPicture());
    const auto* timer = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_TRUE(splash->isVisible());
    // The three seconds are up.
    EXPECT_TRUE(splash->TimerTick());
    // Waiting runs the event loop; 6000 ms leaves room beyond the 3000 ms interval.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return splash.isNull();
        },
        6000));
    // The pointer is null by now, so this checks that a late Release is harmless.
    TfrmSplash::Release(splash);
}
