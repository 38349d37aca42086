/*
 * Runs the template selection and editing windows through the static calls of TTemplateEditor, on
 * a small GBK file written anew for each test. Those calls block until their window closes, so
 * each test first queues its clicks with a zero timer, which fires in the event loop of the open
 * window. The queued steps find the window among the visible top-level widgets and work its
 * controls by object name. Prompter answers are queued ahead as well. Results are checked from the
 * returned name or by reading the file again.
 */
#include "ui/filters/TemplateEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "engine/base/Gbk.h"
#include "support/TestContext.h"
#include "ui/filters/TemplateEditForm.h"
#include "ui/filters/TemplateSelectForm.h"

#include <gtest/gtest.h>

namespace {

    // Gives null when no child has both this name and this type.
    template <typename T> T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

    // The static calls hand out no window pointer, so the queued steps look the form up by type.
    // Gives the first visible one, or null when none is open.
    template <typename T> T* shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<T*>(w); form && form->isVisible()) {
                return form;
            }
        }
        return nullptr;
    }

    // Types into a grid cell as a user does: select it, type, Enter.
    void typeInto(QTableWidget* grid, int row, int column, const QString& text)
    {
        // F2 edits the current cell, so the cell has to be made current first.
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        // The editor the grid opened has the focus of the window.
        auto* editor = qobject_cast<QLineEdit*>(grid->window()->focusWidget());
        // A failure here leaves only this helper; the calling step goes on.
        ASSERT_NE(editor, nullptr);
        // Selecting everything makes the new text replace the old instead of being added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // One key event carrying the whole text, as an input method delivers Chinese text.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, text, Qt::NoModifier);
        // Return commits the text and closes the cell editor, so only the press is sent and no
        // release follows.
        QTest::keyPress(editor, Qt::Key_Return);
    }

    class TemplateEditorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Connects the editor to this test's context, whose prompter then receives its
            // questions and messages.
            TTemplateEditor::Install(t.ctx());
            // The file starts with two templates of one entry each. An entry is a pair of names,
            // then the range and the tolerance parted by @_@, which the grid shows in columns 0, 1
            // and 2.
            writeFile(path,
                      Gbk::encode(
                          QStringLiteral("[稳胆]\r\n体彩|新浪=-2~2@_@-4~4\r\n\r\n[防冷]\r\n网易|搜狐=0~3@_@0~1\r\n")));
        }

        TestContext t;
        // Built from t, so it must stay declared after it.
        QString path = t.path("data/ZCCompSet.mtm");
    };

    TEST_F(TemplateEditorTest, SelectModReturnsTheChosenTemplateOrNothing)
    {
        // Must be queued before SelectMod, which does not return while its window is open.
        QTimer::singleShot(0, [] {
            auto* form = shown<TfrmTemplateSelect>();
            ASSERT_NE(form, nullptr);
            auto* list = child<QListWidget>(form, "lstTemplate");
            ASSERT_EQ(list->count(), 2);
            // The entries of the template under the cursor are shown.
            EXPECT_EQ(child<QTableWidget>(form, "grdEntry")->item(0, 0)->text(), "体彩|新浪");
            // List items are drawn on the viewport, so the click goes there, at the centre of the
            // second template.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            EXPECT_EQ(child<QTableWidget>(form, "grdEntry")->item(0, 1)->text(), "0~3");
            QTest::mouseClick(child<QPushButton>(form, "btnOK"), Qt::LeftButton);
        });
        EXPECT_EQ(TTemplateEditor::SelectMod(TTemplateKind::MediaCompare, path, nullptr), "防冷");

        QTimer::singleShot(0, [] {
            QTest::mouseClick(child<QPushButton>(shown<TfrmTemplateSelect>(), "btnCancel"), Qt::LeftButton);
        });
        // Cancel gives an empty name, which callers can tell from a chosen template.
        EXPECT_EQ(TTemplateEditor::SelectMod(TTemplateKind::MediaCompare, path, nullptr), "");
    }

    TEST_F(TemplateEditorTest, EditingAddsATemplateWithCheckedEntries)
    {
        // The three pairs are the limits a range must keep to, the range a new row starts with,
        // and its starting tolerance.
        TTemplateEditor::SetShotBound(TTemplateKind::MediaCompare, -14, 14, -2, 2, -4, 4);
        // Queued for btnNew, which asks for the name of the template.
        t.prompter().answerInput(QStringLiteral("新模板"));
        QTimer::singleShot(0, [this] {
            auto* form = shown<TfrmTemplateEdit>();
            ASSERT_NE(form, nullptr);
            form->activateWindow();
            // Cell editing depends on keyboard focus, so the steps wait until the window is
            // active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            QTest::mouseClick(child<QPushButton>(form, "btnNew"), Qt::LeftButton);
            EXPECT_EQ(child<QListWidget>(form, "lstTemplate")->currentItem()->text(), "新模板");
            QTest::mouseClick(child<QPushButton>(form, "btnAddRow"), Qt::LeftButton);
            auto* grid = child<QTableWidget>(form, "grdEntry");
            // A new row starts with the bounds' range and tolerance.
            EXPECT_EQ(grid->item(0, 1)->text(), "-2~2");
            EXPECT_EQ(grid->item(0, 2)->text(), "-4~4");

            // One name is not a comparison key: refused with the row named.
            typeInto(grid, 0, 0, QStringLiteral("体彩"));
            QTest::mouseClick(child<QPushButton>(form, "btnSave"), Qt::LeftButton);
            // Messages are not cleared in this test, so each refused save raises the count by one
            // and its text is read at the next index.
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_TRUE(t.prompter().messages[0].text.startsWith(QStringLiteral("第 1 行")));

            typeInto(grid, 0, 0, QStringLiteral("体彩|竞彩"));
            // A single number is not a range; both ends are required.
            typeInto(grid, 0, 1, QStringLiteral("3"));
            QTest::mouseClick(child<QPushButton>(form, "btnSave"), Qt::LeftButton);
            ASSERT_EQ(t.prompter().messages.size(), 2);
            EXPECT_TRUE(t.prompter().messages[1].text.contains(QStringLiteral("最小~最大")));

            // The form is right this time, but -20 lies below the lower limit of -14.
            typeInto(grid, 0, 1, QStringLiteral("-20~3"));
            QTest::mouseClick(child<QPushButton>(form, "btnSave"), Qt::LeftButton);
            ASSERT_EQ(t.prompter().messages.size(), 3);
            EXPECT_TRUE(t.prompter().messages[2].text.contains(QStringLiteral("-14 至 14")));

            typeInto(grid, 0, 1, QStringLiteral("-1~3"));
            QTest::mouseClick(child<QPushButton>(form, "btnSave"), Qt::LeftButton);
            // An unchanged count means this save was accepted.
            EXPECT_EQ(t.prompter().messages.size(), 3);
            QTest::mouseClick(child<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        TTemplateEditor::ModeFileEdit(TTemplateKind::MediaCompare, path, nullptr);

        // Read from disk, so this checks what was saved and not what the window showed. The
        // tolerance was never edited and keeps its starting -4 to 4.
        const TMediaTemplateFile file(path, TTemplateKind::MediaCompare);
        EXPECT_EQ(file.Templates(), QStringList({"稳胆", "防冷", "新模板"}));
        EXPECT_EQ(file.Entries("新模板"), QList<TTemplateEntry>({{"体彩|竞彩", -1, 3, -4, 4}}));
    }

    TEST_F(TemplateEditorTest, UnsavedChangesAreAskedAboutOnClose)
    {
        // The answers are used in order: Cancel for the first Escape, No for the second.
        t.prompter().answer(Prompter::Cancel);
        t.prompter().answer(Prompter::No);
        QTimer::singleShot(0, [this] {
            auto* form = shown<TfrmTemplateEdit>();
            // The template has a single entry. Whether or not this click finds a current row, the
            // grid must be empty after the second one.
            QTest::mouseClick(child<QPushButton>(form, "btnDeleteRow"), Qt::LeftButton);
            auto* grid = child<QTableWidget>(form, "grdEntry");
            grid->setCurrentCell(0, 0);
            QTest::mouseClick(child<QPushButton>(form, "btnDeleteRow"), Qt::LeftButton);
            EXPECT_EQ(grid->rowCount(), 0);
            // Cancel keeps the window open, No closes it without saving.
            QTest::keyClick(form, Qt::Key_Escape);
            EXPECT_TRUE(form->isVisible());
            QTest::keyClick(form, Qt::Key_Escape);
        });
        TTemplateEditor::ModeFileEdit(TTemplateKind::MediaCompare, path, nullptr);
        EXPECT_EQ(t.prompter().messages.size(), 2);
        // The deleted entry is still in the file, since No discards the change.
        EXPECT_EQ(TMediaTemplateFile(path, TTemplateKind::MediaCompare).Entries("稳胆").size(), 1);
    }

} // namespace
