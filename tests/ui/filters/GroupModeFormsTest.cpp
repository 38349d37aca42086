// The settings dialogs of the bet modes "分组叠加" and "分组胆拖", driven through their controls.

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "TestEditors.h"
#include "ui/filters/FZDJForm.h"
#include "ui/filters/FZDTForm.h"
#include "ui/shell/BetEntryFixture.h"
#include "ui/shell/ChipModePages.h"

using namespace formtest;

namespace {

    // One character for each of the 14 matches, Y for a selected one. With nine selected, the
    // boxes of matches 1 to 9 can be used, those of 10 to 14 are disabled, and a new dialog offers
    // the range 0 to 9. The expected values in the tests below rest on these nine.
    const QString FirstNine = QStringLiteral("YYYYYYYYYnnnnn");

    // Sets the match selection both dialogs work from and reads their controls back as plain text,
    // so that a whole dialog state compares as one string. The helpers find controls by object
    // name; checkedChoices and current use what they find without a null check, so the form must
    // have these controls.
    class GroupModeFormsTest : public BetEntryTest
    {
    protected:
        // The selection is set after the base fixture and before a test creates its dialog, so the
        // dialog starts out with nine usable matches.
        void SetUp() override
        {
            BetEntryTest::SetUp();
            selectMatches(FirstNine);
        }

        // Writes the mask and both counts together so that they agree. The mask needs 14
        // characters, as the unselected count is taken from 14: the nine Y of FirstNine give 9 and
        // 5.
        static void selectMatches(const QString& mask)
        {
            BetEntry().selMask = mask;
            BetEntry().selCount = int(mask.count(u'Y'));
            BetEntry().unselCount = 14 - BetEntry().selCount;
        }

        // Box (k, l) of the 42; the frame's own boxes carry names of the same form.
        static QCheckBox* choice(QWidget* form, int k, int l)
        {
            // The lookup goes through the row's panel because the box name alone is ambiguous:
            // choice (1, 2) is chkTeam12, and so is the frame's box of match 12.
            QWidget* row = child<QWidget>(form, QStringLiteral("pnlChoice%1").arg(k));
            return row ? child<QCheckBox>(row, QStringLiteral("chkTeam%1%2").arg(k).arg(l)) : nullptr;
        }

        // Writes the boxes match by match, three characters to a match, in the order of the group
        // part of a stacking line. Box (k, l) stands at index 3 * (k - 1) + (l - 1), so (2, 3) is
        // at 5 and (12, 2) at 34. Disabled boxes are read like the others, so a tick outside the
        // bet shows here.
        static QString checkedChoices(QWidget* form)
        {
            QString s;
            for (int k = 1; k <= 14; ++k) {
                for (int l = 1; l <= 3; ++l) {
                    s += choice(form, k, l)->isChecked() ? u'Y' : u'n';
                }
            }
            return s;
        }

        // A combo box that is not found gives an empty list, which differs from whatever range()
        // returns for 0 or more.
        static QStringList items(QWidget* form, const char* name)
        {
            auto* combo = child<QComboBox>(form, QString::fromLatin1(name));
            QStringList list;
            for (int i = 0; combo && i < combo->count(); ++i) {
                list.append(combo->itemText(i));
            }
            return list;
        }

        // Nothing selected comes back as an empty string, which is how the tests below express a
        // bound that the dialog did not find in its list.
        static QString current(QWidget* form, const char* name)
        {
            return child<QComboBox>(form, QString::fromLatin1(name))->currentText();
        }

        static QStringList listLines(QWidget* form)
        {
            return rows(child<QListView>(form, QStringLiteral("lstFilter")));
        }

        // Both ends are included: range(9) has ten entries, "0" to "9", and range(0) has the
        // single "0" expected for an empty group.
        static QStringList range(int n)
        {
            QStringList list;
            for (int i = 0; i <= n; ++i) {
                list.append(QString::number(i));
            }
            return list;
        }

        // What the dialog shares: no keep or delete, no tolerance, no simulation, no assistant.
        static void expectGroupModeDialog(QWidget* form, const QString& caption, int help, const QString& rangeLabel)
        {
            // The form has to be shown before this is called: in a window not yet shown
            // isVisible() is false for its controls, and the checks for hidden ones would pass
            // without telling anything.
            EXPECT_EQ(form->windowTitle(), caption);
            // The cast is unchecked, so the caller has to pass a dialog derived from TfrmFltBase.
            EXPECT_EQ(static_cast<TfrmFltBase*>(form)->HelpContext(), help);
            EXPECT_EQ(text(form, QStringLiteral("lblRange")), rangeLabel);
            for (const char* hidden : {"rdbKeep",
                                       "rdbDelete",
                                       "lblMatching",
                                       "lblAction",
                                       "chkCanErr",
                                       "edtCanErr1",
                                       "Label6",
                                       "edtCanErr2",
                                       "chkCanSupErr",
                                       "btnHisFlt",
                                       "btnHisErr",
                                       "lblInfo"}) {
                EXPECT_FALSE(child<QWidget>(form, QString::fromLatin1(hidden))->isVisible()) << hidden;
            }
            // The tab is asked about, not its page: a page that is not the current one is
            // invisible anyway, even when its tab can be clicked.
            auto* pages = child<QTabWidget>(form, QStringLiteral("pageFlt"));
            EXPECT_FALSE(pages->isTabVisible(pages->indexOf(child<QWidget>(form, QStringLiteral("tabFltValidate")))));
            EXPECT_EQ(child<QPushButton>(form, QStringLiteral("btnLoad"))->text(), QStringLiteral("调 出"));
            EXPECT_EQ(child<QPushButton>(form, QStringLiteral("btnSave"))->text(), QStringLiteral("保 存"));
        }
    };

} // namespace

// ---------------------------------------------------------------- 分组叠加设置

TEST_F(GroupModeFormsTest, StackingDialogOffersTheChoicesOfTheSelectedMatchesOnly)
{
    TfrmFZDJSet form;
    form.show();
    expectGroupModeDialog(&form, QStringLiteral("分组叠加设置"), 3081, QStringLiteral("≤分组猜中≤"));
    // Choice (1, 1) is called chkTeam11 like the frame's box of match 11, so the search for the
    // frame's own box stays with direct children and does not go down into the rows.
    for (int k = 1; k <= 14; ++k) {
        // The frame's own box and its "全" give way to the three choices.
        EXPECT_FALSE(child<QWidget>(&form, QStringLiteral("fraCheck"))
                         ->findChild<QCheckBox*>(QStringLiteral("chkTeam%1").arg(k), Qt::FindDirectChildrenOnly)
                         ->isVisible());
        EXPECT_TRUE(child<QLabel>(&form, QStringLiteral("lblTeam%1").arg(k))->isVisible());
        for (int l = 1; l <= 3; ++l) {
            EXPECT_EQ(choice(&form, k, l)->isEnabled(), k <= 9) << k << l;
            EXPECT_FALSE(choice(&form, k, l)->isChecked());
        }
    }
    EXPECT_FALSE(child<QWidget>(&form, QStringLiteral("btnSelectAll"))->isVisible());
    EXPECT_EQ(items(&form, "cbxMin"), range(9));
    EXPECT_EQ(items(&form, "cbxMax"), range(9));
    // A new dialog starts with the widest range, from 0 to the number of selected matches.
    EXPECT_EQ(current(&form, "cbxMin"), QStringLiteral("0"));
    EXPECT_EQ(current(&form, "cbxMax"), QStringLiteral("9"));
}

TEST_F(GroupModeFormsTest, ColumnButtonsToggleTheirColumnOfUsableBoxes)
{
    TfrmFZDJSet form;
    form.show();
    const QString usableFirst = QStringLiteral("Ynn").repeated(9) + QStringLiteral("nnn").repeated(5);
    const QString none = QStringLiteral("n").repeated(42);

    click(&form, QStringLiteral("btnFirstChip"));
    EXPECT_EQ(checkedChoices(&form), usableFirst);
    // The first box of the column is ticked now, so the same button clears the column.
    click(&form, QStringLiteral("btnFirstChip"));
    EXPECT_EQ(checkedChoices(&form), none);

    // The first usable box decides: match 1 ticked by hand, so "末" clears the column.
    QTest::mouseClick(choice(&form, 2, 3), Qt::LeftButton, {}, QPoint(choice(&form, 2, 3)->width() / 2, 8));
    // Box (1, 3) is still empty here, so the button ticks the whole column and match 2, ticked
    // just before, keeps its tick. Inverting box by box would leave a gap at match 2 instead.
    click(&form, QStringLiteral("SpeedButton3"));
    EXPECT_EQ(checkedChoices(&form), QStringLiteral("nnY").repeated(9) + QStringLiteral("nnn").repeated(5));
    click(&form, QStringLiteral("SpeedButton2"));
    EXPECT_EQ(checkedChoices(&form), QStringLiteral("nYY").repeated(9) + QStringLiteral("nnn").repeated(5));
    // Now the third box of match 1 is ticked, so the button clears that column and leaves the
    // middle one as it is.
    click(&form, QStringLiteral("SpeedButton3"));
    EXPECT_EQ(checkedChoices(&form), QStringLiteral("nYn").repeated(9) + QStringLiteral("nnn").repeated(5));
}

TEST_F(GroupModeFormsTest, StackingLinesAreBuiltFromTheUsableBoxesAndARangeInOrder)
{
    TfrmFZDJSet form;
    form.show();
    // With no box ticked the dialog still makes a line: an empty group is accepted, with the full
    // range.
    click(&form, QStringLiteral("btnAdd"));
    ASSERT_EQ(listLines(&form), QStringList{QStringLiteral("n").repeated(42) + QStringLiteral(":0-9")});

    // A group of the first choice of match 1 and the last of match 2, minimum above maximum: refused.
    for (QCheckBox* box : {choice(&form, 1, 1), choice(&form, 2, 3)}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    }
    // The lists take 5 and 2 as they are; the order of the bounds is checked when the line is
    // added. The refused click leaves the list at one line, and the message names both values.
    choose(child<QComboBox>(&form, QStringLiteral("cbxMin")), QStringLiteral("5"));
    choose(child<QComboBox>(&form, QStringLiteral("cbxMax")), QStringLiteral("2"));
    click(&form, QStringLiteral("btnAdd"));
    EXPECT_EQ(listLines(&form).size(), 1);
    EXPECT_EQ(m_test.prompter().texts().value(0), QStringLiteral("分组猜中的最小值（5）大于最大值（2），请重新设置！"));

    // Equal bounds pass. The ticks outlast the refusal, so just the maximum has to change: boxes
    // (1, 1) and (2, 3) are indexes 0 and 5, hence YnnnnY. The 5 is accepted although two matches
    // have a tick.
    choose(child<QComboBox>(&form, QStringLiteral("cbxMax")), QStringLiteral("5"));
    click(&form, QStringLiteral("btnAdd"));
    EXPECT_EQ(listLines(&form).value(1),
              QStringLiteral("YnnnnY") + QStringLiteral("n").repeated(36) + QStringLiteral(":5-5"));
}

TEST_F(GroupModeFormsTest, StackingLineShowsInTheBoxesAndLists)
{
    TfrmFZDJSet form;
    // Match 12 lies outside the bet: its box shows the line but the line built back leaves it out.
    QString group = QStringLiteral("n").repeated(42);
    // Index 0 is box (1, 1), index 3 is box (2, 1), and index 34 is box (12, 2), since 34 = 3 * 11
    // + 1.
    group[0] = u'Y';
    group[3] = u'Y';
    group[34] = u'Y';
    struct Case
    {
        QString line;
        QString checked;
        QString min;
        QString max;
    };
    const Case cases[] = {
        {group + QStringLiteral(":1-2"), group, QStringLiteral("1"), QStringLiteral("2")},
        // Characters missing from the line are no "Y"; values not listed select nothing.
        {QStringLiteral("nY:7-x"),
         QStringLiteral("nY") + QStringLiteral("n").repeated(40),
         QStringLiteral("7"),
         QString()},
        {QStringLiteral("YYY:3"),
         QStringLiteral("YYY") + QStringLiteral("n").repeated(39),
         QStringLiteral("3"),
         QString()},
    };
    QStringList lines;
    for (const Case& c : cases) {
        lines.append(c.line);
    }
    // This fourth line has no entry in cases; it is listed like the others and checked on its own
    // at the end.
    lines.append(QStringLiteral("YYYYYY 1-2"));
    form.SetSettingsText(lines.join(u';'));
    form.show();
    QListView* list = child<QListView>(&form, QStringLiteral("lstFilter"));
    ASSERT_EQ(listLines(&form), lines);
    for (int i = 0; i < 3; ++i) {
        // The rows are shown one after another in the same controls, so rows 1 and 2 also prove
        // that old values are cleared: after 1-2, the bound x has to leave the maximum empty, not
        // at 2.
        clickRow(list, i);
        EXPECT_EQ(checkedChoices(&form), cases[i].checked) << i;
        EXPECT_EQ(current(&form, "cbxMin"), cases[i].min) << i;
        EXPECT_EQ(current(&form, "cbxMax"), cases[i].max) << i;
    }
    // Row 0 is clicked again because the controls still hold the last case.
    clickRow(list, 0);
    QString built = group;
    built[34] = u'n';
    EXPECT_EQ(form.ControlsToCondition(), built + QStringLiteral(":1-2"));

    // A line without ":" leaves the controls as they are.
    clickRow(list, 3);
    // Had the line been read, its six Y would have ticked the three boxes of matches 1 and 2.
    EXPECT_EQ(checkedChoices(&form), group);
    EXPECT_EQ(current(&form, "cbxMin"), QStringLiteral("1"));
    EXPECT_EQ(current(&form, "cbxMax"), QStringLiteral("2"));
}

// ---------------------------------------------------------------- 分组胆拖设置

TEST_F(GroupModeFormsTest, BankerDragDialogUsesTheMatchBoxes)
{
    TfrmFZDTSet form;
    form.show();
    expectGroupModeDialog(&form, QStringLiteral("分组胆拖设置"), 304, QStringLiteral("≤首选任中≤"));
    for (int k = 1; k <= 14; ++k) {
        EXPECT_EQ(child<QCheckBox>(&form, QStringLiteral("chkTeam%1").arg(k))->isEnabled(), k <= 9) << k;
    }
    EXPECT_EQ(items(&form, "cbxMin"), range(9));
    EXPECT_EQ(current(&form, "cbxMin"), QStringLiteral("0"));
    EXPECT_EQ(current(&form, "cbxMax"), QStringLiteral("9"));

    // The boxes as ticked, disabled ones never counted.
    click(&form, QStringLiteral("chkTeam2"));
    click(&form, QStringLiteral("chkTeam3"));
    // The ticks on matches 10 to 14 are left out because those boxes are disabled, which leaves Y
    // at 1 and 4 to 9. The range stays 0-9 although seven matches remain: clearing a box by hand
    // does not bring the maximum down.
    click(&form, QStringLiteral("btnAdd"));
    // 14 boxes start ticked; the two clicks cleared matches 2 and 3.
    EXPECT_EQ(listLines(&form), QStringList{QStringLiteral("YnnYYYYYYnnnnn:0-9")});
}

TEST_F(GroupModeFormsTest, BankerDragLineRefillsTheListsForItsGroup)
{
    TfrmFZDTSet form;
    const QStringList lines = {
        QStringLiteral("YYYnnnnnnnnnnn:1-3"),
        // Only matches outside the bet: an empty group, lists of "0" alone, both bounds outside.
        QStringLiteral("nnnnnnnnnnnYYY:1-2"),
        // Bounds read as positions; one that is no whole number selects nothing.
        QStringLiteral("YYYYYnnnnnnnnn:x-4"),
        QStringLiteral("YYYYYnnnnnnnnn:2"),
        QStringLiteral("YYnnnnnnnnnnnn"),
    };
    // Line breaks separate the lines here, where the stacking test uses semicolons; the list shows
    // the same lines as were put in.
    form.SetSettingsText(lines.join(QStringLiteral("\r\n")));
    form.show();
    QListView* list = child<QListView>(&form, QStringLiteral("lstFilter"));
    ASSERT_EQ(listLines(&form), lines);
    struct Case
    {
        QString mask;
        // The number of ticked matches that lie in the bet, which is also the last entry of both
        // lists.
        int n;
        QString min;
        QString max;
    };
    const Case cases[] = {
        {QStringLiteral("YYYnnnnnnnnnnn"), 3, QStringLiteral("1"), QStringLiteral("3")},
        {QStringLiteral("nnnnnnnnnnnnnn"), 0, QString(), QString()},
        {QStringLiteral("YYYYYnnnnnnnnn"), 5, QString(), QStringLiteral("4")},
        {QStringLiteral("YYYYYnnnnnnnnn"), 5, QStringLiteral("2"), QString()},
    };
    // The group size goes 3, 0, 5, 5, so the lists have to shrink and grow again, and entries left
    // over from the row before would show up in items(). Row 4 has no case and follows below.
    for (int i = 0; i < 4; ++i) {
        clickRow(list, i);
        const Case& c = cases[i];
        QString mask;
        for (int k = 1; k <= 14; ++k) {
            mask += child<QCheckBox>(&form, QStringLiteral("chkTeam%1").arg(k))->isChecked() ? u'Y' : u'n';
        }
        EXPECT_EQ(mask, c.mask) << i;
        EXPECT_EQ(items(&form, "cbxMin"), range(c.n)) << i;
        EXPECT_EQ(items(&form, "cbxMax"), range(c.n)) << i;
        EXPECT_EQ(current(&form, "cbxMin"), c.min) << i;
        EXPECT_EQ(current(&form, "cbxMax"), c.max) << i;
    }
    // With no selection in either list a line is built all the same, with nothing on either side
    // of the dash.
    clickRow(list, 1);
    EXPECT_EQ(form.ControlsToCondition(), QStringLiteral("nnnnnnnnnnnnnn:-"));

    // A line without ":" leaves the boxes and lists as they are.
    clickRow(list, 0);
    // Row 0 has just put known values into the controls; row 4 would leave two ticks if it were
    // read.
    clickRow(list, 4);
    EXPECT_EQ(form.ControlsToCondition(), QStringLiteral("YYYnnnnnnnnnnn:1-3"));
}

// ---------------------------------------------------------------- from the bet-mode pages

TEST_F(GroupModeFormsTest, ModePagesTakeTheDialogsLinesJoinedBySemicolons)
{
    TChipModePages pages;
    // The callback gets the text of the page's edit and returns the text after the dialog. It
    // holds a reference to pages, so it must not outlive that object.
    pages.SetGroupEditor(TChipModeSettings::rdbFZDT, [&pages](const QString& text) {
        return TfrmFZDTSet::Execute(text, &pages);
    });
    pages.SetGroupEditor(TChipModeSettings::rdbFZDJ, [&pages](const QString& text) {
        return TfrmFZDJSet::Execute(text, &pages);
    });
    pages.show();
    auto* edtFZDT = child<QLineEdit>(&pages, QStringLiteral("edtFZDT"));
    auto* edtFZDJ = child<QLineEdit>(&pages, QStringLiteral("edtFZDJ"));
    edtFZDT->setText(QStringLiteral("YYYnnnnnnnnnnn:1-3;YnYnnnnnnnnnnn:0-2"));

    // OK without a change gives the lines back.
    whenModal<TfrmFZDTSet>([](TfrmFZDTSet* form) {
        // These steps are registered before the click on btnFZDT, since that click opens the
        // dialog and comes back after it has closed. The edit can therefore be checked right after
        // the click.
        EXPECT_EQ(listLines(form).size(), 2);
        click(form, QStringLiteral("btnOK"));
    });
    click(&pages, QStringLiteral("btnFZDT"));
    // The last line is closed with a semicolon too, so the text comes back with one more than was
    // put in.
    EXPECT_EQ(edtFZDT->text(), QStringLiteral("YYYnnnnnnnnnnn:1-3;YnYnnnnnnnnnnn:0-2;"));

    // Closing leaves the edit as it was.
    whenModal<TfrmFZDTSet>([](TfrmFZDTSet* form) {
        // Emptying the list first makes sure that there is a change for the close button to drop.
        click(form, QStringLiteral("btnDeleteAll"));
        click(form, QStringLiteral("btnClose"));
    });
    click(&pages, QStringLiteral("btnFZDT"));
    EXPECT_EQ(edtFZDT->text(), QStringLiteral("YYYnnnnnnnnnnn:1-3;YnYnnnnnnnnnnn:0-2;"));

    whenModal<TfrmFZDJSet>([](TfrmFZDJSet* form) {
        // No text was set for this mode, so the dialog starts without lines. The button ticks the
        // middle box of the nine usable matches, and the maximum is left at 9, which gives :4-9.
        click(form, QStringLiteral("SpeedButton2"));
        choose(child<QComboBox>(form, QStringLiteral("cbxMin")), QStringLiteral("4"));
        click(form, QStringLiteral("btnAdd"));
        click(form, QStringLiteral("btnOK"));
    });
    click(&pages, QStringLiteral("btnFZDJ"));
    EXPECT_EQ(edtFZDJ->text(),
              QStringLiteral("nYn").repeated(9) + QStringLiteral("nnn").repeated(5) + QStringLiteral(":4-9;"));
    EXPECT_TRUE(child<QRadioButton>(&pages, QStringLiteral("rdbFZDJ"))->isChecked());
}
