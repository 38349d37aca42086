/*
 * Types into a modal input dialog and checks both the text in its edit and the bet code made from
 * it. Each dialog test passes a script to run, which executes inside the dialog's own event loop,
 * and reads the result once the dialog has closed. A last test checks the character filter that
 * TLotControl attaches to a plain line edit.
 */
#include "ui/common/InputForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/common/LotControl.h"

#include <gtest/gtest.h>

namespace {

    QLineEdit* edit(TfrmInput& form)
    {
        return form.findChild<QLineEdit*>(QStringLiteral("edtVal"));
    }

    // Runs the dialog modally while script drives it.
    template <typename Script> int run(TfrmInput& form, Script script)
    {
        // The timer must be set before exec, whose loop fires it. The form is held by reference
        // because it outlives exec; the script is copied.
        QTimer::singleShot(0, [&form, script] {
            script(form);
        });
        return form.exec();
    }

} // namespace

TEST(InputForm, SeparatorKeysTypeCommasAndOtherKeysAreSwallowed)
{
    TfrmInput form;
    const int result = run(form, [](TfrmInput& f) {
        // The space, minus and underscore become commas, while a, 2 and x are dropped, which gives
        // 310,30,0,13.
        QTest::keyClicks(edit(f), QStringLiteral("310 a30-2x0_13"));
        // Return also types a comma here and does not confirm, so the dialog is still visible
        // below. Backspace then removes the star.
        QTest::keyClick(edit(f), Qt::Key_Return);
        QTest::keyClicks(edit(f), QStringLiteral("#*"));
        QTest::keyClick(edit(f), Qt::Key_Backspace);
        EXPECT_EQ(edit(f)->text(), QStringLiteral("310,30,0,13,#"));
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(form.Cancelled());
    // Parts of several digits are put in brackets, single ones stand bare, and # passes through.
    EXPECT_EQ(form.GetBetText(), QStringLiteral("(310)(30)0(13)#"));
}

TEST(InputForm, ASeparatorAtThirteenCommasConfirms)
{
    TfrmInput form;
    run(form, [](TfrmInput& f) {
        QTest::keyClicks(edit(f), QStringLiteral("3 1 0 3 1 0 3 1 0 3 1 0 3 1"));
        EXPECT_EQ(edit(f)->text(), QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3,1"));
        // The text already holds 14 parts and 13 commas, so the space closes the dialog without
        // adding another comma or needing a button.
        QTest::keyClick(edit(f), Qt::Key_Space);
    });
    EXPECT_FALSE(form.Cancelled());
    EXPECT_EQ(form.GetBetText(), QStringLiteral("31031031031031"));
}

TEST(InputForm, CancelAndTheCloseBoxLeaveItCancelled)
{
    TfrmInput form;
    form.SetBetText(QStringLiteral("  310,,3 "));
    // The outer spaces are trimmed and the rest is selected. In the bet text the empty part
    // between the two commas becomes #.
    EXPECT_EQ(edit(form)->text(), QStringLiteral("310,,3"));
    EXPECT_EQ(edit(form)->selectedText(), QStringLiteral("310,,3"));
    EXPECT_EQ(form.GetBetText(), QStringLiteral("(310)#3"));
    run(form, [](TfrmInput& f) {
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    EXPECT_TRUE(form.Cancelled());
    // The same form is run a second time, now left with Escape.
    run(form, [](TfrmInput& f) {
        QTest::keyClick(edit(f), Qt::Key_Escape);
    });
    EXPECT_TRUE(form.Cancelled());

    form.SetInfo(QStringLiteral("请按数字格式输入一个单式投注结果"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblInfo"))->text(),
              QStringLiteral("请按数字格式输入一个单式投注结果"));
}

TEST(LotControl, BetCodeEditsKeepOnlyBetCharacters)
{
    QLineEdit code;
    TLotControl::Attach(&code);
    code.show();
    QTest::keyClicks(&code, QStringLiteral("3a1 2#*0x13"));
    // The letters, the space and the 2 are dropped; #, * and the digits 3, 1 and 0 stay.
    EXPECT_EQ(code.text(), QStringLiteral("31#*013"));
    code.setText(QStringLiteral(" 3103103103103103 "));
    // Text set by code is filtered too: the spaces go, and the 16 digits are cut to 14 with the
    // cursor at the end.
    EXPECT_EQ(code.text(), QStringLiteral("31031031031031"));
    EXPECT_EQ(code.cursorPosition(), 14);
}
