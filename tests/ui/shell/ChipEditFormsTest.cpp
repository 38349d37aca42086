/*
 * Opens the bet editing dialogs as a user would, with clicks on the outcome toggles, keys in the
 * edits and the closing buttons, and checks the bet text, the summary, the messages and the stored
 * settings. The fixture supplies the database, the prompter that collects messages and the helpers
 * shared by the tests. Dialogs shown with showForm() are driven directly; one opened by a blocking
 * Execute() is driven by a step that onModal() queues beforehand.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "BetEntryFixture.h"
#include "CodeChipClicks.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "ui/common/ChipEditForm.h"
#include "ui/common/CoolImmitForm.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/MtChipEditForm.h"
#include "ui/common/UserShotSetForm.h"

namespace {

    class ChipEditFormsTest : public BetEntryTest
    {
    protected:
        static void click(QWidget* w, const char* name)
        {
            QTest::mouseClick(child<QWidget>(w, QString::fromLatin1(name)), Qt::LeftButton);
        }

        static TfraLotCodeChip* frame(QWidget* w)
        {
            return child<TfraLotCodeChip>(w, QStringLiteral("fraChip"));
        }

        static void showForm(QWidget& w)
        {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        }

        // Runs the step on the modal dialog that the next statement opens.
        static void onModal(std::function<void(QWidget*)> step)
        {
            // A zero-delay timer fires once an event loop turns, here the dialog's own, so the
            // step must close the dialog or the opening call will not return. The step is copied,
            // as onModal() has ended by then.
            QTimer::singleShot(0, [step] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                step(modal);
            });
        }

        static void typeInto(QLineEdit* edit, const QString& text)
        {
            edit->setFocus();
            edit->selectAll();
            // The old text is removed and the new one typed key by key, so that the edit's input
            // rules apply; setText() would pass by a validator. An empty text just clears the
            // edit.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }

        QStringList messageTexts()
        {
            QStringList texts = m_test.prompter().texts();
            // Emptied after reading, so the next call returns just the messages that came in
            // between.
            m_test.prompter().clear();
            return texts;
        }
    };

} // namespace

TEST_F(ChipEditFormsTest, AResultLineIsEditedOnTheTogglesWithItsSummary)
{
    TfrmChipEdit form;
    showForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("投注结果编辑"));
    EXPECT_EQ(child<QGroupBox>(&form, QStringLiteral("grpChip"))->title(), QStringLiteral("投注结果(&C)"));
    EXPECT_EQ(form.HelpContext(), 326);
    auto* info = child<QLabel>(&form, QStringLiteral("lblInfo"));
    EXPECT_EQ(info->text(), QStringLiteral("您选择了 0 个号码，共 0 注"));

    EXPECT_TRUE(form.SetCode(QStringLiteral("3(31)0(310)1111111111")));
    EXPECT_EQ(form.GetCode(), QStringLiteral("3(31)0(310)1111111111"));
    EXPECT_EQ(info->text(), TAChipFunc::TextSummary(QStringLiteral("3(31)0(310)1111111111")));
    // Outcome 0 joins the 3 already set for match 1, which makes it "(30)"; the other 13 stay as
    // they were.
    CodeChipClicks::clickLabel(frame(&form), 1, u'0');
    EXPECT_EQ(form.GetCode(), QStringLiteral("(30)(31)0(310)1111111111"));
    EXPECT_EQ(info->text(), TAChipFunc::TextSummary(form.GetCode()));

    // Only the outcomes outside the bet stay usable.
    form.LimitToBet(QStringLiteral("3") + QString(13, u'#'), false);
    // The bet names an outcome for the first match and "#" for the other 13, so the limit reaches
    // the first label and leaves the second usable.
    EXPECT_FALSE(child<QLabel>(&form, QStringLiteral("lblChip11"))->isEnabled());
    EXPECT_TRUE(child<QLabel>(&form, QStringLiteral("lblChip21"))->isEnabled());
}

TEST_F(ChipEditFormsTest, ARequiredCompleteBetIsRefusedUntilEveryMatchHasAnOutcome)
{
    for (const bool require : {true, false}) {
        TfrmChipEdit form;
        form.SetRequireComplete(require);
        showForm(form);
        // The last match has no outcome. With the rule on, the first OK is refused and a click on
        // match 14 completes the bet; with it off, the same text passes at once.
        form.SetCode(QStringLiteral("3333333333333#"));
        click(&form, "btnOK");
        if (require) {
            EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，请输入一个完整的单式或复式投注！")});
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(form.Cancelled());
            CodeChipClicks::clickLabel(frame(&form), 14, u'1');
            click(&form, "btnOK");
        }
        EXPECT_TRUE(messageTexts().isEmpty());
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Cancelled());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // "取消" and the close box leave the flag set.
    for (const bool closeBox : {false, true}) {
        TfrmChipEdit form;
        showForm(form);
        // A complete bet, so the flag stays set because of the way out and not because of the bet.
        form.SetCode(QString(14, u'3'));
        if (closeBox) {
            form.close();
        } else {
            click(&form, "RzBitBtn2");
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.Cancelled());
    }
}

TEST_F(ChipEditFormsTest, AMediaTipTakesANameAnIncompleteBetAndTheIssuesMatches)
{
    addFixture(QStringLiteral("2024001"), {QStringLiteral("曼联|切尔西"), QStringLiteral("阿森纳|利物浦")});
    TfrmMtChipEdit form;
    showForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("媒体投注编辑"));
    EXPECT_FALSE(form.RequireComplete());
    auto* names = child<QComboBox>(&form, QStringLiteral("cbxMTName"));
    ASSERT_EQ(names->count(), 9);
    EXPECT_EQ(names->itemText(0), QStringLiteral("彩民周刊"));
    EXPECT_EQ(names->itemText(8), QStringLiteral("羊城体育"));
    EXPECT_TRUE(form.AutoCount());
    EXPECT_EQ(text(&form, QStringLiteral("lblTeam1")), QStringLiteral("主队 VS 客队"));
    form.RefreshTeams(QStringLiteral("2024001"));
    EXPECT_EQ(text(&form, QStringLiteral("lblTeam2")), QStringLiteral("阿森纳 VS 利物浦"));

    names->setCurrentIndex(2);
    // Two matches have outcomes and twelve are open, which is accepted because this form does not
    // require a complete bet.
    CodeChipClicks::enterBet(frame(&form), QStringLiteral("3(31)############"));
    EXPECT_EQ(text(&form, QStringLiteral("lblInfo")), TAChipFunc::TextSummary(form.GetCode()));
    click(&form, "btnOK");
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_FALSE(form.Cancelled());
    EXPECT_EQ(form.MediaName(), QStringLiteral("足彩金手指"));
    EXPECT_EQ(form.GetCode(), QStringLiteral("3(31)############"));

    // A locked name is kept as it is.
    TfrmMtChipEdit edit;
    // Locking also switches off the automatic count, so the name and the count option are both
    // fixed.
    edit.SetMediaName(QStringLiteral("Sport"), true);
    EXPECT_FALSE(child<QComboBox>(&edit, QStringLiteral("cbxMTName"))->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&edit, QStringLiteral("chkAutoCount"))->isEnabled());
    EXPECT_EQ(edit.MediaName(), QStringLiteral("Sport"));
}

TEST_F(ChipEditFormsTest, HitOffsetsMustLieBetweenZeroAndFourteen)
{
    TfrmUserShotSet form;
    showForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("正确度批量命中范围设置"));
    EXPECT_EQ(child<QGroupBox>(&form, QStringLiteral("grpChip"))->title(), QStringLiteral("条件设置(&S)"));
    auto* lower = child<QLineEdit>(&form, QStringLiteral("edtMinVal"));
    auto* upper = child<QLineEdit>(&form, QStringLiteral("edtMaxVal"));
    EXPECT_EQ(lower->text(), QStringLiteral("2.5"));
    EXPECT_EQ(upper->text(), QStringLiteral("2.0"));
    EXPECT_EQ(lower->maxLength(), 6);

    // Only a number can be typed.
    typeInto(upper, QStringLiteral("1a4.5.x"));
    // The "a", the second dot and the "x" are refused. 14.5 is a valid number, so the range is
    // left for OK to check.
    EXPECT_EQ(upper->text(), QStringLiteral("14.5"));
    click(&form, "btnOK");
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，命中上限必须为 0～14 ！")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(upper->hasFocus());
    typeInto(lower, QStringLiteral("15"));
    click(&form, "btnOK");
    // Both edits are now out of range, 15 and still 14.5, and the one message names the lower
    // limit: it is checked first and the check stops there.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，命中下限必须为 0～14 ！")});
    EXPECT_TRUE(lower->hasFocus());

    // 14 and an empty edit are accepted and kept for the next time; the bet need not be complete.
    typeInto(lower, QString());
    typeInto(upper, QStringLiteral("14"));
    click(&form, "btnOK");
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The default "x" tells a stored empty value from a missing one.
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("FltSet"), QStringLiteral("zqd_min"), QStringLiteral("x")),
              QString());
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("FltSet"), QStringLiteral("zqd_max"), QString()),
              QStringLiteral("14"));
}

TEST_F(ChipEditFormsTest, ExecuteHandsBackTheReferenceAndBothOffsets)
{
    // The lower offset comes from the settings and is not typed below; ".5" has to read as 0.5.
    MainIni().WriteString(QStringLiteral("FltSet"), QStringLiteral("zqd_min"), QStringLiteral(".5"));
    onModal([](QWidget* w) {
        auto* form = qobject_cast<TfrmUserShotSet*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetCode(), QStringLiteral("3(31)############"));
        CodeChipClicks::clickLabel(frame(form), 3, u'0');
        typeInto(child<QLineEdit>(form, QStringLiteral("edtMaxVal")), QStringLiteral("3"));
        click(form, "btnOK");
    });
    // Passed in and out: the dialog starts with this bet, and the click on match 3 turns its first
    // "#" into 0.
    QString code = QStringLiteral("3(31)############");
    Currency lower;
    Currency upper;
    ASSERT_TRUE(TfrmUserShotSet::Execute(code, lower, upper));
    EXPECT_EQ(code, QStringLiteral("3(31)0###########"));
    EXPECT_EQ(lower, *Currency::parse(u"0.5"));
    EXPECT_EQ(upper, Currency::fromInt(3));

    onModal([](QWidget* w) {
        click(w, "RzBitBtn2");
    });
    code = QString();
    EXPECT_FALSE(TfrmUserShotSet::Execute(code, lower, upper));
    // Cancelled, the empty text stays empty and is not filled up to 14 "#".
    EXPECT_EQ(code, QString());
}

TEST_F(ChipEditFormsTest, TheColdConditionRoundTripsThroughTheDialog)
{
    TfrmCoolImmit form;
    showForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("冷号注水"));
    EXPECT_EQ(form.HelpContext(), 3094);
    auto* min = child<QComboBox>(&form, QStringLiteral("cbxMin"));
    auto* max = child<QComboBox>(&form, QStringLiteral("cbxMax"));
    ASSERT_EQ(max->count(), 13);
    EXPECT_EQ(max->itemText(12), QStringLiteral("12"));
    EXPECT_EQ(form.GetCondition(), QStringLiteral("##############:0-2"));

    // The choices of the 14 matches come first, one digit or a group in brackets for each, then a
    // colon, the minimum and the maximum.
    const QString condition = QStringLiteral("0(013)3(01)31(03)10(013)1(03)33:1-3");
    form.SetCondition(condition);
    EXPECT_EQ(min->currentText(), QStringLiteral("1"));
    EXPECT_EQ(max->currentText(), QStringLiteral("3"));
    EXPECT_EQ(form.GetCondition(), condition);

    // A colon at the 13th character changes nothing.
    form.SetCondition(QStringLiteral("333333333333:5-6"));
    EXPECT_EQ(form.GetCondition(), condition);
    // A bound that is no item leaves its list without a choice.
    form.SetCondition(QStringLiteral("33333333333333:2-13"));
    EXPECT_EQ(min->currentText(), QStringLiteral("2"));
    // The list ends at 12, so 13 finds no item and its place after the dash stays empty.
    EXPECT_EQ(max->currentIndex(), -1);
    EXPECT_EQ(form.GetCondition(), QStringLiteral("33333333333333:2-"));

    click(&form, "btnClearAll");
    EXPECT_EQ(form.GetCode(), QString(14, u'#'));
    form.LimitToBet(QStringLiteral("3") + QString(13, u'#'), false);
    click(&form, "btnSelectAll");
    // The 3 of the first match is blocked by the limit, so select-all gives it "(01)" and the
    // other matches all three outcomes.
    EXPECT_EQ(form.GetCode(), QStringLiteral("(01)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)"));
}
