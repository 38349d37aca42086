/*
 * Works the window that turns 14-match bets into bets over fewer matches, finding its widgets by
 * object name. A test sets the target count in the shared BetEntry(), imports a file through the
 * open button, chooses allowed matches and bankers, converts, and reads the lists and the
 * messages. Answers to file questions are scripted in the TestContext and have to be queued before
 * the click that asks for them.
 */
#include "ui/analysis/Result14To9Form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "CancelAt.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "ui/common/LotCodeCheckFrame.h"

#include <gtest/gtest.h>

namespace {

    class Result14To9FormTest : public ::testing::Test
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
        static QString cell(QWidget* w, const char* view, int row)
        {
            const QAbstractItemModel* m = child<QTreeView>(w, QString::fromLatin1(view))->model();
            return m->index(row, 2).data().toString();
        }
        static int rows(QWidget* w, const char* view)
        {
            return child<QTreeView>(w, QString::fromLatin1(view))->model()->rowCount();
        }
        // Imports the lines through the open button.
        void import(QWidget* w, const QString& text)
        {
            // The file is written as GBK before the click, and the answer is queued first because
            // the question comes up while the click is handled.
            const QString file = t.path(QStringLiteral("in14.txt"));
            writeFile(file, Gbk::encode(text));
            t.prompter().answerFiles({file});
            click(w, "btnOpen");
        }
        QString lastMessage()
        {
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }

        // GoogleTest makes a new fixture for each test, so this context is built anew; it outlives
        // the forms, which are locals of the test bodies.
        TestContext t{AddEngineStartupSteps, AddDataStartupSteps};
    };

} // namespace

// Every input bet is converted in the file's order, compounds among the singles as the file has
// them: a compound on the first line gives its bets before those of the single bet on the second.
TEST_F(Result14To9FormTest, AMixedFileIsConvertedInItsOrder)
{
    BetEntry().selCount = 13;
    TfrmResult14To9 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    import(&form, QStringLiteral("3(13)031031031031\r\n11111111111111\r\n(03)0000000000000\r\n33333333333333\r\n"));
    ASSERT_EQ(rows(&form, "lvwResult14"), 4);
    const QStringList input{QStringLiteral("3(13)031031031031"),
                            QStringLiteral("11111111111111"),
                            QStringLiteral("(03)0000000000000"),
                            QStringLiteral("33333333333333")};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(cell(&form, "lvwResult14", r), input[r]) << r;
    }
    // 14 sets of 13 matches, the first without match 1, the last without match 14.
    click(&form, "btnConvert");
    ASSERT_EQ(rows(&form, "lvwResult9"), 56);
    // A row is 14 x input index + index of the left-out match: row 13 is the first bet without
    // match 14, and row 42 = 3 x 14 starts the fourth bet. A group such as (13) counts as one
    // match.
    const struct
    {
        int row;
        const char* bet;
    } cases[] = {
        {0, "#(13)031031031031"},
        {13, "3(13)03103103103#"},
        {14, "#1111111111111"},
        {27, "1111111111111#"},
        {28, "#0000000000000"},
        {42, "#3333333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cell(&form, "lvwResult9", c.row), QString::fromLatin1(c.bet)) << c.row;
    }
}

TEST_F(Result14To9FormTest, ConvertsWithBankersDedupesAndSaves)
{
    BetEntry().selCount = 9;
    TfrmResult14To9 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("14场投注结果转换"));
    EXPECT_TRUE(child<QTreeView>(&form, QStringLiteral("lvwResult14"))->isColumnHidden(0));

    import(&form, QStringLiteral("31031031031031\r\n33333333333333\r\n短行\r\n11111111111111\r\n"));
    // Reading ends at the line that is not a bet, so the valid line of 1s after it is not taken
    // either: two rows, not three.
    ASSERT_EQ(rows(&form, "lvwResult14"), 2);
    EXPECT_EQ(cell(&form, "lvwResult14", 1), QStringLiteral("33333333333333"));

    // All 14 allowed: 2002 bets each, the first over matches 6 to 14.
    click(&form, "btnConvert");
    ASSERT_EQ(rows(&form, "lvwResult9"), 4004);
    EXPECT_EQ(cell(&form, "lvwResult9", 0), QStringLiteral("#####031031031"));
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("frmResult14To9"), QStringLiteral("BitStr"), QString()),
              QStringLiteral("YYYYYYYYYYYYYY"));

    // Ten allowed with three bankers: 7 each, each with the bankers; a banker box follows its match.
    auto* frame = child<TfraLotCodeCheck>(&form, QStringLiteral("fraCheck"));
    // The mask comes first, because a banker box is enabled just while its match is allowed. Box
    // 12 is disabled here and the loop passes over it.
    frame->SetSelMask(QStringLiteral("YYYYYYYYYYnnnn"));
    for (int k : {1, 3, 5, 12}) {
        auto* box = child<QCheckBox>(&form, QStringLiteral("chkTeamDan%1").arg(k));
        if (box->isEnabled()) {
            QTest::mouseClick(box, Qt::LeftButton);
        }
    }
    EXPECT_FALSE(child<QCheckBox>(&form, QStringLiteral("chkTeamDan12"))->isEnabled());
    EXPECT_EQ(form.GetDanMask(), QStringLiteral("YnYnYnnnnnnnnn"));
    click(&form, "btnConvert");
    // With three matches fixed, six more come from the other seven allowed ones: C(7,6) = 7 for an
    // input bet, 14 for two.
    ASSERT_EQ(rows(&form, "lvwResult9"), 14);
    for (int r = 0; r < 14; ++r) {
        const QString bet = cell(&form, "lvwResult9", r);
        // Both inputs are singles, so a character index is a match index: 0, 2 and 4 are matches
        // 1, 3 and 5. Nine kept matches leave 14 - 9 = 5 places as '#'.
        EXPECT_TRUE(bet[0] != u'#' && bet[2] != u'#' && bet[4] != u'#' && bet.count(u'#') == 5) << r;
    }
    // Unticking a match drops its banker.
    QTest::mouseClick(frame->TeamBox(3), Qt::LeftButton);
    EXPECT_EQ(form.GetDanMask(), QStringLiteral("YnnnYnnnnnnnnn"));
    // Ticking the match again does not restore its banker, so that box is clicked too. The 7 rows
    // below depend on it: two bankers would give C(8,7) = 8.
    QTest::mouseClick(frame->TeamBox(3), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>(&form, QStringLiteral("chkTeamDan3")), Qt::LeftButton);

    // The same input twice with the dedupe: each bet once.
    import(&form, QStringLiteral("31031031031031\r\n31031031031031\r\n"));
    child<QCheckBox>(&form, QStringLiteral("chkAutoDeleteRepeat"))->setChecked(true);
    click(&form, "btnConvert");
    // Without the dedupe there would be 14. The count also shows that an import replaces the
    // earlier input, since the line of 3s would have added seven other bets.
    EXPECT_EQ(rows(&form, "lvwResult9"), 7);
    EXPECT_TRUE(MainIni().ReadBool(QStringLiteral("frmResult14To9"), QStringLiteral("AutoDel"), false));
    QTest::qWait(50);
    form.grab().save(QStringLiteral("/tmp/i49-result14to9.png"));
    form.resize(1366, 768);
    QTest::qWait(50);
    form.grab().save(QStringLiteral("/tmp/i49-result14to9-1366.png"));

    const QString saved = t.path(QStringLiteral("out9.txt"));
    t.prompter().answerFiles({saved});
    click(&form, "btnSave9");
    // Empty parts are skipped so that a line break at the end of the file does not count as an
    // eighth line.
    const QStringList lines = Gbk::decode(readFile(saved)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], cell(&form, "lvwResult9", 0));
}

TEST_F(Result14To9FormTest, ParameterErrorsAndCancelKeepNothingHalfDone)
{
    BetEntry().selCount = 9;
    TfrmResult14To9 form;
    form.show();
    click(&form, "btnConvert");
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，转换参数设置错误，请检查：\r\n\r\n◎ 14场投注结果不能为空\r\n"));

    import(&form, QStringLiteral("31031031031031\r\n"));
    // Eight allowed matches cannot supply the nine asked for, so the conversion stops before it
    // makes a bet.
    child<TfraLotCodeCheck>(&form, QStringLiteral("fraCheck"))->SetSelMask(QStringLiteral("YYYYYYYYnnnnnn"));
    click(&form, "btnConvert");
    EXPECT_EQ(lastMessage(),
              QStringLiteral("对不起，转换参数设置错误，请检查：\r\n\r\n◎ 所选择的投注场次不能少于 9 场\r\n"));
    EXPECT_EQ(rows(&form, "lvwResult9"), 0);
    // Settings are written only by a conversion that passed its checks.
    EXPECT_TRUE(MainIni().ReadString(QStringLiteral("frmResult14To9"), QStringLiteral("BitStr"), QString()).isEmpty());

    BetEntry().selCount = 0;
    child<TfraLotCodeCheck>(&form, QStringLiteral("fraCheck"))->SetSelMask(QStringLiteral("YYYYYYYYYYYYYY"));
    click(&form, "btnConvert");
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("转换后的场次数不能为 0")));

    BetEntry().selCount = 9;
    // Uncancelled, these lines would give 300 x 2002 = 600600 bets, even though they are all the
    // same.
    QString many;
    for (int i = 0; i < 300; ++i) {
        many += QStringLiteral("31031031031031\r\n");
    }
    import(&form, many);
    // Set after the import, just before the conversion it is meant for. A cancelled run has to
    // leave the list empty, without the bets made so far.
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(64);
    });
    click(&form, "btnConvert");
    EXPECT_EQ(rows(&form, "lvwResult9"), 0);
}
