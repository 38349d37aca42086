#include "ui/analysis/Validate26Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "CancelAt.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"

#include <gtest/gtest.h>

namespace {

    class Validate26FormTest : public ::testing::Test
    {
    protected:
        template <typename T> static T* child(QWidget* w, const QString& name)
        {
            T* c = w->findChild<T*>(name);
            EXPECT_NE(c, nullptr) << name.toStdString();
            return c;
        }
        static void click(QWidget* w, const char* name)
        {
            QTest::mouseClick(child<QPushButton>(w, QString::fromLatin1(name)), Qt::LeftButton);
        }
        static QStringList listTexts()
        {
            QStringList lines;
            CurrentResultStream()->ToStrings(lines, false);
            return lines;
        }
        // A winning bet with `neighbours` of its 28 neighbours, and a far bet.
        static void fillCentre(int neighbours)
        {
            TChipStream* list = CurrentResultStream();
            list->ClearBets();
            const QString centre = QStringLiteral("33333333333333");
            list->AddBet(centre);
            int added = 0;
            for (int k = 0; k < 14 && added < neighbours; ++k) {
                for (QChar o : {u'1', u'0'}) {
                    if (added < neighbours) {
                        QString n = centre;
                        n[k] = o;
                        list->AddBet(n);
                        ++added;
                    }
                }
            }
            list->AddBet(QStringLiteral("00000000000000"));
        }
        QString lastMessage()
        {
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps};
    };

} // namespace

TEST_F(Validate26FormTest, PagesDefaultsAndSettings)
{
    auto form = std::make_unique<TfrmValidate26>();
    form->resize(900, 620);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("28注校验选注"));
    auto* tabs = child<QTabWidget>(form.get(), QStringLiteral("pageFlt"));
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral(" 标准28注校验选注 "));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral(" 分组28注校验选注 "));
    EXPECT_FALSE(tabs->isTabVisible(2));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral(" 快速28注校验选注"));
    // The fast page when none is stored; load and save only on the grouped page.
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_FALSE(child<QPushButton>(form.get(), QStringLiteral("btnLoad"))->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(form.get(), QStringLiteral("chkCanErr"))->isEnabled());
    EXPECT_EQ(child<QSpinBox>(form.get(), QStringLiteral("edtFastMin"))->value(), 9);
    EXPECT_EQ(child<QSpinBox>(form.get(), QStringLiteral("edtFastMax"))->value(), 28);
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(child<QPushButton>(form.get(), QStringLiteral("btnLoad"))->isEnabled());
    EXPECT_EQ(child<QComboBox>(form.get(), QStringLiteral("cbxMin"))->currentText(), QStringLiteral("9"));
    EXPECT_EQ(child<QComboBox>(form.get(), QStringLiteral("cbxMax"))->currentText(), QStringLiteral("28"));
    QTest::qWait(50);
    form->grab().save(QStringLiteral("/tmp/i49-validate26-grouped.png"));
    tabs->setCurrentIndex(0);
    for (int k = 1; k <= 13; ++k) {
        EXPECT_EQ(child<QCheckBox>(form.get(), QStringLiteral("chkShot%1").arg(k))->isChecked(), k == 13) << k;
        EXPECT_EQ(child<QSpinBox>(form.get(), QStringLiteral("edtShot%1a").arg(k))->isEnabled(), k == 13) << k;
    }
    EXPECT_EQ(child<QCheckBox>(form.get(), QStringLiteral("chkShot9"))->text(),
              QStringLiteral("匹配  9 场的投注结果个数："));
    EXPECT_EQ(child<QSpinBox>(form.get(), QStringLiteral("edtShot13a"))->value(), 20);
    EXPECT_EQ(child<QSpinBox>(form.get(), QStringLiteral("edtShot13b"))->value(), 28);
    QTest::qWait(50);
    form->grab().save(QStringLiteral("/tmp/i49-validate26-standard.png"));

    // Choices are kept under the class name.
    QTest::mouseClick(child<QCheckBox>(form.get(), QStringLiteral("chkShot11")), Qt::LeftButton);
    EXPECT_TRUE(child<QSpinBox>(form.get(), QStringLiteral("edtShot11a"))->isEnabled());
    child<QSpinBox>(form.get(), QStringLiteral("edtShot11b"))->setValue(77);
    form->close();
    EXPECT_EQ(MainIni().ReadInteger(QStringLiteral("TfrmValidate26"), QStringLiteral("pageFlt"), -1), 0);
    EXPECT_TRUE(MainIni().ReadBool(QStringLiteral("TfrmValidate26"), QStringLiteral("chkShot11"), false));
    TfrmValidate26 again;
    again.show();
    EXPECT_EQ(child<QTabWidget>(&again, QStringLiteral("pageFlt"))->currentIndex(), 0);
    EXPECT_TRUE(child<QCheckBox>(&again, QStringLiteral("chkShot11"))->isChecked());
    EXPECT_EQ(child<QSpinBox>(&again, QStringLiteral("edtShot11b"))->value(), 77);

    // Nine matches: 18 in the captions, only k < 9 can be checked.
    BetEntry().selCount = 9;
    TfrmValidate26 nine;
    EXPECT_EQ(nine.windowTitle(), QStringLiteral("18注校验选注"));
    EXPECT_TRUE(child<QCheckBox>(&nine, QStringLiteral("chkShot8"))->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&nine, QStringLiteral("chkShot9"))->isEnabled());
}

TEST_F(Validate26FormTest, TheChecksRewriteTheListAndCancelLeavesIt)
{
    TfrmValidate26 form;
    int refreshed = 0;
    form.SetOnResultChanged([&] {
        ++refreshed;
    });
    form.show();
    auto* tabs = child<QTabWidget>(&form, QStringLiteral("pageFlt"));

    // Standard, k = 13 with 20..28: the bet with 19 neighbours and every neighbour go.
    fillCentre(19);
    tabs->setCurrentIndex(0);
    click(&form, "btnOK");
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("处理后总投注数为：0注"));
    EXPECT_EQ(refreshed, 1);
    // With 20 it stays, alone.
    fillCentre(20);
    click(&form, "btnOK");
    EXPECT_EQ(listTexts(), QStringList{QStringLiteral("33333333333333")});

    // The fast page: 20..28 direct neighbours.
    fillCentre(20);
    tabs->setCurrentIndex(3);
    click(&form, "btnOK");
    EXPECT_EQ(listTexts(), QStringList{QStringLiteral("33333333333333")});

    // No condition on the grouped page, none checked on the standard page: nothing happens.
    fillCentre(20);
    tabs->setCurrentIndex(1);
    click(&form, "btnOK");
    EXPECT_EQ(lastMessage(), QStringLiteral("校验条件为空，请先设置校验条件！"));
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 22);
    // A group line of matches 1 to 9 with 0..5: the centre and the two bets that differ from it
    // outside the group have 18 neighbours there and go; the others have 4, the far bet none.
    form.ConditionToControls(QStringLiteral("YYYYYYYYYnnnnn:0~5"));
    EXPECT_EQ(form.ControlsToCondition(), QStringLiteral("YYYYYYYYYnnnnn:0~5"));
    form.SetConditionText(QStringLiteral("YYYYYYYYYnnnnn:0~5"));
    click(&form, "btnOK");
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 19);
    EXPECT_FALSE(listTexts().contains(QStringLiteral("33333333333333")));

    tabs->setCurrentIndex(0);
    child<QCheckBox>(&form, QStringLiteral("chkShot13"))->setChecked(false);
    fillCentre(20);
    click(&form, "btnOK");
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 22);
    child<QCheckBox>(&form, QStringLiteral("chkShot13"))->setChecked(true);

    // Cancel during the run leaves the list as it was.
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(1);
    });
    for (int page : {0, 3}) {
        fillCentre(19);
        const QStringList before = listTexts();
        tabs->setCurrentIndex(page);
        click(&form, "btnOK");
        EXPECT_EQ(listTexts(), before) << page;
    }
}

TEST_F(Validate26FormTest, TheStatisticsPageIsWrittenAndShown)
{
    TfrmValidate26 form;
    form.resize(900, 620);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    fillCentre(20);
    click(&form, "btnStat26");
    const QString shown = child<QTextBrowser>(&form, QStringLiteral("web26"))->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("错一场注数")));
    EXPECT_TRUE(shown.contains(QStringLiteral("符合条件注")));
    const QString page = Gbk::decode(readFile(AppContext::current().workFile(QStringLiteral("~temp.htm"))));
    EXPECT_TRUE(page.contains(QStringLiteral("charset=gb2312")));
    // 20 bets with 1 or 2 neighbours, the centre with 20, the far bet with none.
    EXPECT_TRUE(page.contains(QStringLiteral("<b>20</b></td><td align=\"center\"><font color=\"#FF0000\">1</font>")));
    QTest::qWait(50);
    form.grab().save(QStringLiteral("/tmp/i49-validate26-fast.png"));
    // A full 1366x768 screen: the page takes the room.
    form.resize(1366, 768);
    QTest::qWait(50);
    form.grab().save(QStringLiteral("/tmp/i49-validate26-1366.png"));
}
