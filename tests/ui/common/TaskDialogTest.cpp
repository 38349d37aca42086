/*
 * Puts GuiPrompter's modal dialogs, the input form and the integer key filter through simulated
 * clicks and key strokes. A modal call returns only when its window closes, so a test first gives
 * onModal a callback and then makes the blocking call. The callback looks up child widgets by
 * object name, notes what they show and closes the window. What it noted is compared afterwards,
 * together with the value the call returned.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ModalSteps.h"
#include "TestContext.h"
#include "services/QmDialogs.h"
#include "services/ServicesStartup.h"
#include "ui/common/EditKeyFilter.h"
#include "ui/common/GuiPrompter.h"
#include "ui/common/InputQueryForm.h"

#include <gtest/gtest.h>

namespace {

    using ModalSteps::onModal;

    TEST(GuiTaskDialog, ShowsItsButtonsAndCheckBoxUnderTheMainWindowCaption)
    {
        GuiPrompter gui;
        QWidget mainWindow;
        // The box is expected to carry this window's caption, while the dialog's own title becomes
        // the main text and its text the informative part.
        mainWindow.setObjectName(QStringLiteral("frmMain"));
        mainWindow.setWindowTitle(QStringLiteral("澜途 1.7"));
        mainWindow.show();

        struct Seen
        {
            QString title;
            QString text;
            QString informative;
            QStringList buttons;
            QString check;
        } seen;
        // This must be set up before taskDialog is called below, since that call does not return
        // until the callback has closed the box. The results go to a local outside the lambda for
        // the same reason.
        onModal([&seen](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.informative = box->informativeText();
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons.append(b->text());
            }
            ASSERT_NE(box->checkBox(), nullptr);
            seen.check = box->checkBox()->text();
            // The check box has to be clicked first, because the button click ends the dialog and
            // the answer is then fixed.
            QTest::mouseClick(box->checkBox(), Qt::LeftButton);
            // Button names count up from btnTask100 in list order, so btnTask101 is the second
            // entry, "否", and the answer is TaskFirstButton + 1.
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("btnTask101")), Qt::LeftButton);
        });
        Prompter::TaskDialog dialog;
        dialog.title = QStringLiteral("数据更新提醒");
        dialog.text = QStringLiteral("检测到数据已有更新，是否现在更新？");
        dialog.buttons = {QStringLiteral("是"), QStringLiteral("否")};
        dialog.checkBoxText = QStringLiteral("不再提醒");
        const Prompter::TaskAnswer answer = gui.taskDialog(dialog);
        EXPECT_EQ(answer.button, Prompter::TaskFirstButton + 1);
        EXPECT_TRUE(answer.checkBoxChecked);
        EXPECT_EQ(seen.title, QStringLiteral("澜途 1.7"));
        EXPECT_EQ(seen.text, QStringLiteral("数据更新提醒"));
        EXPECT_EQ(seen.informative, QStringLiteral("检测到数据已有更新，是否现在更新？"));
        EXPECT_TRUE(seen.buttons.contains(QStringLiteral("是")) && seen.buttons.contains(QStringLiteral("否")));
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_EQ(seen.check, QStringLiteral("不再提醒"));
    }

    // Escape may give whatever answer the dialog has for it, except the first button, which
    // callers take as consent.
    TEST(GuiTaskDialog, ClosingAQuestionIsNotYes)
    {
        GuiPrompter gui;
        onModal([](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Escape);
        });
        Prompter::TaskDialog dialog;
        dialog.title = QStringLiteral("提示信息");
        dialog.text = QStringLiteral("继续？");
        dialog.buttons = {QStringLiteral("是"), QStringLiteral("否")};
        EXPECT_NE(gui.taskDialog(dialog).button, Prompter::TaskFirstButton);
    }

    TEST(GuiTaskDialog, ShowQuestionThroughTheRealBox)
    {
        TestContext t;
        // Declared before the context that keeps a pointer to it, so it is destroyed after that
        // context.
        GuiPrompter gui;
        AppContext::Options options;
        options.programFolder = t.folder() + QStringLiteral("/gui");
        options.prompter = &gui;
        AppContext ctx(options);
        InstallServicesParts(ctx);
        onModal([](QWidget* w) {
            auto* yes = w->findChild<QPushButton*>(QStringLiteral("btnTask100"));
            ASSERT_NE(yes, nullptr);
            EXPECT_EQ(yes->text(), QStringLiteral("是"));
            QTest::mouseClick(yes, Qt::LeftButton);
        });
        // ShowQuestion takes no prompter argument; the box appears because the context was given
        // this one. Clicking the first button comes back as true.
        EXPECT_TRUE(ShowQuestion(QStringLiteral("现在更新？")));
    }

    TEST(InputQueryForm, ReturnsTheTypedTextOnOkOnly)
    {
        GuiPrompter gui;
        Prompter::InputRequest request;
        request.caption = QStringLiteral("云端号码");
        request.prompt = QStringLiteral("请输入密码:");
        request.value = QStringLiteral("old");

        QString caption;
        QString prompt;
        onModal([&](QWidget* w) {
            caption = w->windowTitle();
            prompt = w->findChild<QLabel*>(QStringLiteral("lblPrompt"))->text();
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("edtValue"));
            EXPECT_EQ(edit->text(), QStringLiteral("old"));
            // The initial value must be selected in full, or the typed text would be added to it
            // instead of replacing it.
            EXPECT_EQ(edit->selectedText(), QStringLiteral("old"));
            EXPECT_EQ(edit->maxLength(), 255);
            // Typing replaces the selected value.
            QTest::keyClicks(edit, QStringLiteral("new"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        EXPECT_EQ(gui.inputText(request), std::optional<QString>(QStringLiteral("new")));
        EXPECT_EQ(caption, QStringLiteral("云端号码"));
        EXPECT_EQ(prompt, QStringLiteral("请输入密码:"));

        onModal([](QWidget* w) {
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edtValue")), QStringLiteral("x"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        // Text was typed before Cancel, yet the result is an empty optional, so a caller can tell
        // a cancelled form from one confirmed with any text.
        EXPECT_EQ(gui.inputText(request), std::nullopt);
    }

    TEST(InputQueryForm, IsLaidOutInDialogUnits)
    {
        TInputQueryForm form(QStringLiteral("c"), QStringLiteral("p"), QString());
        const QSize units = TInputQueryForm::GetAveCharSize(form.font());
        // With a zero width the expected sizes below would all come out as 0 and prove nothing.
        ASSERT_GT(units.width(), 0);
        // Horizontal dialog units are quarters of the average character width, and adding 2 before
        // dividing rounds to the nearest pixel. With a width of 7, the OK button's 38 units give
        // (266 + 2) / 4 = 67, where plain division would give 66.
        EXPECT_EQ(form.width(), (180 * units.width() + 2) / 4);
        auto* ok = form.findChild<QPushButton*>(QStringLiteral("btnOK"));
        auto* cancel = form.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        EXPECT_EQ(ok->x(), (38 * units.width() + 2) / 4);
        EXPECT_EQ(cancel->x(), (92 * units.width() + 2) / 4);
        EXPECT_EQ(ok->y(), cancel->y());
        // QRect::bottom() is the last row inside the button, so 1 is added to reach the first row
        // below it, then the margin of 13. A button at y 60 with height 25 has bottom 84, and the
        // form is 98 high.
        EXPECT_EQ(form.height(), ok->geometry().bottom() + 1 + 13);
        EXPECT_TRUE(ok->isDefault());
    }

    TEST(EditKeyFilter, IntegerOnlyDigitsCanBeTyped)
    {
        TestContext t;
        QLineEdit edit;
        EditKeyFilter::install(&edit, EditKeyFilter::Kind::Integer);
        edit.show();
        // The "a" and the "." are refused and the three digits pass, which makes two messages.
        // They go to the test context's prompter, which records them, so no modal box interrupts
        // the typing.
        QTest::keyClicks(&edit, QStringLiteral("1a2.3"));
        EXPECT_EQ(edit.text(), QStringLiteral("123"));
        // Each refused key said why.
        ASSERT_EQ(t.prompter().tasks.size(), 2);
        EXPECT_EQ(t.prompter().tasks[0].text, QStringLiteral("请输入有效数字（0~9）!"));
        // Editing keys work as usual.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // Backspace turns "123" into "12", Left puts the cursor between the digits, and Delete
        // removes the "2".
        QTest::keyClick(&edit, Qt::Key_Left);
        QTest::keyClick(&edit, Qt::Key_Delete);
        EXPECT_EQ(edit.text(), QStringLiteral("1"));
        EXPECT_EQ(t.prompter().tasks.size(), 2);
    }

} // namespace
