/*
 * Checks the tab pages on which the user picks how bets are made. A choice passes from a tab,
 * radio button, list or edit into the mode's name and settings text, the linked label and the
 * Changed signal, while SetMode() takes the same two texts back in. SetMatchCount() refits the
 * lists to the number of matches. The fixture shows the pages with the label already linked, so a
 * test can read it from the start.
 */
#include "ui/shell/ChipModePages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "BetEntryFixture.h"
#include "engine/base/AppContext.h"
#include "ui/common/FsKeepSetForm.h"

namespace {

    using S = TChipModeSettings;

    class ChipModePagesTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            BetEntryTest::SetUp();
            pages.LinkModeLabel(&label);
            pages.resize(300, 150);
            pages.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
        }

        void clickTab(int index)
        {
            QTabBar* bar = pages.tabBar();
            // The click goes to the tab bar, at the middle of the tab in the bar's own
            // coordinates, so the page changes as by the user's hand and not by a call.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        }

        void clickRadio(const char* name)
        {
            auto* r = child<QRadioButton>(&pages, QString::fromLatin1(name));
            // Near the left edge, where the round mark is; the middle of a wide button may lie
            // beside its clickable part.
            QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
        }

        QComboBox* combo(const char* name)
        {
            return child<QComboBox>(&pages, QString::fromLatin1(name));
        }

        QStringList items(const char* name)
        {
            QStringList list;
            QComboBox* c = combo(name);
            for (int i = 0; i < c->count(); ++i) {
                list.append(c->itemText(i));
            }
            return list;
        }

        TChipModePages pages;
        QLabel label;
    };

    TEST_F(ChipModePagesTest, TheUsersChoiceNamesTheModeAndFillsTheLabel)
    {
        EXPECT_EQ(pages.count(), 5);
        EXPECT_EQ(pages.tabText(4), QStringLiteral("区间"));
        EXPECT_EQ(label.text(), QStringLiteral("普通胆拖(中14保14)"));
        EXPECT_EQ(pages.GetModeSettings(), QStringLiteral("6-10"));
        EXPECT_FALSE(child<QLineEdit>(&pages, QStringLiteral("edtFZDT"))->isEnabled());

        QSignalSpy changed(&pages, &TChipModePages::Changed);
        clickTab(S::PageShrink);
        EXPECT_EQ(label.text(), QStringLiteral("标准缩水(中14保13)"));
        clickRadio("rdbJDSS");
        EXPECT_FALSE(combo("cbxBZSS")->isEnabled());
        EXPECT_TRUE(combo("cbxJDSS")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(&pages, QStringLiteral("edtJDSS"))->isEnabled());
        combo("cbxJDSS")->setCurrentIndex(2);
        // Entry 2 of the list is N-3: 14 - 3 = 11 on the label, and in the settings "N-3" followed
        // by a mask with no match marked.
        EXPECT_EQ(label.text(), QStringLiteral("加胆缩水(中14保11)"));
        EXPECT_EQ(pages.GetChipModeName(), QStringLiteral("加胆缩水"));
        EXPECT_EQ(pages.GetModeSettings(), QStringLiteral("中N保N-3:nnnnnnnnnnnnnn"));
        // A lower bound, as one step may raise more than one signal; tab, radio button and list
        // account for three.
        EXPECT_GE(changed.count(), 3);

        clickTab(S::PagePermute);
        clickRadio("rdbQPZH");
        combo("cbxQPZH")->setCurrentIndex(combo("cbxQPZH")->findText(QStringLiteral("8")));
        EXPECT_EQ(pages.GetChipModeName(), QStringLiteral("全排转换"));
        EXPECT_EQ(pages.GetModeSettings(), QStringLiteral("8"));
        EXPECT_EQ(label.text(), QStringLiteral("全排转换(中14保14)"));

        // Typing into an edit counts as a change of the mode's parameter.
        clickTab(S::PageRange);
        QLineEdit* glqj = child<QLineEdit>(&pages, QStringLiteral("edtGLQJ"));
        changed.clear();
        QTest::keyClicks(glqj, QStringLiteral("x|01"));
        EXPECT_EQ(pages.GetModeSettings(), QStringLiteral("x|01"));
        // One signal for each of the four keys, counted from the clear() before the typing.
        EXPECT_EQ(changed.count(), 4);
    }

    TEST_F(ChipModePagesTest, FewerMatchesRefillTheListsAndTheLabel)
    {
        pages.SetMatchCount(8);
        EXPECT_EQ(items("cbxFirstShotMax"), QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
        // A choice that no longer fits moves to an end of the new list: the maximum 10 goes to 8,
        // while the minimum 10 of cbxShotMin goes to 0. The 6 still fits and stays.
        EXPECT_EQ(combo("cbxFirstShotMax")->currentText(), QStringLiteral("8"));
        EXPECT_EQ(combo("cbxFirstShotMin")->currentText(), QStringLiteral("6"));
        EXPECT_EQ(combo("cbxShotMin")->currentText(), QStringLiteral("0"));
        EXPECT_EQ(items("cbxQPZH"), QStringList({"8", "7", "6", "5", "4", "3", "2", "1"}));
        EXPECT_EQ(label.text(), QStringLiteral("普通胆拖(中8保8)"));
        EXPECT_EQ(pages.GetModeSettings(), QStringLiteral("6-8"));

        // Nothing selected, as when the window starts, then 14 matches: the defaults are back.
        pages.SetMatchCount(0);
        EXPECT_EQ(combo("cbxShotMax")->currentText(), QStringLiteral("0"));
        pages.SetMatchCount(14);
        EXPECT_EQ(combo("cbxFirstShotMin")->currentText(), QStringLiteral("6"));
        EXPECT_EQ(combo("cbxFirstShotMax")->currentText(), QStringLiteral("10"));
        EXPECT_EQ(combo("cbxShotMin")->currentText(), QStringLiteral("10"));
        EXPECT_EQ(combo("cbxShotMax")->currentText(), QStringLiteral("14"));
        EXPECT_EQ(combo("cbxQPZH")->currentText(), QStringLiteral("9"));

        // One match unticked and ticked again; a change of another list keeps the cut maximum's
        // own choice.
        clickTab(S::PageWaterFill);
        pages.SetMatchCount(13);
        EXPECT_EQ(combo("cbxShotMax")->currentText(), QStringLiteral("13"));
        combo("cbxShotMin")->setCurrentIndex(combo("cbxShotMin")->findText(QStringLiteral("9")));
        pages.SetMatchCount(14);
        // The user chose 9 but did not touch the maximum, which the 13 matches had cut from 14;
        // with 14 matches again it returns to 14 and the 9 stays.
        EXPECT_EQ(pages.GetModeSettings(), QStringLiteral("9-14"));
        EXPECT_EQ(label.text(), QStringLiteral("标准注水(中14保14)"));
    }

    TEST_F(ChipModePagesTest, AProjectsModeIsShownAndAnUnknownOneChangesNothing)
    {
        QSignalSpy changed(&pages, &TChipModePages::Changed);
        ASSERT_TRUE(pages.SetMode(QStringLiteral("标准缩水"), QStringLiteral("中N保N-2")));
        EXPECT_EQ(pages.currentIndex(), int(S::PageShrink));
        EXPECT_TRUE(child<QRadioButton>(&pages, QStringLiteral("rdbBZSS"))->isChecked());
        // N-2 is the second entry, since the list starts at N-1; the label works out 14 - 2 = 12.
        EXPECT_EQ(combo("cbxBZSS")->currentIndex(), 1);
        EXPECT_EQ(label.text(), QStringLiteral("标准缩水(中14保12)"));

        ASSERT_TRUE(pages.SetMode(QStringLiteral("标准注水"), QStringLiteral("9-13")));
        EXPECT_EQ(pages.currentIndex(), int(S::PageWaterFill));
        EXPECT_EQ(combo("cbxShotMin")->currentText(), QStringLiteral("9"));
        EXPECT_EQ(combo("cbxShotMax")->currentText(), QStringLiteral("13"));

        // A copy of the whole state, so that a half-applied unknown mode would show in the
        // comparison.
        const TChipModeSettings before = pages.Settings();
        EXPECT_FALSE(pages.SetMode(QStringLiteral("尾号叠加"), QStringLiteral("1-2")));
        EXPECT_TRUE(pages.Settings() == before);
        EXPECT_EQ(pages.currentIndex(), int(S::PageWaterFill));
        // Showing a project is no change of the user's.
        EXPECT_EQ(changed.count(), 0);
    }

    TEST_F(ChipModePagesTest, EditorsWriteTheirResultAndCheckTheirMode)
    {
        // The group dialogs come from the window; without one the button does nothing.
        QPushButton* fzdt = child<QPushButton>(&pages, QStringLiteral("btnFZDT"));
        EXPECT_FALSE(fzdt->isEnabled());
        QString shown;
        pages.SetGroupEditor(S::rdbFZDT, [&shown](const QString& text) -> std::optional<QString> {
            shown = text;
            // Two groups on two lines; the edit shows them joined by ";". The first "n" after the
            // "\r" belongs to the line break, so the second mask starts with three "n" and has 14
            // characters like the first.
            return QStringLiteral("YYYnnnnnnnnnnn:1-2\r\nnnnYYYnnnnnnnn:0-3");
        });
        ASSERT_TRUE(fzdt->isEnabled());
        QTest::mouseClick(fzdt, Qt::LeftButton);
        EXPECT_EQ(child<QLineEdit>(&pages, QStringLiteral("edtFZDT"))->text(),
                  QStringLiteral("YYYnnnnnnnnnnn:1-2;nnnYYYnnnnnnnn:0-3"));
        // Nobody clicked the radio button: taking over the editor's result selects its mode.
        EXPECT_EQ(pages.GetChipModeName(), QStringLiteral("分组胆拖"));
        EXPECT_EQ(label.text(), QStringLiteral("分组胆拖(中14保14)"));

        // The banker dialog offers the matches of the bet entry only.
        BetEntry().selMask = QStringLiteral("YYYYYYYYYYnnnn");
        clickTab(S::PageShrink);
        // Queued before the click on btnJDSS, which blocks until the dialog is closed by its OK.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<TfrmFsKeepSet*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            // The bet entry's mask has ten Y, so match 11 is the first that cannot be picked.
            EXPECT_FALSE(form->findChild<QCheckBox*>(QStringLiteral("chkTeam11"))->isEnabled());
            form->SetMask(QStringLiteral("nYnnnnnnnnnnnn"));
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&pages, QStringLiteral("btnJDSS")), Qt::LeftButton);
        EXPECT_TRUE(child<QRadioButton>(&pages, QStringLiteral("rdbJDSS"))->isChecked());
        // The reduction list still has its first entry, N-1, and the mask marks match 2 as set in
        // the dialog.
        EXPECT_EQ(pages.GetModeSettings(), QStringLiteral("中N保N-1:nYnnnnnnnnnnnn"));
    }

} // namespace
