#include "ui/shell/MainForm.h"

#include <QTest>

#include "TestContext.h"

#include <gtest/gtest.h>

TEST(MainForm, ShowsTheProductCaptionAndStaysOpenOnEscape)
{
    TestContext t;
    TfrmMain form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("澜途 1.7"));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_FALSE(form.isVisible());
}
