/*
 * Drives the zone and rank range dialog through real mouse and key events and compares the
 * condition string it produces. The dialog has two modes: checked zones give text such as
 * 区间|01,02,05, and a list of rank pairs gives text such as 排名|1~5;8~9;. The tests edit in one
 * mode, read GetCondition, and feed the same text to SetCondition to see the state come back.
 * Buttons that open another modal window block until it closes, so a step for that window is
 * queued with onModal before the click. The last test runs the dialog through its static Execute
 * instead of the fixture's own form.
 */
#include "ui/shell/GLQJSetForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "BetEntryFixture.h"
#include "ui/analysis/AnalysisStartup.h"
#include "ui/analysis/FltAssistantForm.h"
#include "ui/analysis/HisStatForm.h"

namespace {

    // Keeps one dialog shown for the length of a test and wraps its widgets in helpers that look
    // them up by object name.
    class GLQJSetFormTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            BetEntryTest::SetUp();
            // The assistant and the statistics are the analysis windows', which install them.
            AddAnalysisStartupSteps(m_test.startup());
            // The steps have to be added before this run. A failed run stops the setup, and the
            // form is not shown.
            ASSERT_TRUE(m_test.startup().run(m_test.ctx()));
            m_form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
        }

        // A check or radio box is clicked on its mark, since its layout may make it wider than its text.
        void click(const char* name)
        {
            QWidget* w = child<QWidget>(&m_form, QString::fromLatin1(name));
            const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
            // A null QPoint makes QTest click the centre of the widget, which suits a push button.
            // For a box the point is 6 pixels from the left edge at half height.
            QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(6, w->height() / 2) : QPoint());
        }

        QCheckBox* zone(int k)
        {
            // The number is padded to two digits, so 3 looks up chkZone03.
            return child<QCheckBox>(&m_form, QStringLiteral("chkZone%1").arg(k, 2, 10, QLatin1Char('0')));
        }

        // The checked zones as "01,02,...".
        QString checkedZones()
        {
            QStringList zones;
            // Walks the zones in number order, so the result does not depend on the order in which
            // they were clicked.
            for (int k = 1; k <= 27; ++k) {
                if (zone(k)->isChecked()) {
                    zones.append(zone(k)->text());
                }
            }
            return zones.join(u',');
        }

        QStringList lines()
        {
            QStringList list;
            auto* lst = child<QListWidget>(&m_form, QStringLiteral("lstFilter"));
            for (int i = 0; i < lst->count(); ++i) {
                list.append(lst->item(i)->text());
            }
            return list;
        }

        // Types both numbers and presses the add button. The numbers are strings so that a test
        // can also type something that is no number.
        void addPair(const QString& min, const QString& max)
        {
            for (auto [name, value] : {std::pair{"edtSortMin", min}, std::pair{"edtSortMax", max}}) {
                auto* edit = child<QLineEdit>(&m_form, QString::fromLatin1(name));
                // Without the clear, the keys would be added to the text left by the previous
                // pair.
                edit->clear();
                QTest::keyClicks(edit, value);
            }
            click("btnAdd");
        }

        // Runs the step on the modal window that the next statement opens.
        static void onModal(std::function<void(QWidget*)> step)
        {
            // A zero timer fires only once an event loop runs, which here is the loop of the modal
            // window opened by the following statement. Queued after that statement, the step
            // would come too late, since the statement does not return while the window is open.
            // The step is captured by copy because onModal has returned by the time it runs.
            QTimer::singleShot(0, [step] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                step(modal);
            });
        }

        // Taking the texts also empties the prompter, so each call returns just the messages since
        // the last one.
        QStringList messageTexts()
        {
            QStringList texts = m_test.prompter().texts();
            m_test.prompter().clear();
            return texts;
        }

        TfrmGLQJSet m_form;
    };

} // namespace

TEST_F(GLQJSetFormTest, ZonesAreChosenByBoxColumnRowAndWholeGrid)
{
    EXPECT_EQ(m_form.windowTitle(), QStringLiteral("概率排名区间设置"));
    EXPECT_TRUE(child<QRadioButton>(&m_form, QStringLiteral("rdbZone"))->isChecked());
    EXPECT_FALSE(child<QLineEdit>(&m_form, QStringLiteral("edtSortMin"))->isEnabled());
    EXPECT_FALSE(child<QListWidget>(&m_form, QStringLiteral("lstFilter"))->isEnabled());
    // With no zone checked the condition is an empty string, without the 区间 prefix.
    EXPECT_EQ(m_form.GetCondition(), QString());

    for (int k : {1, 2, 5}) {
        QTest::mouseClick(zone(k), Qt::LeftButton);
    }
    EXPECT_EQ(m_form.GetCondition(), QStringLiteral("区间|01,02,05"));
    // Column 1 starts with a checked zone: the whole column is cleared; row 2 starts unchecked.
    click("btnSomeZone1");
    EXPECT_EQ(checkedZones(), QStringLiteral("05"));
    // Row 2 takes every third zone from 02 to 26. Its first zone is clear, so all nine become
    // checked, including 05, which already was.
    click("SpeedButton11");
    EXPECT_EQ(checkedZones(), QStringLiteral("02,05,08,11,14,17,20,23,26"));
    // Column 9 is 25, 26 and 27. Zone 25 is clear, so the column is filled; 26 was already
    // checked, which gives 9 + 2 = 11 zones.
    click("SpeedButton9");
    EXPECT_EQ(checkedZones(), QStringLiteral("02,05,08,11,14,17,20,23,25,26,27"));
    click("btnRevAll");
    // Reversing 11 checked zones out of 27 leaves 27 - 11 = 16.
    EXPECT_EQ(checkedZones().split(u',').size(), 16);
    click("btnCheckAll");
    EXPECT_EQ(checkedZones().split(u',').size(), 27);
    click("btnClearAll");
    // Compared as text because splitting an empty string still yields one part, so a count would
    // read 1 for no zones.
    EXPECT_EQ(checkedZones(), QString());

    m_form.SetCondition(QStringLiteral("区间|01,02,05"));
    EXPECT_EQ(checkedZones(), QStringLiteral("01,02,05"));
    EXPECT_EQ(m_form.GetCondition(), QStringLiteral("区间|01,02,05"));
}

TEST_F(GLQJSetFormTest, RankPairsAreAddedEditedAndDeleted)
{
    // Choosing the rank mode disables the zone group and enables the edits that were disabled at
    // the start.
    click("rdbSort");
    EXPECT_FALSE(child<QWidget>(&m_form, QStringLiteral("chkgrpZone"))->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(&m_form, QStringLiteral("edtSortMax"))->isEnabled());

    addPair(QStringLiteral("1"), QStringLiteral("5"));
    addPair(QStringLiteral("8"), QStringLiteral("9"));
    // Each pair is closed by a semicolon, the last one too.
    EXPECT_EQ(m_form.GetCondition(), QStringLiteral("排名|1~5;8~9;"));
    // Letters cannot be typed; an empty edit is no number.
    addPair(QStringLiteral("x"), QStringLiteral("3"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，请输入一个整数数字！")});
    // The focus goes back to the edit that failed, and the pair is not added although its upper
    // number was valid.
    EXPECT_TRUE(child<QLineEdit>(&m_form, QStringLiteral("edtSortMin"))->hasFocus());
    EXPECT_EQ(lines().size(), 2);

    // A click on a line puts its numbers into the edits.
    auto* lst = child<QListWidget>(&m_form, QStringLiteral("lstFilter"));
    // A list receives item clicks on its viewport, and visualItemRect gives coordinates in that
    // viewport. Item 1 is the second line, 8~9.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(lst->item(1)).center());
    EXPECT_EQ(child<QLineEdit>(&m_form, QStringLiteral("edtSortMin"))->text(), QStringLiteral("8"));
    EXPECT_EQ(child<QLineEdit>(&m_form, QStringLiteral("edtSortMax"))->text(), QStringLiteral("9"));
    // The click above also selected the line, so this removes 8~9 and keeps 1~5.
    click("btnDelete");
    EXPECT_EQ(lines(), QStringList{QStringLiteral("1~5")});

    // Reading a condition restores the same state.
    click("btnDeleteAll");
    EXPECT_EQ(m_form.GetCondition(), QString());
    m_form.SetCondition(QStringLiteral("排名|1~5;8~9;"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1~5"), QStringLiteral("8~9")}));
    EXPECT_EQ(m_form.GetCondition(), QStringLiteral("排名|1~5;8~9;"));
    // A zone condition switches the dialog out of rank mode, and GetCondition then reports zones
    // again.
    m_form.SetCondition(QStringLiteral("区间|03"));
    EXPECT_TRUE(child<QListWidget>(&m_form, QStringLiteral("lstFilter"))->isEnabled() == false);
    EXPECT_EQ(m_form.GetCondition(), QStringLiteral("区间|03"));
}

TEST_F(GLQJSetFormTest, TheAssistantsAnswerChoosesZonesOrRanks)
{
    // Drawn issues whose probability zones run from 3 to 7 and ranks from 2 to 40.
    const int zones[] = {3, 7, 5, 4, 6};
    for (int i = 0; i < 5; ++i) {
        const QString issue = QStringLiteral("2024%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        addIssue(issue, QStringLiteral("31031031031031"));
        // The ranks are 2 + i * 9, that is 2, 11, 20, 29 and 38. The zones are stored unsorted, so
        // the range has to come from their smallest and largest values.
        exec(
            QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, LossRatioAvg, ProbID, ProbZone) "
                           "VALUES (?, 1, '', 1.5, ?, ?)"),
            {issue, 2 + i * 9, zones[i]});
    }
    // Both 01 and 27 lie outside 3 to 7, so the check below shows that the answer replaces the old
    // choice instead of adding to it.
    m_form.SetCondition(QStringLiteral("区间|01,27"));
    onModal([](QWidget* w) {
        auto* assistant = qobject_cast<TfrmFltAssistant*>(w);
        ASSERT_NE(assistant, nullptr);
        EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("edtFltSet"))->text(), QStringLiteral("概率排名区间(区间)"));
        EXPECT_EQ(assistant->HelpContext(), 3096);
        QTest::mouseClick(child<QWidget>(w, QStringLiteral("btnOneFltOk")), Qt::LeftButton);
    });
    click("btnChipHelper");
    // The range 3 to 7 is spread over five separate boxes.
    EXPECT_EQ(checkedZones(), QStringLiteral("03,04,05,06,07"));

    click("rdbSort");
    onModal([](QWidget* w) {
        // The same helper button now asks about ranks, because the mode was changed before the
        // click.
        EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("edtFltCon"))->text(), QStringLiteral("2~38"));
        QTest::mouseClick(child<QWidget>(w, QStringLiteral("btnOneFltOk")), Qt::LeftButton);
    });
    click("btnChipHelper");
    EXPECT_EQ(child<QLineEdit>(&m_form, QStringLiteral("edtSortMin"))->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(&m_form, QStringLiteral("edtSortMax"))->text(), QStringLiteral("38"));
    // A rank answer fills the two edits and leaves the zone boxes as they were.
    EXPECT_EQ(checkedZones(), QStringLiteral("03,04,05,06,07"));

    // A cancelled assistant changes nothing.
    onModal([](QWidget* w) {
        QTest::mouseClick(child<QWidget>(w, QStringLiteral("btnOneFltCancel")), Qt::LeftButton);
    });
    // Set to a value other than the 2 that the assistant offered, so an overwrite after the cancel
    // would show.
    child<QLineEdit>(&m_form, QStringLiteral("edtSortMin"))->setText(QStringLiteral("1"));
    click("btnChipHelper");
    EXPECT_EQ(child<QLineEdit>(&m_form, QStringLiteral("edtSortMin"))->text(), QStringLiteral("1"));

    // The history of the ranks opens on its table.
    onModal([](QWidget* w) {
        EXPECT_NE(qobject_cast<TfrmHisStat*>(w), nullptr);
        EXPECT_EQ(static_cast<TfrmHisStat*>(w)->StatId(), 2605);
        // The click on btnHisStat returns only after this window is closed.
        w->close();
    });
    click("btnHisStat");
}

TEST_F(GLQJSetFormTest, ExecuteHandsBackTheEditedCondition)
{
    // Execute is static and shows a dialog of its own, so the step works on the active modal
    // window and not on m_form.
    onModal([](QWidget* w) {
        QTest::mouseClick(child<QWidget>(w, QStringLiteral("chkZone02")), Qt::LeftButton);
        QTest::mouseClick(child<QWidget>(w, QStringLiteral("btnOK")), Qt::LeftButton);
    });
    QString condition = QStringLiteral("区间|01,05");
    // The string is both input and output: it preloads 01 and 05, and on OK it receives them
    // together with the newly clicked 02.
    ASSERT_TRUE(TfrmGLQJSet::Execute(condition));
    EXPECT_EQ(condition, QStringLiteral("区间|01,02,05"));

    onModal([](QWidget* w) {
        QTest::mouseClick(child<QWidget>(w, QStringLiteral("btnClose")), Qt::LeftButton);
    });
    // Leaving by btnClose returns false and keeps the string from the first round.
    EXPECT_FALSE(TfrmGLQJSet::Execute(condition));
    EXPECT_EQ(condition, QStringLiteral("区间|01,02,05"));
}
