// The filter editor bases driven through their controls.

#include "ui/common/FltBaseForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "TestEditors.h"
#include "engine/base/ExtIniFile.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/filter/FilterParts.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FltEditorFunc.h"
#include "filters/shared/FltSettingsText.h"
#include "ui/common/FltErrAssistantForm.h"
#include "ui/filters/FilterEditors.h"
#include "ui/shell/BetEntryFixture.h"

using namespace formtest;

namespace {

    using formtest::FakeAssistant;

    // Drives the filter editor dialogs through their widgets: each test finds controls by object
    // name, types, clicks, and compares lists, labels and the settings text that comes out.
    // Settings text goes in as tolerance lines plus condition lines, is edited as rows, and is put
    // together again on the way out. The tests also share state outside the form: BetEntry()
    // supplies the issue and the matches of the bet, and the prompter collects messages and hands
    // out prepared answers. Prepared answers and whenModal handlers must be in place before the
    // click or call that needs them, because a modal dialog blocks its caller until it closes.
    class FltBaseFormTest : public BetEntryTest
    {
    protected:
        static QSpinBox* spin(QWidget* w, const char* name)
        {
            return child<QSpinBox>(w, QString::fromLatin1(name));
        }
        static QCheckBox* check(QWidget* w, const char* name)
        {
            return child<QCheckBox>(w, QString::fromLatin1(name));
        }
        static QListView* lines(QWidget* w)
        {
            return child<QListView>(w, QStringLiteral("lstFilter"));
        }
        static QStringList items(QWidget* w, const char* name)
        {
            QStringList list;
            auto* l = child<QListWidget>(w, QString::fromLatin1(name));
            // A null list widget ends the loop at once and gives an empty list, the same result as
            // a list without rows.
            for (int i = 0; l && i < l->count(); ++i) {
                list.append(l->item(i)->text());
            }
            return list;
        }
        // Brings the fourteen match boxes to the mask by clicking just those that differ, so the
        // form sees real toggles. The mask needs at least 14 characters; an upper-case Y means
        // ticked and any other character unticked. Going from YYYnnnnnnnnnnn to nnnnnnnnnnnYYY
        // clicks six boxes, 1 to 3 and 12 to 14.
        static void tickMatches(TfrmFzFltBase* form, const QString& mask)
        {
            for (int i = 1; i <= 14; ++i) {
                // Box names count from 1 and the mask from 0. The temporary byte array lives until
                // the end of the full expression, so the pointer is valid throughout the call.
                QCheckBox* box = check(form, QStringLiteral("chkTeam%1").arg(i).toLatin1().constData());
                if (box->isChecked() != (mask[i - 1] == u'Y')) {
                    // The click goes near the left edge because a check box reacts only over its
                    // indicator and text, which the centre of a wide box can miss.
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                }
            }
        }
        // Turns to the simulation page before typing the bet and running it. The form stays on
        // that page afterwards, and whatever the run reports is left for the caller to check.
        static void simulate(QWidget* form, const QString& bet)
        {
            child<QTabWidget>(form, QStringLiteral("pageFlt"))->setCurrentIndex(1);
            typeInto(child<QLineEdit>(form, QStringLiteral("edtAChip")), bet);
            click(form, QStringLiteral("btnFltValidate"));
        }

        // Messages pile up until the prompter is cleared, so a test that compares the whole list
        // either clears first or expects the earlier ones as well.
        QStringList messages()
        {
            return m_test.prompter().texts();
        }
    };

} // namespace

// Follows one filter from its settings text through the registered editor and back. The first
// dialog is accepted and the second closed, which shows when RunEdit() writes the settings and
// when it leaves them alone.
TEST_F(FltBaseFormTest, AnEditorOpensThroughTheRegistryEditsSimulatesAndReturnsItsSettings)
{
    // The factory has to be in place before FilterFactory() is used below to find or create the
    // filter.
    FilterParts().setFilterFactory(std::make_unique<TFilterFactory>());
    QWidget mainWindow;
    TFilterEditors& host = TFilterEditors::install(m_test.ctx(), &mainWindow);
    host.SetEditor(TWinCountFilter::KindName(), &TfrmFltBase::EditWith<TWinCountEditor>);
    TFilter* filter = FilterFactory().FindOrCreate(TWinCountFilter::KindName());
    ASSERT_NE(filter, nullptr);
    filter->Settings = QStringLiteral("E|1-3\r\nYYYnnnnnnnnnnn:1~2\r\n");

    whenModal<TWinCountEditor>([](TWinCountEditor* form) {
        EXPECT_EQ(form->windowTitle(), TWinCountFilter::KindName());
        // A kind outside the table of kinds: the dialog keeps its own help.
        EXPECT_EQ(form->HelpContext(), TWinCountEditor::Help);
        // The leading "E|1-3" does not show up as a row: it becomes the ticked box and the two
        // bounds, and only the condition line reaches the list.
        EXPECT_TRUE(check(form, "chkCanErr")->isChecked());
        EXPECT_EQ(spin(form, "edtCanErr1")->value(), 1);
        EXPECT_EQ(spin(form, "edtCanErr2")->value(), 3);
        EXPECT_EQ(rows(lines(form)), QStringList{"YYYnnnnnnnnnnn:1~2"});

        // The line back in the controls, changed and written over it.
        clickRow(lines(form), 0);
        EXPECT_TRUE(check(form, "chkTeam2")->isChecked());
        EXPECT_FALSE(check(form, "chkTeam4")->isChecked());
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("2"));
        // Only the upper bound changes, so the replaced line goes from 1~2 to 1~3 and keeps its
        // mask.
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("3"));
        click(form, "btnReplace");

        // A second line: the last three matches must not hold three wins.
        tickMatches(form, QStringLiteral("nnnnnnnnnnnYYY"));
        click(form, "rdbDelete");
        // The upper bound still stands at 3 from the replaced line, so choosing 3 as the lower one
        // gives 3~3. The delete button adds the "D|" prefix; a keep line from this editor has
        // none.
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("3"));
        click(form, "btnAdd");
        EXPECT_EQ(rows(lines(form)), QStringList({"YYYnnnnnnnnnnn:1~3", "D|nnnnnnnnnnnYYY:3~3"}));
        EXPECT_EQ(child<QLabel>(form, "lblFltCountInfo")->text(), QStringLiteral("当前序号/总数：2/2"));

        // No win among the first three and three among the last: both lines fail, which the
        // tolerance 1 to 3 lets pass.
        simulate(form, QStringLiteral("00010000000333"));
        EXPECT_EQ(items(form, "lstFltValidate"), QStringList({"YYYnnnnnnnnnnn:1~3", "D|nnnnnnnnnnnYYY:3~3"}));
        // The results are the numbers of wins counted for each line, not verdicts: 0 lies outside
        // 1~3, and 3 lies inside the range that the delete line forbids.
        EXPECT_EQ(items(form, "lstResult"), QStringList({"0", "3"}));
        EXPECT_EQ(child<QLabel>(form, "lblFltTimes")->text(), QStringLiteral("2"));
        EXPECT_EQ(child<QLabel>(form, "lblCanErr")->text(), QStringLiteral("1 - 3"));
        EXPECT_EQ(child<QLabel>(form, "lblFltResult")->text(), QStringLiteral("保留"));
        click(form, "btnOK");
    });
    // Blocks while the handler above works in the dialog, and returns true because the dialog was
    // closed with OK.
    EXPECT_TRUE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("E|1-3\r\nYYYnnnnnnnnnnn:1~3\r\nD|nnnnnnnnnnnYYY:3~3\r\n"));

    // Closed any other way, the settings stay; the test bet is kept for the next simulation.
    whenModal<TWinCountEditor>([](TWinCountEditor* form) {
        // The tolerance line is not counted as a condition: three lines of settings make two
        // conditions.
        EXPECT_EQ(form->Conditions().Count(), 2);
        child<QTabWidget>(form, QStringLiteral("pageFlt"))->setCurrentIndex(1);
        // The bet is only typed, not simulated, and is still stored when the dialog closes.
        typeInto(child<QLineEdit>(form, QStringLiteral("edtAChip")), QStringLiteral("33333333333333"));
        click(form, "btnDeleteAll");
        click(form, "btnClose");
    });
    // All lines were deleted in the dialog, yet the filter keeps its text because only OK hands
    // the edited settings back.
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("E|1-3\r\nYYYnnnnnnnnnnn:1~3\r\nD|nnnnnnnnnnnYYY:3~3\r\n"));
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("frmFltValidate"), QStringLiteral("edtAChip"), QString()),
              QStringLiteral("33333333333333"));
    TLineEditor next;
    // The stored bet is shared between editors: a form of another class starts with it.
    EXPECT_EQ(child<QLineEdit>(&next, QStringLiteral("edtAChip"))->text(), QStringLiteral("33333333333333"));
}

// Each case loads a text, checks how it is spread over the controls, and reads it back. The text
// returned uses line breaks even where the input used semicolons.
TEST_F(FltBaseFormTest, SettingsTextInAndOutOfTheToleranceControls)
{
    // The bounds own1 and own2 are compared only when own is true. The super tolerance's check box
    // is expected to be enabled if either own or superEnabled is set, while its bounds follow
    // superEnabled alone.
    struct Case
    {
        QString text;
        bool own;
        int own1;
        int own2;
        bool super;
        bool superEnabled;
        QStringList lines;
        QString back;
    };
    const QString full = QStringLiteral("E|1-3\r\nS|0-2\r\nA:1~2\r\nB:0~1\r\n");
    const std::vector<Case> cases = {
        {full, true, 1, 3, true, true, {"A:1~2", "B:0~1"}, full},
        // As read from a ".flt" file.
        {QStringLiteral("E|1-3;S|0-2;A:1~2;B:0~1;"), true, 1, 3, true, true, {"A:1~2", "B:0~1"}, full},
        // A super tolerance without an own one stays as it came: the filter honours it.
        {QStringLiteral("S|0-2\r\nA:1~2\r\n"),
         false,
         0,
         0,
         true,
         true,
         {"A:1~2"},
         QStringLiteral("S|0-2\r\nA:1~2\r\n")},
        {QStringLiteral("A:1~2;B:0~1"),
         false,
         0,
         0,
         false,
         false,
         {"A:1~2", "B:0~1"},
         QStringLiteral("A:1~2\r\nB:0~1\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TLineEditor form;
        // The super controls are switched on before the text is loaded; the form at the end of
        // this test, which never shows them, returns no "S|" line.
        form.ShowSuperTolerance(true);
        form.show();
        form.SetSettingsText(c.text);
        EXPECT_EQ(check(&form, "chkCanErr")->isChecked(), c.own);
        EXPECT_EQ(spin(&form, "edtCanErr1")->isEnabled(), c.own);
        if (c.own) {
            EXPECT_EQ(spin(&form, "edtCanErr1")->value(), c.own1);
            EXPECT_EQ(spin(&form, "edtCanErr2")->value(), c.own2);
        }
        EXPECT_EQ(check(&form, "chkCanSupErr")->isChecked(), c.super);
        EXPECT_EQ(check(&form, "chkCanSupErr")->isEnabled(), c.own || c.superEnabled);
        EXPECT_EQ(spin(&form, "edtCanSupErr1")->isEnabled(), c.superEnabled);
        EXPECT_EQ(rows(lines(&form)), c.lines);
        EXPECT_EQ(form.GetSettingsText(), c.back);
    }

    // Ticking the own tolerance makes the super tolerance usable again; an empty text changes
    // nothing.
    TLineEditor form;
    form.ShowSuperTolerance(true);
    form.show();
    form.SetSettingsText(QStringLiteral("S|0-2\r\nA\r\n"));
    // The text brought no own tolerance, so ticking the box puts the untouched bounds into the
    // settings as "E|0-0".
    QTest::mouseClick(check(&form, "chkCanErr"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(spin(&form, "edtCanSupErr2")->isEnabled());
    EXPECT_EQ(form.GetSettingsText(), QStringLiteral("E|0-0\r\nS|0-2\r\nA\r\n"));
    // Blank text is ignored rather than read as an empty filter, so lines and tolerances survive.
    form.SetSettingsText(QStringLiteral("  "));
    EXPECT_EQ(form.GetSettingsText(), QStringLiteral("E|0-0\r\nS|0-2\r\nA\r\n"));
    // Once the player has touched a box, the super tolerance goes with the own one: unticking the
    // own tolerance, or the super tolerance that came alone, leaves no "S|" line.
    QTest::mouseClick(check(&form, "chkCanErr"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(check(&form, "chkCanSupErr")->isEnabled());
    EXPECT_EQ(form.GetSettingsText(), QStringLiteral("A\r\n"));
    // Loading an "S|" line again makes the super tolerance usable on its own, although the earlier
    // clicks had disabled it.
    form.SetSettingsText(QStringLiteral("S|0-2\r\nA\r\n"));
    QTest::mouseClick(check(&form, "chkCanSupErr"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(check(&form, "chkCanSupErr")->isEnabled());
    EXPECT_EQ(form.GetSettingsText(), QStringLiteral("A\r\n"));
    // Without the super controls shown, no "S|" line.
    TLineEditor plain;
    plain.SetSettingsText(QStringLiteral("E|1-3\r\nS|0-2\r\nA\r\n"));
    EXPECT_EQ(plain.GetSettingsText(), QStringLiteral("E|1-3\r\nA\r\n"));
}

// Runs bets against two conditions and checks the error count, the verdict, and the cases in which
// the simulation refuses to run.
TEST_F(FltBaseFormTest, SimulationVerdictsAndRefusals)
{
    TLineEditor form;
    form.show();
    form.SetSettingsText(QStringLiteral("E|1-2\r\nYYYnnnnnnnnnnn:1~1\r\nnnnnnnnnnnnYYY:1~1\r\n"));
    // Both lines want exactly one win in their three matches. The first bet wins matches 1 and 12,
    // so nothing fails; the second wins only match 1, so one line fails; the third has no win, so
    // both fail. Zero errors lies below the lower bound of 1, which is why the bet that meets
    // every condition is the one removed.
    struct Case
    {
        const char* bet;
        const char* times;
        const char* result;
    };
    // Tolerance 1 to 2: no error is removed, one or two errors stay.
    const Case cases[] = {
        {"30000000000300", "0", "滤除"},
        {"30000000000000", "1", "保留"},
        {"00000000000000", "2", "保留"},
    };
    for (const Case& c : cases) {
        simulate(&form, QString::fromLatin1(c.bet));
        EXPECT_EQ(child<QLabel>(&form, "lblFltTimes")->text(), QString::fromLatin1(c.times)) << c.bet;
        EXPECT_EQ(child<QLabel>(&form, "lblFltResult")->text(), QString::fromUtf8(c.result)) << c.bet;
        EXPECT_EQ(child<QLabel>(&form, "lblCanErr")->text(), QStringLiteral("1 - 2"));
    }
    // Without a tolerance any error removes.
    QTest::mouseClick(check(&form, "chkCanErr"), Qt::LeftButton, {}, QPoint(6, 6));
    // The same bet as in the first case, with the opposite verdict: without a tolerance, zero
    // errors is what keeps a bet.
    simulate(&form, QStringLiteral("30000000000300"));
    EXPECT_EQ(child<QLabel>(&form, "lblCanErr")->text(), QStringLiteral("无容错"));
    EXPECT_EQ(child<QLabel>(&form, "lblFltResult")->text(), QStringLiteral("保留"));

    // The matches outside the bet do not count while "自动调整结果" is ticked.
    BetEntry().selMask = QStringLiteral("nYYYYYYYYYYYYY");
    simulate(&form, QStringLiteral("30000000000300"));
    // Match 1 is outside the bet, so its win is dropped and the first line counts 0. The second
    // line still counts the win in match 12.
    EXPECT_EQ(items(&form, "lstResult"), QStringList({"0", "1"}));
    // The box starts ticked, so this click turns the adjustment off and the next run counts the
    // win in match 1 again.
    click(&form, "chkAutoToN");
    simulate(&form, QStringLiteral("30000000000300"));
    EXPECT_EQ(items(&form, "lstResult"), QStringList({"1", "1"}));

    // Clicking a result selects its condition.
    auto* results = child<QListWidget>(&form, "lstResult");
    // Item rectangles are in viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(1)).center());
    EXPECT_EQ(child<QListWidget>(&form, "lstFltValidate")->currentRow(), 1);

    // A bet of 13 characters is refused and changes nothing.
    m_test.prompter().clear();
    simulate(&form, QStringLiteral("3000000000030"));
    EXPECT_EQ(messages(), QStringList{TFltEditorFunc::TestBetRefusal()});
    // The results of the last good run stay on show after a refusal.
    EXPECT_EQ(items(&form, "lstResult"), QStringList({"1", "1"}));

    // Conditions that do not prepare.
    m_test.prompter().clear();
    click(&form, "btnDeleteAll");
    simulate(&form, QStringLiteral("30000000000300"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，过滤条件未设置或设置错误!")});
}

// Walks through the condition list's buttons on one form. The steps build on each other: the rows,
// the selection and the text in the edit field carry over from one block to the next.
TEST_F(FltBaseFormTest, TheConditionListAddsReplacesAndDeletes)
{
    TLineEditor form;
    form.show();
    QLineEdit* edit = form.m_edtLine;
    QListView* list = lines(&form);

    // Without the duplicate question a line goes in twice; replace needs a selected line.
    typeInto(edit, QStringLiteral("A:1~2"));
    click(&form, "btnAdd");
    click(&form, "btnAdd");
    EXPECT_TRUE(child<QPushButton>(&form, "btnReplace")->isEnabled());
    // Adding selected the new row, so a Ctrl click on it takes the selection away. Replace then
    // has no target, and the counter shows 0 of 2.
    clickRow(list, 1, Qt::ControlModifier);
    EXPECT_FALSE(child<QPushButton>(&form, "btnReplace")->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "lblFltCountInfo")->text(), QStringLiteral("当前序号/总数：0/2"));
    typeInto(edit, QStringLiteral("B:3~5"));
    click(&form, "btnAdd");
    EXPECT_EQ(rows(list), QStringList({"A:1~2", "A:1~2", "B:3~5"}));
    EXPECT_TRUE(messages().isEmpty());

    // A line the one-line form cannot carry.
    typeInto(edit, QStringLiteral("C:1~2;D:1~2"));
    click(&form, "btnAdd");
    EXPECT_EQ(messages(), QStringList{TFltSettingsText::OneLineRefusal()});
    // The refused text is not split into two lines; the list is unchanged.
    EXPECT_EQ(list->model()->rowCount(), 3);

    // Clicking a line shows it; replace writes over it.
    clickRow(list, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("A:1~2"));
    typeInto(edit, QStringLiteral("C:0~1"));
    click(&form, "btnReplace");
    typeInto(edit, QStringLiteral("D:2~2"));
    click(&form, "btnAdd");
    typeInto(edit, QStringLiteral("E:4~4"));
    click(&form, "btnAdd");
    // Replace wrote over row 1, while the lines added afterwards went to the end and not behind
    // the selected row.
    EXPECT_EQ(rows(list), QStringList({"A:1~2", "C:0~1", "B:3~5", "D:2~2", "E:4~4"}));

    // Bound buttons move the selected lines' bounds.
    clickRow(list, 2);
    click(&form, "btnMinInc");
    EXPECT_EQ(rows(list)[2], QStringLiteral("B:4~5"));
    clickRow(list, 1);
    click(&form, "btnMaxDec");
    // The first click takes 0~1 to 0~0. The second has no effect, since the upper bound would fall
    // below the lower one.
    click(&form, "btnMaxDec");
    EXPECT_EQ(rows(list)[1], QStringLiteral("C:0~0"));

    // Deleting the last two of five selects the new last line.
    clickRow(list, 3);
    // The Ctrl click extends the selection to rows 3 and 4, so one press of delete removes both.
    clickRow(list, 4, Qt::ControlModifier);
    click(&form, "btnDelete");
    EXPECT_EQ(rows(list), QStringList({"A:1~2", "C:0~0", "B:4~5"}));
    // Three rows remain, so the new last row is 2. The edit field and the counter follow the
    // selection.
    EXPECT_EQ(form.SelectedRow(), 2);
    EXPECT_EQ(edit->text(), QStringLiteral("B:4~5"));
    EXPECT_EQ(child<QLabel>(&form, "lblFltCountInfo")->text(), QStringLiteral("当前序号/总数：3/3"));

    // A double click deletes too (its first press selects the row; Qt Test's widget double click
    // sends the double-click event alone); "全删" empties the list without asking.
    clickRow(list, 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(rows(list), QStringList({"C:0~0", "B:4~5"}));
    click(&form, "btnDeleteAll");
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(&form, "btnReplace")->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "lblFltCountInfo")->text(), QStringLiteral("当前序号/总数：0/0"));

    // A bound button without a selection warns.
    click(&form, "btnMinInc");
    // Only the last message is compared, because the refusal of the two-in-one line is still in
    // the list.
    EXPECT_EQ(messages().last(), QStringLiteral("对不起，请选择要修改的过滤条件！"));

    // With "容错范围" down the range after "|" moves.
    form.SetConditionText(QStringLiteral("X:2~6|1~3"));
    clickRow(list, 0);
    // The button is a toggle that decides which range the bound buttons work on. Down, 1~3 becomes
    // 1~4 and 2~6 is untouched; up again, 2~6 becomes 2~7. The row stays selected in between, so
    // it need not be clicked again.
    click(&form, "btnErrBound");
    click(&form, "btnMaxInc");
    EXPECT_EQ(rows(list), QStringList{"X:2~6|1~4"});
    click(&form, "btnErrBound");
    click(&form, "btnMaxInc");
    EXPECT_EQ(rows(list), QStringList{"X:2~7|1~4"});
}

// Rows of the simulation stand for condition lines by position. The test checks that this match
// holds after a deletion and that the simulation is emptied when lines are added or replaced.
TEST_F(FltBaseFormTest, TheSimulationFollowsTheLinesItRanOn)
{
    TLineEditor form;
    form.show();
    // Semicolons separate the lines here, which gives three conditions. The bet below wins matches
    // 1, 7 and 12, one in each group, so each line counts 1.
    form.SetConditionText(QStringLiteral("YYYnnnnnnnnnnn:0~0;nnnnnnnnnnnYYY:0~0;nnnnnnYYnnnnnn:0~0"));
    simulate(&form, QStringLiteral("30000030000300"));
    // Stops the test if the count is wrong, because items 0 and 2 are dereferenced next.
    ASSERT_EQ(items(&form, "lstFltValidate").size(), 3);

    // Deleting simulated rows deletes their lines; the remaining rows still match them.
    auto* simulated = child<QListWidget>(&form, "lstFltValidate");
    // Choosing the first and the last row leaves the middle one, so a deletion that ignored the
    // shift of positions would leave the wrong line.
    simulated->item(0)->setSelected(true);
    simulated->item(2)->setSelected(true);
    click(&form, "btnDeleteByValidate");
    EXPECT_EQ(rows(lines(&form)), QStringList{"nnnnnnnnnnnYYY:0~0"});
    EXPECT_EQ(items(&form, "lstFltValidate"), QStringList{"nnnnnnnnnnnYYY:0~0"});
    EXPECT_EQ(items(&form, "lstResult"), QStringList{"1"});

    // Any other change of the lines clears the simulation, so no row points at a wrong line.
    form.m_edtLine->setText(QStringLiteral("YYYnnnnnnnnnnn:1~1"));
    click(&form, "btnAdd");
    EXPECT_TRUE(items(&form, "lstFltValidate").isEmpty());
    EXPECT_TRUE(items(&form, "lstResult").isEmpty());
    // Fills the simulation again, so that the emptiness checked after replace comes from the
    // replacement and not from the add before it.
    simulate(&form, QStringLiteral("30000030000300"));
    clickRow(lines(&form), 0);
    form.m_edtLine->setText(QStringLiteral("nnnnnnnnnnnYYY:1~1"));
    click(&form, "btnReplace");
    EXPECT_TRUE(items(&form, "lstFltValidate").isEmpty());
}

// Covers what the group editor adds to the list: masks limited to the bet, a range taken from the
// assistant, a question before a duplicate, and lines made from the previous draw.
TEST_F(FltBaseFormTest, TheGroupEditorAsksBeforeADuplicateAndTakesTheAssistantsRange)
{
    addIssue(QStringLiteral("2024004"), QStringLiteral("31310000000000"));
    // The current issue has no result yet; the draw before it is the one that has numbers to work
    // with.
    addIssue(QStringLiteral("2024005"), QString());
    BetEntry().issue = QStringLiteral("2024005");
    // Only the matches of the bet can be ticked.
    BetEntry().selMask = QStringLiteral("YYYYYYYYYYYYnn");
    auto& assistant = m_test.ctx().addPart(std::make_unique<FakeAssistant>());
    TWinCountEditor form;
    form.show();
    EXPECT_FALSE(check(&form, "chkTeam13")->isEnabled());
    form.SetGroupMask(QStringLiteral("YnYnnnnnnnnnYY"));
    // Matches 13 and 14 are outside the bet, so their Y is dropped from the mask that was set.
    EXPECT_EQ(form.GetGroupMask(), QStringLiteral("YnYnnnnnnnnnnn"));
    EXPECT_FALSE(child<QLabel>(&form, "lblInfo")->isVisible());

    assistant.answer = QStringLiteral("2~5");
    click(&form, "btnHisFlt");
    EXPECT_EQ(assistant.asked, QStringList{QStringLiteral("分组过滤|胜场数|301")});
    EXPECT_EQ(form.GetRangeText(), QStringLiteral("2~5"));
    // An answer that names a value the lists do not hold leaves that list without a selection.
    assistant.answer = QStringLiteral("1~99");
    click(&form, "btnHisFlt");
    EXPECT_EQ(child<QComboBox>(&form, "cbxMax")->currentIndex(), -1);
    // Puts a valid range back, since the previous answer left the upper list without a selection.
    form.SetRangeText(QStringLiteral("2~5"));

    click(&form, "btnAdd");
    // The first add met no duplicate and asked nothing. This answer is for the second one, which
    // therefore leaves the list at one line.
    m_test.prompter().answer(Prompter::No);
    click(&form, "btnAdd");
    EXPECT_EQ(rows(lines(&form)), QStringList{"YnYnnnnnnnnnnn:2~5"});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("当前过滤条件已经存在，确实需要再次添加吗？")});
    m_test.prompter().answer(Prompter::Yes);
    click(&form, "btnAdd");
    EXPECT_EQ(rows(lines(&form)).size(), 2);

    // "上期 =>": lines from the draw before the current issue.
    click(&form, "btnDeleteLastIssueAll");
    // The previous draw has 3, 1, 3 in its first three matches, which makes two wins, and the
    // delete line rules out exactly that count.
    EXPECT_EQ(rows(lines(&form)).last(), QStringLiteral("D|YYYnnnnnnnnnnn:2~2"));
    m_test.prompter().clear();
    // The test adds no draw before this issue, so there are no numbers to make lines from.
    BetEntry().issue = QStringLiteral("2024004");
    click(&form, "btnDeleteLastIssueAll");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("上期开奖号码为空，请录入上期开奖号码后再试！")});
}

// The arguments are the first value, the last value and the one to select. From 5 to 2 the list
// counts down.
TEST_F(FltBaseFormTest, FillRangeComboCountsBothWays)
{
    QComboBox combo;
    TfrmFltBase::FillRangeCombo(&combo, 5, 2, 3);
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) {
        texts.append(combo.itemText(i));
    }
    EXPECT_EQ(texts, QStringList({"5", "4", "3", "2"}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("3"));
    TfrmFltBase::FillRangeCombo(&combo, 0, 2, 7);
    // The second fill replaces the four old entries with 0, 1 and 2. The value 7 is not among
    // them, so nothing is selected.
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), -1);
}

// Saves a filter, empties the form and loads it again. The prepared file answers stand in for the
// file dialogs.
TEST_F(FltBaseFormTest, SaveAndLoadTheFilterInAFltFile)
{
    TLineEditor form;
    form.show();
    form.SetSettingsText(QStringLiteral("E|1-2\r\nA:1~2\r\nB:0~1\r\n"));
    // The name has no extension; saving appends ".flt", as the read below shows.
    const QString file = m_test.path(QStringLiteral("mine"));
    m_test.prompter().answerFiles({file});
    click(&form, "btnSave");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("用户定义过滤条件保存成功!")});
    ASSERT_FALSE(m_test.prompter().fileRequests.isEmpty());
    EXPECT_EQ(m_test.prompter().fileRequests.last().fileName, TWinCountFilter::KindName());
    EXPECT_EQ(m_test.prompter().fileRequests.last().filter, QStringLiteral("过滤设置文件(*.flt)|*.flt"));
    QString value;
    ASSERT_TRUE(TFltSettingsText::ReadFile(file + QStringLiteral(".flt"), TWinCountFilter::KindName(), value, nullptr));
    // In the file the lines are joined by semicolons, each one ending in a semicolon, where the
    // form itself uses line breaks.
    EXPECT_EQ(value, QStringLiteral("E|1-2;A:1~2;B:0~1;"));

    click(&form, "btnDeleteAll");
    // The tolerance is not part of the list, so it is unticked separately; otherwise the load
    // could not be shown to restore it.
    QTest::mouseClick(check(&form, "chkCanErr"), Qt::LeftButton, {}, QPoint(6, 6));
    m_test.prompter().answerFiles({file + QStringLiteral(".flt")});
    click(&form, "btnLoad");
    EXPECT_EQ(form.GetSettingsText(), QStringLiteral("E|1-2\r\nA:1~2\r\nB:0~1\r\n"));

    // Cancelled dialogs change nothing.
    m_test.prompter().clear();
    click(&form, "btnSave");
    click(&form, "btnLoad");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(form.GetSettingsText(), QStringLiteral("E|1-2\r\nA:1~2\r\nB:0~1\r\n"));
}

// The assistant counts, for past draws, how many conditions would have failed, and offers the
// lowest and highest count as the tolerance.
TEST_F(FltBaseFormTest, TheToleranceAssistantProposesTheRangeOfPastErrors)
{
    // Wins among the first three matches: 3, 1, 0, 1.
    addIssue(QStringLiteral("2024001"), QStringLiteral("33310000000000"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("31000000000000"));
    addIssue(QStringLiteral("2024003"), QStringLiteral("01000000000000"));
    addIssue(QStringLiteral("2024004"), QStringLiteral("13000000000000"));
    BetEntry().issue = QStringLiteral("2024004");
    TWinCountEditor form;
    form.show();

    // Nothing to count yet.
    click(&form, "btnHisErr");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("过滤条件为空或设置错误，请检查后重试！")});

    form.SetConditionText(QStringLiteral("YYYnnnnnnnnnnn:1~1;D|YYYnnnnnnnnnnn:3~3"));
    whenModal<TfrmFltErrAssistant>([](TfrmFltErrAssistant* assistant) {
        EXPECT_EQ(assistant->windowTitle(), QStringLiteral("容错助手"));
        EXPECT_EQ(child<QLineEdit>(assistant, "edtFltSet")->text(), QStringLiteral("测试过滤 历史容错统计"));
        EXPECT_EQ(child<QLineEdit>(assistant, "edtFltCon")->text(), QStringLiteral("0~2"));
        EXPECT_EQ(assistant->HelpContext(), TWinCountEditor::Help);
        click(assistant, "btnOneFltOk");
    });
    // The link label opens it as the button does.
    QLabel* link = child<QLabel>(&form, "Label6");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(check(&form, "chkCanErr")->isChecked());
    EXPECT_EQ(spin(&form, "edtCanErr1")->value(), 0);
    EXPECT_EQ(spin(&form, "edtCanErr2")->value(), 2);

    // Cancelled: the tolerance stays.
    whenModal<TfrmFltErrAssistant>([](TfrmFltErrAssistant* assistant) {
        click(assistant, "btnOneFltCancel");
    });
    // Sets a bound that differs from the proposed 2, so a cancelled assistant that still wrote its
    // range would be noticed.
    spin(&form, "edtCanErr2")->setValue(5);
    click(&form, "btnHisErr");
    EXPECT_EQ(spin(&form, "edtCanErr2")->value(), 5);
}

// Checks the editor whose conditions sit in a table with columns. OK asks for valid input first
// and closes the form only if there is some.
TEST_F(FltBaseFormTest, TheListViewEditorAsksValidateInputOnOk)
{
    TLineEditor2 form;
    form.show();
    auto* view = child<QTreeView>(&form, "lvwFilter");
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("范围"));

    click(&form, "btnOK");
    EXPECT_TRUE(form.isVisible());
    // The form counts as cancelled until an OK is accepted, so a refused OK does not change that.
    EXPECT_TRUE(form.Cancelled());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，请先设置过滤条件！")});

    typeInto(form.m_edtLine, QStringLiteral("YYnnnnnnnnnnnn:1~2"));
    click(&form, "btnAdd");
    typeInto(form.m_edtLine, QStringLiteral("nnnnnnnnnnnnYY:0~1"));
    click(&form, "btnAdd");
    // The part after the colon goes into a column of its own: row 1, column 1 holds the range of
    // the second line.
    EXPECT_EQ(view->model()->index(1, 1).data().toString(), QStringLiteral("0~1"));
    EXPECT_EQ(child<QLabel>(&form, "lblFltCountInfo")->text(), QStringLiteral("当前序号/条件个数：2/2"));
    clickRow(view, 0);
    EXPECT_EQ(form.m_edtLine->text(), QStringLiteral("YYnnnnnnnnnnnn:1~2"));
    typeInto(form.m_edtLine, QStringLiteral("YYYnnnnnnnnnnn:1~2"));
    click(&form, "btnReplace");
    // Replacing keeps the row selected, so delete removes the line just rewritten and leaves the
    // other.
    click(&form, "btnDelete");
    EXPECT_EQ(form.GetConditionText(), QStringLiteral("nnnnnnnnnnnnYY:0~1\r\n"));
    click(&form, "btnOK");
    EXPECT_FALSE(form.Cancelled());
    EXPECT_FALSE(form.isVisible());
}
