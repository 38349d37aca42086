// Bad input in the filter editors, through their windows: ranges whose minimum lies above their
// maximum, a media tip without any outcome, the start folders of the file dialogs, the GBK order of
// media names and the selection of the list editors.

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "KindEditorFixture.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "ui/common/BatFltSetForm.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/MtChipEditForm.h"
#include "ui/filters/FltCharacterForm.h"
#include "ui/filters/FltCodeInheritForm.h"
#include "ui/filters/FltCommFzForm.h"
#include "ui/filters/FltCoolForm.h"
#include "ui/filters/FltFreeForm.h"
#include "ui/filters/FltHisItemForm.h"
#include "ui/filters/FltHitCombForm.h"
#include "ui/filters/FltIntersectionForm.h"
#include "ui/filters/FltSameItemForm.h"
#include "ui/filters/FltShotAvgForm.h"
#include "ui/filters/FltShotNumForm.h"
#include "ui/filters/FltSupMCompForm.h"
#include "ui/filters/FltSupMediaForm.h"
#include "ui/filters/TemplateEditor.h"

using namespace formtest;

namespace {

    // Adds two input helpers to the editor fixture. Both work through the widgets, so the editors
    // react as they would to the user.
    class BadInputEditorsTest : public KindEditorTest
    {
    protected:
        // Types a number into a spin edit as the user does.
        static void typeNumber(QWidget* form, const QString& name, int value)
        {
            auto* spin = child<QSpinBox>(form, name);
            // With the old value selected, the typed digits replace it instead of being added to
            // it.
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(value));
        }
        static void tickMatches(QWidget* form, std::initializer_list<int> matches)
        {
            auto* frame = child<QWidget>(form, QStringLiteral("fraCheck"));
            for (int k : matches) {
                auto* box = child<QCheckBox>(frame, QStringLiteral("chkTeam%1").arg(k));
                // A click toggles the box, so one that is already ticked must be left alone.
                if (!box->isChecked()) {
                    click(frame, box->objectName());
                }
            }
        }
    };

    // Returns the common base type, so that one table can hold factories for different editors.
    template <typename T> std::unique_ptr<TfrmConditionListBase> make()
    {
        return std::make_unique<T>();
    }

} // namespace

TEST_F(BadInputEditorsTest, ARangeWithItsMinimumAboveItsMaximumIsRefusedByNameAndChangesNothing)
{
    // One row for each range: build an editor, enter a minimum above the maximum, press the
    // button, and expect exactly this message. A new range check is covered by adding a row.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<TfrmConditionListBase>()> make;
        // Enters the reversed range (and what else the line needs).
        std::function<void(QWidget*)> enter;
        const char* button;
        const char16_t* message;
    };
    // Shared by the OK and the save case, since both buttons must refuse the same 9999 to 1 range.
    const auto ownTolerance = [](QWidget* form) {
        click(form, QStringLiteral("chkCanErr"));
        typeNumber(form, QStringLiteral("edtCanErr1"), 9999);
        typeNumber(form, QStringLiteral("edtCanErr2"), 1);
    };
    // Builds an enter step for a range chosen in two combo boxes. The returned lambda captures by
    // value because it runs long after this call and its QString parameters have ended.
    const auto lists = [](const char* min, const char* max, const QString& from, const QString& to) {
        return [=](QWidget* form) {
            choose(child<QComboBox>(form, QString::fromLatin1(min)), from);
            choose(child<QComboBox>(form, QString::fromLatin1(max)), to);
        };
    };
    const Case cases[] = {
        {"own tolerance, OK",
         make<TfrmFltCool>,
         ownTolerance,
         "btnOK",
         u"本级容错的最小值（9999）大于最大值（1），请重新设置！"},
        {"own tolerance, saved",
         make<TfrmFltCool>,
         ownTolerance,
         "btnSave",
         u"本级容错的最小值（9999）大于最大值（1），请重新设置！"},
        {"super tolerance",
         make<TfrmFltSupMedia>,
         [](QWidget* form) {
             // The super tolerance is entered with both boxes ticked, the own tolerance first. The
             // own range is left as it is, so the message can only be about 5 and 2.
             click(form, QStringLiteral("chkCanErr"));
             click(form, QStringLiteral("chkCanSupErr"));
             typeNumber(form, QStringLiteral("edtCanSupErr1"), 5);
             typeNumber(form, QStringLiteral("edtCanSupErr2"), 2);
         },
         "btnOK",
         u"超容错的最小值（5）大于最大值（2），请重新设置！"},
        {"group range",
         make<TfrmFltCommFz>,
         [&](QWidget* form) {
             // The range belongs to a group of matches, so three matches are ticked before it is
             // chosen.
             tickMatches(form, {1, 2, 3});
             lists("cbxMin", "cbxMax", QStringLiteral("10"), QStringLiteral("2"))(form);
         },
         "btnAdd",
         u"胜场数的最小值（10）大于最大值（2），请重新设置！"},
        {"cold range",
         make<TfrmFltCool>,
         lists("cbxMin", "cbxMax", "5", "2"),
         "btnAdd",
         u"冷门场次数的最小值（5）大于最大值（2），请重新设置！"},
        {"pattern range, all patterns",
         make<TfrmFltCharacter>,
         lists("cbxMin", "cbxMax", "9", "2"),
         "btnAddAll",
         u"特征串个数的最小值（9）大于最大值（2），请重新设置！"},
        {"hit range, before the import",
         make<TfrmFltShotNum>,
         lists("cbxMin", "cbxMax", "9", "3"),
         "btnImport",
         u"命中场次的最小值（9）大于最大值（3），请重新设置！"},
        {"inheritance range",
         make<TfrmFltCodeInherit>,
         lists("cbxMin", "cbxMax", "9", "3"),
         "btnAdd",
         u"遗传个数的最小值（9）大于最大值（3），请重新设置！"},
        {"super media hit range",
         make<TfrmFltSupMedia>,
         lists("cbxZJNumMin", "cbxZJNumMax", "9", "3"),
         "btnAdd",
         u"命中场数的最小值（9）大于最大值（3），请重新设置！"},
        {"super media tolerance range",
         make<TfrmFltSupMedia>,
         lists("cbxZJErrorMin", "cbxZJErrorMax", "14", "0"),
         "btnAdd",
         u"容错场数的最小值（14）大于最大值（0），请重新设置！"},
        {"average hit",
         make<TfrmFltShotAvg>,
         [](QWidget* form) {
             // The average is checked on OK here, with a bet already in the list. The code covers
             // 14 matches, the second of them with two outcomes: 3, (31), then twelve single ones.
             child<TfraLotCodeChip>(form, QStringLiteral("fraChip"))->SetCode(QStringLiteral("3(31)031031031031"));
             click(form, QStringLiteral("btnAdd"));
             typeInto(child<QLineEdit>(form, QStringLiteral("edtMinVal")), QStringLiteral("11.2"));
             typeInto(child<QLineEdit>(form, QStringLiteral("edtMaxVal")), QStringLiteral("7.8"));
         },
         "btnOK",
         u"平均命中的最小值（11.2）大于最大值（7.8），请重新设置！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TfrmConditionListBase> form = c.make();
        form->show();
        c.enter(form.get());
        // Taken after the enter step, because that step may add lines itself, as the average case
        // does. Only what the button changes is compared.
        const QStringList lines = form->Conditions().Lines();
        // Drops whatever was recorded while the range was entered, so the list below holds the
        // button's messages only.
        m_test.prompter().clear();
        click(form.get(), QString::fromLatin1(c.button));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf16(c.message)});
        EXPECT_EQ(form->Conditions().Lines(), lines);
        EXPECT_TRUE(form->isVisible());
        // A refused OK must not count as accepted: the window stays open and its result stays
        // cancelled.
        EXPECT_TRUE(form->Cancelled());
        // No file was asked for: the range is refused first.
        EXPECT_TRUE(m_test.prompter().fileRequests.isEmpty());
        // Wrapped in QByteArray because == on two const char pointers would compare addresses, not
        // text.
        if (QByteArray(c.name) == "group range") {
            grab(form.get(), QStringLiteral("分组场次过滤-refused"));
        }
    }
}

TEST_F(BadInputEditorsTest, StepsAndBatchChangesNeverReverseARange)
{
    TfrmFltCool cool;
    cool.show();
    // Minimum and maximum are equal, so either step would reverse the range: raising the minimum
    // would give 3~2, lowering the maximum 2~1. Both clicks must leave 2~2.
    cool.SetConditionText(QStringLiteral("3333##########:2~2"));
    clickRow(child<QListView>(&cool, QStringLiteral("lstFilter")), 0);
    click(&cool, QStringLiteral("btnMinInc"));
    click(&cool, QStringLiteral("btnMaxDec"));
    EXPECT_EQ(cool.Conditions().At(0), QStringLiteral("3333##########:2~2"));

    // In "批量修改" a minimum above a selected row's maximum changes no row.
    TfrmFltSupMedia media;
    media.show();
    // The two rows differ in their maximum, 12 and 8, so a new minimum can suit the first and not
    // the second.
    media.SetConditionText(QStringLiteral("Y|A|33333333333333|6-12|5-14|保留\r\nY|B|11111111111111|6-8|5-14|保留\r\n"));
    click(&media, QStringLiteral("rdbModifyMod"));
    auto* view = child<QTreeView>(&media, QStringLiteral("lvwFilter"));
    clickRow(view, 0);
    // Ctrl adds the second row to the selection; a plain click would replace it.
    clickRow(view, 1, Qt::ControlModifier);
    m_test.prompter().clear();
    // 10 would fit row A (10-12) but reverse row B (10-8). The message names row 2, counted from
    // 1, and row A keeps its 6 as well: the change applies to all selected rows or to none.
    choose(child<QComboBox>(&media, QStringLiteral("cbxZJNumMin")), QStringLiteral("10"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("第 2 行：命中场数的最小值（10）大于最大值（8），请重新设置！")});
    EXPECT_EQ(media.Conditions().Lines(),
              QStringList({"Y|A|33333333333333|6-12|5-14|保留", "Y|B|11111111111111|6-8|5-14|保留"}));
    // 7 lies below both maximums, so both rows take it. The choice in the combo box is enough; no
    // button is pressed.
    choose(child<QComboBox>(&media, QStringLiteral("cbxZJNumMin")), QStringLiteral("7"));
    EXPECT_EQ(media.Conditions().Lines(),
              QStringList({"Y|A|33333333333333|7-12|5-14|保留", "Y|B|11111111111111|7-8|5-14|保留"}));
}

TEST_F(BadInputEditorsTest, AMediaTipWithoutAnOutcomeIsRefusedInTheAddWindow)
{
    TfrmFltSupMComp form;
    form.show();
    // Set up before the click below, because that click does not return until the modal window has
    // closed.
    whenModal<TfrmMtChipEdit>([this](TfrmMtChipEdit* editor) {
        // Only the name is filled in, so the missing outcome is the one thing left to refuse.
        child<QComboBox>(editor, QStringLiteral("cbxMTName"))->setEditText(QStringLiteral("体坛周报"));
        click(editor, QStringLiteral("btnOK"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，媒体推荐投注不能为空，请至少选择一个号码！")});
        EXPECT_TRUE(editor->isVisible());
        grab(editor, QStringLiteral("媒体投注编辑-refused"));
        // The refused window is still open and has to be closed here, or the click that opened it
        // would never return.
        click(editor, QStringLiteral("RzBitBtn2"));
    });
    click(&form, QStringLiteral("btnAddMedia"));
    // Neither the refused OK nor the closing has added an entry.
    EXPECT_EQ(child<QTreeWidget>(&form, QStringLiteral("lvwMTData"))->topLevelItemCount(), 0);
}

TEST_F(BadInputEditorsTest, MediaNamesSortInGbkOrder)
{
    TfrmFltSupMedia form;
    form.show();
    // In GBK 南 (C4CF) < 体 (CCE5) < 中 (D6D0) < 足 (D7E3); in UTF-8 中 < 体 < 南 < 足.
    form.SetConditionText(QStringLiteral("Y|足彩310|33333333333333|6-12|5-14|保留\r\n"
                                         "Y|中国足球报|33333333333333|6-12|5-14|保留\r\n"
                                         "Y|体坛周报|33333333333333|6-12|5-14|保留\r\n"
                                         "Y|南方体育|33333333333333|6-12|5-14|保留\r\n"
                                         "Y|CCTV|33333333333333|6-12|5-14|保留\r\n"));
    // The action is found by its text and triggered directly, so the popup menu need not be
    // opened.
    for (QAction* a : child<QMenu>(&form, QStringLiteral("popLVW"))->actions()) {
        if (a->text() == QStringLiteral("按媒体名称排序")) {
            a->trigger();
        }
    }
    QStringList names;
    for (const QString& line : form.Conditions().Lines()) {
        // The name is the second field: "Y|CCTV|33333333333333|..." gives "CCTV".
        names << line.section(u'|', 1, 1);
    }
    // CCTV comes first because its ASCII bytes lie below every lead byte of a GBK character.
    EXPECT_EQ(names, QStringList({"CCTV", "南方体育", "体坛周报", "中国足球报", "足彩310"}));
}

TEST_F(BadInputEditorsTest, AListEditorEnablesReplaceForTheLineItSelectsAndShowsAClickedLineAgain)
{
    // "全部 =>" selects the last line it added: "替换 >= " can replace it at once.
    TfrmFltHisItem form;
    form.show();
    auto* replace = child<QPushButton>(&form, QStringLiteral("btnReplace"));
    // Nothing is selected in the empty list, so there is no line to replace.
    EXPECT_FALSE(replace->isEnabled());
    click(&form, QStringLiteral("btnAddAll"));
    ASSERT_EQ(form.Conditions().Count(), 23);
    // Rows count from 0, so the last of the 23 lines is row 22.
    EXPECT_EQ(form.SelectedRow(), 22);
    EXPECT_TRUE(replace->isEnabled());

    // A click on the selected line, after the controls were changed, shows the line again.
    auto* item = child<QComboBox>(&form, QStringLiteral("cbxFzType"));
    // Moves the control away from the selected line without touching the list, so the control and
    // the line can differ.
    item->setCurrentIndex(0);
    // Row 22 is selected already, so this click does not change the selection. An editor that
    // listened only for selection changes would leave the control as it is.
    clickRow(child<QListView>(&form, QStringLiteral("lstFilter")), 22);
    EXPECT_EQ(item->currentText(), QStringLiteral("平负场数差"));

    // The same in the list view of the super media editor.
    TfrmFltSupMedia media;
    media.show();
    media.SetConditionText(QStringLiteral("Y|体坛周报|33333333333333|6-12|5-14|保留\r\n"));
    click(&media, QStringLiteral("rdbEditMod"));
    auto* view = child<QTreeView>(&media, QStringLiteral("lvwFilter"));
    clickRow(view, 0);
    auto* name = child<QComboBox>(&media, QStringLiteral("cbxMTName"));
    // The edited name must not reach the row in this mode: the second click is expected to bring
    // the old name back.
    name->setEditText(QStringLiteral("足彩310"));
    clickRow(view, 0);
    EXPECT_EQ(name->currentText(), QStringLiteral("体坛周报"));
}

TEST_F(BadInputEditorsTest, TheFileDialogsOfTheEditorsOpenInTheirFolderAndTheFolderExists)
{
    // A bet folder relative to the program folder, apart from "User/"; neither exists yet.
    LotteryState().DefaultChipDir = QStringLiteral("投注/");
    const QString bets = m_test.path(QStringLiteral("投注/"));
    const QString user = m_test.path(QStringLiteral("User/"));
    // If the folders existed beforehand, the isDir check at the end would not show that the
    // editors create them.
    ASSERT_FALSE(QFileInfo::exists(bets));
    ASSERT_FALSE(QFileInfo::exists(user));
    // One row for each button that opens a file dialog, with the folder it must start in. QDialog
    // is the common type of the editors made by the template and of those built by their own
    // lambda.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        // What the button needs first.
        std::function<void(QDialog*)> prepare;
        const char* button;
        QString folder;
    };
    const auto none = [](QDialog*) {};
    // Puts one bet into the list, so that there is something to save.
    const auto chip = [](QDialog* form) {
        child<TfraLotCodeChip>(form, QStringLiteral("fraChip"))->SetCode(QStringLiteral("33333333333333"));
        click(form, QStringLiteral("btnAdd"));
    };
    const Case cases[] = {
        {"平均命中 导入文件", make<TfrmFltShotAvg>, none, "btnLoadFile", bets},
        {"命中组合 导入",
         [] {
             return std::make_unique<TfrmFltHitComb>();
         },
         none,
         "btnLoadChip",
         bets},
        {"命中组合 导出",
         [] {
             return std::make_unique<TfrmFltHitComb>();
         },
         [](QDialog* form) {
             // The entry is put straight into the list widget; export needs something to write,
             // and how it got there does not matter here.
             child<QListWidget>(form, QStringLiteral("lstMT"))->addItem(QStringLiteral("33333333333333"));
         },
         "btnSaveChip",
         bets},
        {"相同指标 批量单注",
         make<TfrmFltSameItem>,
         [](QDialog* form) {
             // The button works on the ticked indicators, so one is ticked.
             child<QListWidget>(form, QStringLiteral("lstItem"))->item(0)->setCheckState(Qt::Checked);
         },
         "btnAddSomeChip",
         bets},
        {"交集 调出", make<TfrmFltIntersection>, none, "btnImport", user},
        {"交集 保存", make<TfrmFltIntersection>, chip, "btnSaveFile", user},
        {"定位 导入文件", make<TfrmFltFree>, none, "btnImport", user},
        {"命中场次 导入文件", make<TfrmFltShotNum>, none, "btnImport", user},
        {"批量过滤助手 导入",
         [] {
             return std::make_unique<TfrmBatFltSet>();
         },
         [](QDialog* form) {
             // The import button belongs to the second tab, the one with the bets.
             child<QTabWidget>(form, QStringLiteral("pageChip"))->setCurrentIndex(1);
         },
         "btnImport",
         user},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> form = c.make();
        form->show();
        c.prepare(form.get());
        // The prompter collects requests over all cases, so the count before the click is the base
        // for this one.
        const qsizetype asked = m_test.prompter().fileRequests.size();
        click(form.get(), QString::fromLatin1(c.button));
        // Fatal, because the next line reads the last request: without a new one it would be that
        // of the previous case, or none at all.
        ASSERT_EQ(m_test.prompter().fileRequests.size(), asked + 1);
        EXPECT_EQ(m_test.prompter().fileRequests.constLast().folder, c.folder);
        // Checked after the dialog was asked for: by then the folder must have been created.
        EXPECT_TRUE(QFileInfo(c.folder).isDir());
    }
}

TEST_F(BadInputEditorsTest, ATemplateRangeWithItsMinimumAboveItsMaximumIsNotSaved)
{
    TTemplateEditor::Install(m_test.ctx());
    TTemplateEditor::SetShotBound(TTemplateKind::SuperMedia, 0, 14, 6, 10, 4, 12);
    const QString path = m_test.path(QStringLiteral("data/ZCMTSet.mtm"));
    writeFile(path, Gbk::encode(QStringLiteral("[稳胆]\r\ncm=6-10@_@4-12\r\n")));
    // The raw bytes are the reference, so even a rewrite with the same meaning but other line ends
    // or another encoding would show.
    const QByteArray before = readFile(path);
    // Queued before the editor opens: ModeFileEdit below blocks in its modal loop, and that loop
    // runs this function.
    QTimer::singleShot(0, [this] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        // Keyboard focus depends on the active window, and the cell editor is found through the
        // focus further down.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        auto* grid = child<QTableWidget>(form, QStringLiteral("grdEntry"));
        ASSERT_EQ(grid->rowCount(), 1);
        // Typed as the user types into a cell: select it, F2, the text, Enter.
        grid->setCurrentCell(0, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        // F2 opens a line edit inside the cell and gives it the focus; that is the only handle to
        // it from here.
        auto* editor = qobject_cast<QLineEdit*>(form->focusWidget());
        ASSERT_NE(editor, nullptr);
        // Selects the old range, so the typed text replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("9-3"));
        // Only the press is sent: Enter commits the cell and closes its editor, so a release would
        // go to a widget that is on its way out.
        QTest::keyPress(editor, Qt::Key_Return);
        // Only what the save button reports is to be compared.
        m_test.prompter().clear();
        click(form, QStringLiteral("btnSave"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("第 1 行：范围的最小值（9）大于最大值（3），请重新设置！")});
        // Closing without saving.
        m_test.prompter().answer(Prompter::No);
        click(form, QStringLiteral("btnClose"));
    });
    TTemplateEditor::ModeFileEdit(TTemplateKind::SuperMedia, path, &m_mainWindow);
    // Neither the refused save nor the closing has touched the file.
    EXPECT_EQ(readFile(path), before);
}
