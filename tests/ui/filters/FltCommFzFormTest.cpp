// The editor of the six group count kinds, opened from its pane rows.

#include "ui/filters/FltCommFzForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "RowEditorFixture.h"

using namespace formtest;

namespace {

    // Checks one window that serves several filter kinds, each with its own indicators and ranges.
    // editRow opens the window on a pane row with a given text, runs the script and returns the
    // row's text afterwards, so the tests compare text going in with text coming out. A line names
    // keep or delete, the indicator, a Y/n mask of the fourteen matches and a range. The first
    // test also filters the input bets through the row and through a written plan and expects the
    // same number from both.
    class FltCommFzFormTest : public RowEditorTest
    {
    protected:
        // Unticks every match, then ticks those given.
        static void tickOnly(QWidget* form, std::initializer_list<int> matches)
        {
            auto* frame = child<QWidget>(form, QStringLiteral("fraCheck"));
            for (int i = 1; i <= 14; ++i) {
                auto* box = child<QCheckBox>(frame, QStringLiteral("chkTeam%1").arg(i));
                if (box->isChecked()) {
                    click(frame, box->objectName());
                }
            }
            for (int i : matches) {
                click(frame, QStringLiteral("chkTeam%1").arg(i));
            }
        }
        static QStringList items(QWidget* form, const char* name)
        {
            auto* combo = child<QComboBox>(form, QString::fromLatin1(name));
            QStringList list;
            // Testing combo in the loop condition turns a missing control into an empty list, so
            // the comparison fails instead of the test crashing.
            for (int i = 0; combo && i < combo->count(); ++i) {
                list.append(combo->itemText(i));
            }
            return list;
        }
    };

} // namespace

TEST_F(FltCommFzFormTest, LinesSetThroughTheWindowFilterAsThePlanFileDoes)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
    addIssue(QStringLiteral("2024002"), QString());
    // The current issue has no draw of its own, so the last draw is that of 2024001, whose first
    // three outcomes are 3, 1 and 0.
    BetEntry().issue = QStringLiteral("2024002");

    const QString kind = QStringLiteral("分组场次过滤");
    const QString text = editRow<TfrmFltCommFz>(kind, QString(), [](TfrmFltCommFz* form) {
        EXPECT_EQ(form->HelpContext(), 315);
        EXPECT_EQ(items(form, "cbxFZType"),
                  QStringList({"胜场数", "平场数", "负场数", "胜平场数", "胜负场数", "平负场数"}));
        tickOnly(form, {1, 2, 3});
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("1"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("2"));
        click(form, QStringLiteral("btnAdd"));
        // Six lines of the full ranges, then six that exclude the last draw's values.
        click(form, QStringLiteral("btnAddAll"));
        click(form, QStringLiteral("btnDeleteLastIssueAll"));
        const QStringList lines = listLines(form);
        EXPECT_EQ(lines.size(), 13);
        EXPECT_EQ(lines.value(1), QStringLiteral("K|胜场数:YYYnnnnnnnnnnn:0~14"));
        EXPECT_EQ(lines.value(6), QStringLiteral("K|平负场数:YYYnnnnnnnnnnn:0~14"));
        // Among matches 1 to 3 the draw has one win, hence 1~1 here. Its draw and its loss
        // together give 2~2 for the last indicator, 平负场数.
        EXPECT_EQ(lines.value(7), QStringLiteral("D|胜场数:YYYnnnnnnnnnnn:1~1"));
        EXPECT_EQ(lines.value(12), QStringLiteral("D|平负场数:YYYnnnnnnnnnnn:2~2"));
        grab(form, QStringLiteral("FltCommFz"));
        // Keep the first line and the first exclusion.
        for (int row = 11; row >= 8; --row) {
            clickRow(child<QListView>(form, "lstFilter"), row);
            click(form, QStringLiteral("btnDelete"));
        }
        for (int row = 6; row >= 1; --row) {
            clickRow(child<QListView>(form, "lstFilter"), row);
            click(form, QStringLiteral("btnDelete"));
        }
        click(form, QStringLiteral("btnOK"));
    });
    // The first line allows one or two wins in the group and the second removes one. The third
    // removes two matches without a win, which in a group of three is again exactly one win.
    const QStringList lines = {QStringLiteral("K|胜场数:YYYnnnnnnnnnnn:1~2"),
                               QStringLiteral("D|胜场数:YYYnnnnnnnnnnn:1~1"),
                               QStringLiteral("D|平负场数:YYYnnnnnnnnnnn:2~2")};
    EXPECT_EQ(text, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const int kept = keptByRow(kind, text);
    EXPECT_EQ(kept, keptByWrittenPlan(kind, lines));
    // Two filters that keep everything or nothing would also agree, so the count must lie strictly
    // between those extremes.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, InputCount);
}

TEST_F(FltCommFzFormTest, EachKindOffersItsIndicatorsAndRanges)
{
    // The expected start values are the full range of each kind's first indicator. Fourteen
    // matches have 13 neighbouring pairs, so break points end at 13, and a points sum ends at 14 *
    // 3 = 42.
    const struct
    {
        const char* kind;
        int help;
        QStringList indicators;
        QString firstMin;
        QString firstMax;
    } cases[] = {
        {"号码间隔过滤", 1010, {"最大负间隔", "最大平间隔", "最大胜间隔"}, "0", "14"},
        {"胜平负场数差过滤", 315, {"胜平场数差", "胜负场数差", "平负场数差"}, "-14", "14"},
        {"断点过滤", 315, {"断点数", "奇偶断点", "大小断点"}, "0", "13"},
        {"号码和值过滤", 315, {"积分和", "邻号间距和", "号码位积和", "邻号乘积和"}, "0", "42"},
        {"连续场次过滤", 315, {"主场连负", "主场连平", "主场连胜", "连号个数"}, "0", "14"},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        const QString text = editRow<TfrmFltCommFz>(kind, QString(), [&](TfrmFltCommFz* form) {
            EXPECT_EQ(form->HelpContext(), c.help) << c.kind;
            EXPECT_EQ(items(form, "cbxFZType"), c.indicators) << c.kind;
            EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), c.firstMin) << c.kind;
            EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), c.firstMax) << c.kind;
            // Adding without touching a control writes the window's initial state: first
            // indicator, full range and all fourteen matches ticked.
            click(form, QStringLiteral("btnAdd"));
            click(form, QStringLiteral("btnOK"));
        });
        EXPECT_EQ(text,
                  QStringLiteral("K|%1:YYYYYYYYYYYYYY:%2~%3\r\n").arg(c.indicators.first(), c.firstMin, c.firstMax));
    }
}

TEST_F(FltCommFzFormTest, CancelAndBadInputChangeNothing)
{
    const QString kind = QStringLiteral("胜平负场数差过滤");
    // The E line is not among the listed lines, so row 0 is the D line. It must nevertheless come
    // back unchanged when the window closes, with OK as well as with Cancel.
    const QString before = QStringLiteral("E|0-1\r\nD|胜负场数差:YYYYYYYnnnnnnn:-3~-1\r\n");
    QString text = editRow<TfrmFltCommFz>(kind, before, [](TfrmFltCommFz* form) {
        // The line shows in the controls with its negative range.
        clickRow(child<QListView>(form, "lstFilter"), 0);
        EXPECT_EQ(child<QComboBox>(form, "cbxFZType")->currentText(), QStringLiteral("胜负场数差"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("-3"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("-1"));
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());
        click(form, QStringLiteral("btnDeleteAll"));
        click(form, QStringLiteral("btnClose"));
    });
    EXPECT_EQ(text, before);

    // Earlier messages are dropped so that the two expected below can only come from the second
    // window, one for each add button.
    prompter().clear();
    text = editRow<TfrmFltCommFz>(kind, before, [](TfrmFltCommFz* form) {
        tickOnly(form, {});
        click(form, QStringLiteral("btnAdd"));
        click(form, QStringLiteral("btnAddAll"));
        EXPECT_EQ(listLines(form).size(), 1);
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(prompter().texts(),
              QStringList({"对不起，请至少选择一场以上比赛！", "对不起，请至少选择一场以上比赛！"}));
    EXPECT_EQ(text, before);
}

TEST_F(FltCommFzFormTest, BoundButtonsStayWithinTheIndicatorsRange)
{
    const QString kind = QStringLiteral("胜平负场数差过滤");
    const QString text =
        editRow<TfrmFltCommFz>(kind, QStringLiteral("K|胜平场数差:YYYnnnnnnnnnnn:-14~14"), [](TfrmFltCommFz* form) {
            clickRow(child<QListView>(form, "lstFilter"), 0);
            // The lower bound is already at its limit, so this step must do nothing. Had it gone
            // to -15, the later increase would end at -14 and not at the expected -13.
            click(form, QStringLiteral("btnMinDec"));
            click(form, QStringLiteral("btnMaxInc"));
            click(form, QStringLiteral("btnMinInc"));
            // btnAdd is never clicked, yet the line changes: the bound buttons act on the selected
            // line itself.
            click(form, QStringLiteral("btnOK"));
        });
    EXPECT_EQ(text, QStringLiteral("K|胜平场数差:YYYnnnnnnnnnnn:-13~14\r\n"));
}
