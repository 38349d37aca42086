/*
 * Checks small pieces of the common UI one by one: decimal key filtering, the message box, the
 * base form's font and icon lookup by name. The tests share no state, and each builds the widgets
 * it needs. The message box is answered by a timer callback that runs while the box blocks its
 * caller.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestContext.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/BaseForm.h"
#include "ui/common/EditKeyFilter.h"
#include "ui/common/GuiPrompter.h"
#include "ui/common/SkinModule.h"

#include <gtest/gtest.h>

TEST(EditKeyFilter, NumberOnlyADecimalNumberCanBeTyped)
{
    QLineEdit edit;
    EditKeyFilter::install(&edit, EditKeyFilter::Kind::Number);
    edit.show();
    // The "a" and "x" are refused, and so is the second point because the text already holds one,
    // which leaves "12.34".
    QTest::keyClicks(&edit, QStringLiteral("1a2.3.x4"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.34"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12.3"));
}

TEST(GuiPrompter, ShowsTheSystemBoxAndReturnsTheButtonClicked)
{
    GuiPrompter gui;
    TestContext t;
    QString seenTitle;
    QString seenText;
    // A zero timer fires only once an event loop runs, here the one inside gui.message(), when the
    // box is already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        // The default is No while Yes gets clicked, so a Yes result can only come from the click.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    Prompter::Message msg;
    msg.icon = Prompter::Icon::Question;
    msg.caption = TShareFunc::BoxCaption();
    msg.text = QStringLiteral("要保存方案吗？");
    msg.buttons = Prompter::Yes | Prompter::No;
    msg.defaultButton = Prompter::No;
    EXPECT_EQ(gui.message(msg), Prompter::Yes);
    EXPECT_EQ(seenTitle, QStringLiteral("系统提示"));
    EXPECT_EQ(seenText, QStringLiteral("要保存方案吗？"));
}

TEST(BaseForm, UsesTheCommonFont)
{
    TfrmBase form;
    EXPECT_EQ(form.font().pixelSize(), 12);
    // families() lists the families asked for, so this passes even where the font is not
    // installed.
    EXPECT_TRUE(form.font().families().contains(QStringLiteral("宋体")));
}

TEST(SkinModule, KnowsItsIcons)
{
    TdtmdlSkin skin;
    EXPECT_FALSE(TdtmdlSkin::icon(QStringLiteral("filter")).isNull());
    EXPECT_FALSE(TdtmdlSkin::icon(QStringLiteral("open")).isNull());
    EXPECT_TRUE(TdtmdlSkin::icon(QStringLiteral("no-such-icon")).isNull());
}
