// "相同指标过滤" through its window.

#include "ui/filters/FltSameItemForm.h"

#include <QFileInfo>
#include <QListView>
#include <QListWidget>
#include <QRadioButton>

#include "KindEditorFixture.h"

using namespace formtest;

namespace {

    // Sets lines that tie a reference bet to one or more indicators, with "D" for delete and "K"
    // for keep, and checks which bets such a line removes. The tests fill the bet field, tick
    // indicators, pick the action and add; the window steps are registered before RunEdit and run
    // while it shows the window. Ticks stay set between adds, so a test clears them before it
    // builds a different line. OK passes the list on to the filter, while Close leaves the old
    // settings.
    class FltSameItemFormTest : public KindEditorTest
    {
    protected:
        // Adds ticks and leaves earlier ones alone. A name that is not found exactly once fails
        // the test, but the ASSERT returns only from this helper and the caller goes on.
        static void tick(QWidget* form, const QStringList& names)
        {
            auto* items = child<QListWidget>(form, "lstItem");
            for (const QString& name : names) {
                const QList<QListWidgetItem*> found = items->findItems(name, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << name.toStdString();
                found[0]->setCheckState(Qt::Checked);
            }
        }
    };

} // namespace

TEST_F(FltSameItemFormTest, ALineSetInTheWindowRemovesTheBetsLikeTheReference)
{
    TFilter* filter = rowFilter(21);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltSameItem>([](TfrmFltSameItem* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("相同指标过滤"));
        EXPECT_EQ(form->HelpContext(), 475);
        auto* items = child<QListWidget>(form, "lstItem");
        ASSERT_EQ(items->count(), 23);
        EXPECT_EQ(items->item(22)->text(), QStringLiteral("平负场数差"));
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());
        auto* list = child<QListView>(form, "lstFilter");

        // Neither a bet that is not single nor a line without an indicator is taken.
        typeInto(child<QLineEdit>(form, "edtChip"), QStringLiteral("3103103103103*"));
        click(form, "btnAdd");
        typeInto(child<QLineEdit>(form, "edtChip"), QStringLiteral("31031031031031"));
        click(form, "btnAdd");
        EXPECT_TRUE(rows(list).isEmpty());

        click(form, "btnSelectAll");
        // Undoes the select-all above; if any tick survived, the line checked below would name
        // more than two indicators.
        click(form, "btnClearAll");
        tick(form, {QStringLiteral("积分和"), QStringLiteral("胜场数")});
        click(form, "btnAdd");
        // The names come in the order of the list, not of ticking: 积分和 was ticked first but stands
        // second.
        EXPECT_EQ(rows(list), QStringList{"D|31031031031031:胜场数,积分和"});
        // A second line, then the first back in the controls.
        click(form, "btnClearAll");
        tick(form, {QStringLiteral("平场数")});
        click(form, "rdbKeep");
        click(form, "btnAdd");
        // The controls now hold 平场数 and the keep action, so the checks below show that the click
        // restores both ticks and the action of the first line.
        clickRow(list, 0);
        EXPECT_EQ(child<QLineEdit>(form, "edtChip")->text(), QStringLiteral("31031031031031"));
        EXPECT_EQ(items->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(items->item(6)->checkState(), Qt::Checked);
        EXPECT_EQ(items->item(1)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());
        grab(form, QStringLiteral("相同指标过滤"));
        clickRow(list, 1);
        click(form, "btnDelete");
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(TFilterPane::EditText(*filter), QStringLiteral("D|31031031031031:胜场数,积分和\r\n"));
    EXPECT_EQ(messages(),
              QStringList({"请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031",
                           "对不起，请至少选择一个过滤项目！"}));

    // The reference has five wins and five draws (积分和 20): such bets go.
    TBinChipF compound{};
    TAChipFunc::TextToMasks(DefaultBets, compound);
    TArrBinChipF singles;
    TChipStream::ExpandToArray(compound, singles, 0);
    int expected = 0;
    for (const TBinChipF& line : singles) {
        const QString bet = TAChipFunc::MasksToCompact(line);
        // A bet goes only if it equals the reference in both indicators. With five wins, 积分和 is 5
        // x 3 plus the draws, so 20 means exactly five draws; counting 3s and 1s therefore covers
        // both.
        expected += bet.count(u'3') == 5 && bet.count(u'1') == 5 ? 0 : 1;
    }
    EXPECT_EQ(kept(filter->Name, filter->Settings), expected);
}

TEST_F(FltSameItemFormTest, AllItemsTwiceAddEachLineOnceAndBetFilesAddTheirSingles)
{
    const QString file = m_test.path(QStringLiteral("user/bets.txt"));
    writeFile(file, "31031031031031\r\n3(31)031031031031\r\n33333333333333\r\n");
    m_test.prompter().answerFiles({file});
    TFilter* filter = rowFilter(21, QStringLiteral("K|33333333333333:平场数"));
    whenModal<TfrmFltSameItem>([](TfrmFltSameItem* form) {
        auto* list = child<QListView>(form, "lstFilter");
        click(form, "rdbKeep");
        typeInto(child<QLineEdit>(form, "edtChip"), QStringLiteral("33333333333333"));
        click(form, "btnAddAllItem");
        click(form, "btnAddAllItem");
        // One line for each of the 23 indicators, of which 平场数 was there from the start: the first
        // click adds 22 and the second none.
        ASSERT_EQ(list->model()->rowCount(), 23);
        EXPECT_EQ(rows(list)[0], QStringLiteral("K|33333333333333:平场数"));
        EXPECT_EQ(rows(list)[1], QStringLiteral("K|33333333333333:胜场数"));
        EXPECT_EQ(rows(list).removeDuplicates(), 0);

        click(form, "btnDeleteAll");
        click(form, "rdbDelete");
        tick(form, {QStringLiteral("断点数")});
        click(form, "btnAddSomeChip");
        // The file has three bets, but the second leaves two outcomes open for one match and is
        // dropped, so two lines result.
        EXPECT_EQ(rows(list), QStringList({"D|31031031031031:断点数", "D|33333333333333:断点数"}));
        // The last line added becomes the current one.
        EXPECT_EQ(list->currentIndex().row(), 1);
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("K|33333333333333:平场数"));
    // The file was read without a work file of a fixed name.
    EXPECT_FALSE(QFileInfo::exists(m_test.ctx().workFile(QStringLiteral("~TempTZ.tmp"))));
    // Only btnAddSomeChip asks for a file, and it asks once.
    ASSERT_EQ(m_test.prompter().fileRequests.size(), 1);
    EXPECT_TRUE(m_test.prompter().fileRequests[0].filter.contains(QStringLiteral("超级媒体文件(*.zsm)|*.zsm")));
    EXPECT_EQ(
        messages(),
        QStringList{
            "注意：批量单注只支持合法单式投注结果的导入！\r\n文件中包含的非法单式及复式投注结果已经被自动滤除。"});
}
