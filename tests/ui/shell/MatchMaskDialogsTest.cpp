/*
 * Checks two dialogs that pick matches with check boxes and return the choice as a 14-character
 * mask of Y and n. Each test shows its dialog without running it modally, clicks the controls,
 * compares GetMask() along the way and ends with a button to see the dialog's result. The first
 * dialog depends on the mask of the shared bet entry, so that mask is set before the dialog is
 * built.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "BetEntryFixture.h"
#include "engine/base/AppContext.h"
#include "ui/common/FieldSelectForm.h"
#include "ui/common/FsKeepSetForm.h"
#include "ui/common/LotCodeCheckFrame.h"

namespace {

    class MatchMaskDialogsTest : public BetEntryTest
    {
    protected:
        // A check box is clicked on its mark, since its layout may make it wider than its text.
        static void click(QWidget* w, const char* name)
        {
            QWidget* c = child<QWidget>(w, QString::fromLatin1(name));
            // For anything but a check box the null QPoint makes QTest click the centre of the
            // widget.
            QTest::mouseClick(
                c, Qt::LeftButton, {}, qobject_cast<QCheckBox*>(c) ? QPoint(6, c->height() / 2) : QPoint());
        }
    };

} // namespace

TEST_F(MatchMaskDialogsTest, BankersCanOnlyBeMatchesOfTheBetEntry)
{
    BetEntry().selMask = QStringLiteral("YYYYYnnnnnYYYY");
    TfrmFsKeepSet form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("复式胆注选择"));
    EXPECT_EQ(text(&form, QStringLiteral("lblHead")), QStringLiteral("[胆注选择]"));
    EXPECT_FALSE(child<QCheckBox>(&form, QStringLiteral("chkTeam6"))->isEnabled());
    EXPECT_EQ(form.GetMask(), QStringLiteral("YYYYYnnnnnYYYY"));

    // Matches 6 and 7 are asked for but are not in the bet entry, so they come back as n. Matches
    // 11 to 14 are in it but not asked for, so they are n as well.
    form.SetMask(QStringLiteral("YnYYYYYnnnnnnn"));
    EXPECT_EQ(form.GetMask(), QStringLiteral("YnYYYnnnnnnnnn"));
    QTest::mouseClick(child<QCheckBox>(&form, QStringLiteral("chkTeam2")), Qt::LeftButton);
    EXPECT_EQ(form.GetMask(), QStringLiteral("YYYYYnnnnnnnnn"));
    click(&form, "btnOK");
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(MatchMaskDialogsTest, TheExportsMatchesComeFromTheBoxesOrTheNineMatchButtons)
{
    TfrmFieldSelect form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("场次选择"));
    EXPECT_TRUE(form.AutoFill());
    EXPECT_EQ(form.GetMask(), QStringLiteral("YYYYYYYYYYYYYY"));
    click(&form, "btnFirst9");
    EXPECT_EQ(form.GetMask(), QStringLiteral("YYYYYYYYYnnnnn"));
    // The draw is random, so one good result proves little. Each round also starts from the nine
    // boxes checked before it, so a draw that added to them instead of replacing them would soon
    // show more than nine Y.
    for (int k = 0; k < 200; ++k) {
        click(&form, "btnRand9");
        const QString mask = form.GetMask();
        ASSERT_EQ(mask.count(u'Y'), 9) << mask.toStdString();
        ASSERT_EQ(mask.count(u'n'), 5) << mask.toStdString();
    }
    click(&form, "chkAutoFill");
    EXPECT_FALSE(form.AutoFill());
    click(&form, "btnCancel");
    EXPECT_EQ(form.result(), QDialog::Rejected);
}
