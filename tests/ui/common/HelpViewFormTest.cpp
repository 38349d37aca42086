// The program's own help viewer: the shipped pages with their links, for a desktop without a
// browser.

#include "ui/common/HelpViewForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "TestContext.h"
#include "ui/common/GuiPrompter.h"

#include <gtest/gtest.h>

namespace {

    TEST(HelpView, ShowsAShippedPageAndFollowsItsLinks)
    {
        TestContext t;
        const QUrl index = QUrl::fromLocalFile(t.path(QStringLiteral("help/index.htm")));
        GuiPrompter gui;
        ASSERT_TRUE(gui.showPage(index, nullptr));
        TfrmHelpView* view = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            view = view ? view : qobject_cast<TfrmHelpView*>(w);
        }
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->Page(), index);
        auto* browser = view->findChild<QTextBrowser*>(QStringLiteral("webHelp"));
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("澜途"))) << browser->toPlainText().toStdString();
        EXPECT_TRUE(view->windowTitle().contains(QStringLiteral("帮助"))) << view->windowTitle().toStdString();

        // A second page goes into the same window; "后退" returns.
        const QUrl page = QUrl::fromLocalFile(t.path(QStringLiteral("help/101.htm")));
        ASSERT_TRUE(gui.showPage(page, nullptr));
        EXPECT_EQ(view->Page(), page);
        auto* back = view->findChild<QPushButton*>(QStringLiteral("btnBack"));
        ASSERT_TRUE(back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(view->Page(), index);
        QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<TfrmHelpView*>(w)) {
                    return false;
                }
            }
            return true;
        }));
    }

} // namespace
