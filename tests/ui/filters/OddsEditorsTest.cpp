// The editors of "胜负赔率过滤", "sp过滤", "分组赔率过滤" and "分组sp过滤" opened from their filters.

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "TestEditors.h"
#include "engine/base/BetEntryState.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/filter/Filter.h"
#include "engine/filter/FilterParts.h"
#include "filters/FilterBets.h"
#include "filters/kinds/EuroBetFilter.h"
#include "filters/kinds/OddFzFilter.h"
#include "filters/shared/FilterFactory.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/FltEuroBetForm.h"
#include "ui/filters/FltOddFzForm.h"
#include "ui/filters/FltOddsSpFzForm.h"
#include "ui/filters/FltSpBetForm.h"
#include "ui/shell/BetEntryFixture.h"

using namespace formtest;

namespace {

    using formtest::FakeAssistant;

    // 14 matches at 2.50 / 3.20 / 2.80: a bet of home wins only sums to exactly 35.
    QString evenOdds()
    {
        // One match takes 15 characters of this text, three odds of four characters each with its
        // '#'. A test that calls mid(30) therefore drops exactly the first two matches and can put
        // its own odds in front.
        return QStringLiteral("2.50#3.20#2.80#").repeated(14);
    }

    // Builds one entry of BetEntry().matchList. Both spf and rsp are passed as raw JSON so that a
    // test can hand in strings, short arrays or odd number forms.
    QJsonObject spMatch(int k, const QJsonValue& spf, const QJsonValue& rsp = QJsonValue(), bool rq = false)
    {
        QJsonObject sp{{QStringLiteral("spf"), spf}};
        // Without a value the rsp key is left out entirely instead of being stored as null.
        if (!rsp.isUndefined() && !rsp.isNull()) {
            sp.insert(QStringLiteral("rsp"), rsp);
        }
        // The number is padded to two digits, so k = 1 gives the id 2024001001 and ids keep the
        // same length up to match 14.
        return QJsonObject{{QStringLiteral("matchid"), QStringLiteral("20240010%1").arg(k, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("hometeam"), QStringLiteral("主%1").arg(k)},
                           {QStringLiteral("awayteam"), QStringLiteral("客%1").arg(k)},
                           {QStringLiteral("rq"), rq},
                           {QStringLiteral("sp"), sp}};
    }

    // Opens the editors through TFilter::RunEdit, the way a filter does, with the prompter of
    // m_test answering every question. Steps handed to whenModal must be registered before
    // RunEdit, because that call returns only when the window has closed.
    class OddsEditorsTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            BetEntryTest::SetUp();
            // Each test gets its own factory, so a filter found by kind carries no Settings from
            // an earlier test.
            FilterParts().setFilterFactory(std::make_unique<TFilterFactory>());
            // RunEdit reaches its window through the host installed here, so this has to come
            // before the first RunEdit.
            TFilterEditors::install(m_test.ctx(), &m_mainWindow);
        }

        TFilter* filter(const QString& kind)
        {
            // The factory keeps the filter, so callers must not delete the pointer. The check is
            // EXPECT because a fatal gtest assertion cannot be used in a function that returns a
            // value.
            TFilter* f = FilterFactory().FindOrCreate(kind);
            EXPECT_NE(f, nullptr);
            return f;
        }

        // A one-line odds file in the default bet folder, chosen by the next open dialog.
        QString oddsFile(const QString& odds)
        {
            // The answer is queued for the next dialog, so call this before clicking btnLoadFile.
            const QString file = m_test.path(QStringLiteral("user/odds.pl"));
            writeFile(file, odds.toLatin1());
            m_test.prompter().answerFiles({file});
            return file;
        }

        // Reads the grid back in the form that Settings uses, each value followed by '#', so both
        // can be compared as text. Row 0 and column 0 are skipped; matches sit in rows 1 to 14 and
        // their three odds in columns 1 to 3.
        static QString gridOdds(QWidget* w)
        {
            auto* g = child<QTableWidget>(w, QStringLiteral("sgPL"));
            QString text;
            for (int r = 1; r <= 14; ++r) {
                for (int c = 1; c <= 3; ++c) {
                    text += g->item(r, c)->text() + u'#';
                }
            }
            return text;
        }

        static void tick(QWidget* w, const QString& name)
        {
            // A check box reacts only over its indicator and label, and the centre of a wide box
            // can lie past both. The click goes 6 pixels in from the left edge. It toggles the
            // box, so the result depends on its state before.
            auto* box = child<QCheckBox>(w, name);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }

        // Brings the fourteen match boxes to the mask, where Y means ticked and another letter
        // means not. The mask needs at least 14 characters. Boxes that are disabled keep their
        // state, and boxes already right are not clicked, since a click would flip them.
        static void setMask(QWidget* w, const QString& mask)
        {
            for (int k = 1; k <= 14; ++k) {
                auto* box = child<QCheckBox>(w, QStringLiteral("chkTeam%1").arg(k));
                if (box->isEnabled() && box->isChecked() != (mask[k - 1] == u'Y')) {
                    tick(w, box->objectName());
                }
            }
        }

        static void shoot(QWidget* w, const QString& name)
        {
            // Pictures are written only when this variable names a folder; in a normal run the
            // call does nothing.
            const QString folder = qEnvironmentVariable("LANTU_SHOTS");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
            }
        }

        // Returns the texts shown since the last call and forgets them, so each check sees just
        // the messages of the step before it.
        QStringList messages()
        {
            QStringList texts = m_test.prompter().texts();
            m_test.prompter().clear();
            return texts;
        }

        QWidget m_mainWindow;
    };

} // namespace

TEST_F(OddsEditorsTest, AnOddsPlanSetInTheWindowFiltersAsTheSamePlanFromAFile)
{
    TFilter* f = filter(QStringLiteral("胜负赔率过滤"));
    // The steps run inside RunEdit below, in one window from the first refusal to the accepted
    // plan.
    whenModal<TfrmFltEuroBet>([this](TfrmFltEuroBet* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("胜负赔率过滤"));
        EXPECT_EQ(form->HelpContext(), 333);
        EXPECT_EQ(child<QSpinBox>(form, QStringLiteral("edtCanErr2"))->maximum(), 4);
        // Every part starts off, its controls disabled.
        EXPECT_FALSE(child<QLineEdit>(form, QStringLiteral("edtMinVal"))->isEnabled());
        EXPECT_FALSE(child<QWidget>(form, QStringLiteral("grpShot1"))->isEnabled());

        // With an empty grid, OK is refused and the window stays open for the next steps.
        click(form, QStringLiteral("btnOK"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，请输入完整的胜负赔率数据！")});
        oddsFile(evenOdds());
        click(form, QStringLiteral("btnLoadFile"));
        EXPECT_EQ(gridOdds(form), evenOdds());
        // At 2.50 / 3.20 / 2.80 the lowest odds belong to 3 and the highest to 1, so the first
        // choice is 3 in every match and the third choice is 1.
        EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtChip1st"))->text(), QStringLiteral("3").repeated(14));
        EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtChip3rd"))->text(), QStringLiteral("1").repeated(14));
        // The odds are complete now, but no part is ticked, so OK is refused for a different
        // reason.
        click(form, QStringLiteral("btnOK"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，请至少选择一个过滤条件！")});

        tick(form, QStringLiteral("chkBetSum"));
        EXPECT_TRUE(child<QLineEdit>(form, QStringLiteral("edtMinVal"))->isEnabled());
        // An empty upper limit makes the sum range invalid. The lower limit is never typed in this
        // test; the 25.0 in the saved plan is the value the window starts with.
        child<QLineEdit>(form, QStringLiteral("edtMaxVal"))->clear();
        click(form, QStringLiteral("btnOK"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，请正确设置赔率和范围！")});
        // The trailing x must not reach the plan, which is saved with 35.0.
        typeInto(child<QLineEdit>(form, QStringLiteral("edtMaxVal")), QStringLiteral("35.0x"));
        tick(form, QStringLiteral("chkBet1"));
        // The number in a box name is a count of hits from 0 to 14 and also the zero-based place
        // in the PL1 mask, so 8, 9, 10 and 14 give nnnnnnnnYYYnnnY.
        for (int k : {8, 9, 10, 14}) {
            tick(form, QStringLiteral("chkShot1_%1").arg(k));
        }
        shoot(form, QStringLiteral("FltEuroBet"));
        click(form, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(f->RunEdit());
    // Only the ticked parts are written after the odds, so there is no entry for PL2.
    const QString written = evenOdds() + QStringLiteral(",PLH:25.0~35.0,PL1:nnnnnnnnYYYnnnY");
    EXPECT_EQ(f->Settings, written);

    // The same text as a plan file holds it, prepared on its own.
    TEuroBetFilter fromFile;
    // This filter never sees the window, so equal results show that the text alone carries the
    // whole plan.
    fromFile.Settings = written;
    ASSERT_TRUE(fromFile.ParseAndPrepare());
    ASSERT_TRUE(f->ParseAndPrepare());
    for (const TBetView& b : FilterBets::randomBets(45, 500, 1000)) {
        // Error counts are compared, not just pass or fail, and the bet is printed when they
        // differ.
        EXPECT_EQ(f->Test(b).Errors, fromFile.Test(b).Errors) << FilterBets::text(b).toStdString();
    }
    // The sum of exactly 35 stays inside 25.0~35.0; one draw more leaves it, and 13 favourites too.
    EXPECT_EQ(f->Test(FilterBets::bet(QStringLiteral("33333333333333"))).Errors, 0);
    // Thirteen wins and a draw sum to 13 × 2.50 + 3.20 = 35.70, above 35.0, and place 13 of the
    // PL1 mask is n. Each part adds one error.
    EXPECT_EQ(f->Test(FilterBets::bet(QStringLiteral("13333333333333"))).Errors, 2);

    // Opened again, the window shows the plan.
    whenModal<TfrmFltEuroBet>([](TfrmFltEuroBet* form) {
        EXPECT_TRUE(child<QCheckBox>(form, QStringLiteral("chkBetSum"))->isChecked());
        EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtMaxVal"))->text(), QStringLiteral("35.0"));
        EXPECT_TRUE(child<QCheckBox>(form, QStringLiteral("chkShot1_14"))->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, QStringLiteral("chkShot1_7"))->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, QStringLiteral("chkBet2"))->isChecked());
        // Closing without OK makes RunEdit return false and must leave Settings as they were.
        click(form, QStringLiteral("btnClose"));
    });
    EXPECT_FALSE(f->RunEdit());
    EXPECT_EQ(f->Settings, written);
}

TEST_F(OddsEditorsTest, TheSpWindowTakesTheMatchListsSpValuesAsNumbersOnly)
{
    // The list mixes numbers, numeric strings, an exponent form and a short spf, and must be set
    // before btnLoadDB is clicked. Match 4 has a full rsp, yet its row is expected to be 0.00:
    // this window does not fall back on handicap values.
    BetEntry().matchList = QJsonArray{spMatch(1, QJsonArray{1.5, 3.6, 6}),
                                      spMatch(2, QJsonArray{QStringLiteral("2.05"), QStringLiteral("3.1"), 3}),
                                      spMatch(3, QJsonArray{QStringLiteral("1e3"), 2, 3}),
                                      spMatch(4, QJsonArray{1.8, 3.3}, QJsonArray{2.1, 3.2, 2.9}, true)};
    TFilter* f = filter(QStringLiteral("sp过滤"));
    whenModal<TfmFltspBet>([this](TfmFltspBet* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("sp过滤"));
        click(form, QStringLiteral("btnLoadDB"));
        // A value that is not a plain number and a match without three values give 0.00; so do
        // the rows past the list.
        EXPECT_EQ(gridOdds(form),
                  QStringLiteral("1.50#3.60#6.00#2.05#3.10#3.00#") + QStringLiteral("0.00#0.00#0.00#").repeated(12));
        // Ticking the box for 2 hits sets the third letter of the PL2 mask, as the letters count
        // from 0.
        tick(form, QStringLiteral("chkBet2"));
        tick(form, QStringLiteral("chkShot2_2"));
        // Rows of 0.00 count as filled in, so OK is accepted without a message.
        click(form, QStringLiteral("btnOK"));
        EXPECT_TRUE(messages().isEmpty());
    });
    ASSERT_TRUE(f->RunEdit());
    EXPECT_EQ(f->Settings,
              QStringLiteral("1.50#3.60#6.00#2.05#3.10#3.00#") + QStringLiteral("0.00#0.00#0.00#").repeated(12) +
                  QStringLiteral(",PL2:nnYnnnnnnnnnnnn"));
    // The parser must accept the zero rows as well, or a plan saved from the window could not be
    // used.
    EXPECT_TRUE(f->ParseAndPrepare());
}

TEST_F(OddsEditorsTest, GroupOddsLinesAreCheckedAddedAndWrittenAfterTheOdds)
{
    // Matches 13 and 14 are outside the bet. The mask is set before the window opens because it
    // decides which match boxes are enabled.
    BetEntry().selMask = QStringLiteral("YYYYYYYYYYYYnn");
    TFilter* f = filter(QStringLiteral("分组赔率过滤"));
    whenModal<TfrmFltOddFz>([this](TfrmFltOddFz* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("分组赔率过滤"));
        EXPECT_EQ(form->HelpContext(), 477);
        EXPECT_TRUE(child<QPushButton>(form, QStringLiteral("btnHisFlt"))->isVisibleTo(form));
        // Matches outside the bet cannot be ticked.
        EXPECT_FALSE(child<QCheckBox>(form, QStringLiteral("chkTeam13"))->isEnabled());
        // Without complete odds the window stays open.
        click(form, QStringLiteral("btnOK"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，请输入完整的胜负赔率数据！")});
        EXPECT_TRUE(form->isVisible());
        // Matches 1 and 2 get odds of their own and the other twelve keep 2.50 / 3.20 / 2.80, so
        // the averages below change with the matches ticked.
        oddsFile(QStringLiteral("1.50#3.60#6.00#2.00#3.00#4.00#") + evenOdds().mid(30));
        click(form, QStringLiteral("btnLoadFile"));

        // The first-odds average over the ticked matches: all twelve of the bet at first.
        EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblBetAvg1"))->text(), QStringLiteral("2.375"));
        setMask(form, QStringLiteral("nnnnnnnnnnnnnn"));
        click(form, QStringLiteral("btnAdd"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，请至少选择一个以上场次！")});
        setMask(form, QStringLiteral("YYYYYYYnnnnnnn"));
        // With seven matches ticked the average is (1.50 + 2.00 + 5 × 2.50) / 7 = 16.00 / 7, shown
        // as 2.2857.
        EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblBetAvg1"))->text(), QStringLiteral("2.2857"));
        typeInto(child<QLineEdit>(form, QStringLiteral("edtMinVal")), QStringLiteral("5"));
        typeInto(child<QLineEdit>(form, QStringLiteral("edtMaxVal")), QStringLiteral("1"));
        click(form, QStringLiteral("btnAdd"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，最小值不能大于最大值！")});
        typeInto(child<QLineEdit>(form, QStringLiteral("edtMaxVal")), QStringLiteral("14.2"));
        typeInto(child<QLineEdit>(form, QStringLiteral("edtMinVal")), QStringLiteral("10.5"));
        click(form, QStringLiteral("btnAdd"));
        // A line holds the action, the item, the match mask and the range. K comes from the keep
        // button, which is on until rdbDelete is clicked.
        EXPECT_EQ(rows(child<QListView>(form, QStringLiteral("lstFilter"))),
                  QStringList{QStringLiteral("K|赔率和:YYYYYYYnnnnnnn:10.5~14.2")});
        // The same line again asks first.
        m_test.prompter().answer(Prompter::No);
        click(form, QStringLiteral("btnAdd"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("当前过滤条件已经存在，确实需要再次添加吗？")});

        choose(child<QComboBox>(form, QStringLiteral("cbxFZType")), QStringLiteral("概率积"));
        click(form, QStringLiteral("rdbDelete"));
        // The filter assistant proposes the range of the item over the group.
        auto& assistant = m_test.ctx().addPart(std::make_unique<FakeAssistant>());
        // The blanks around the numbers are deliberate: the line saved from this answer reads
        // 0.50~2.00.
        assistant.answer = QStringLiteral(" 0.50 ~ 2.00 ");
        click(form, QStringLiteral("btnHisFlt"));
        // The request names the filter, the item with its match mask, and the help number of the
        // window.
        EXPECT_EQ(assistant.asked, QStringList{QStringLiteral("分组赔率过滤|概率积:YYYYYYYnnnnnnn|477")});
        click(form, QStringLiteral("btnAdd"));
        shoot(form, QStringLiteral("FltOddFz"));

        // A line clicked comes back into the controls.
        clickRow(child<QListView>(form, QStringLiteral("lstFilter")), 0);
        EXPECT_TRUE(child<QRadioButton>(form, QStringLiteral("rdbKeep"))->isChecked());
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxFZType"))->currentText(), QStringLiteral("赔率和"));
        EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtMaxVal"))->text(), QStringLiteral("14.2"));
        click(form, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(f->RunEdit());
    const QString odds = QStringLiteral("1.50#3.60#6.00#2.00#3.00#4.00#") + evenOdds().mid(30);
    // A semicolon parts the odds from the group lines, and each line, the last one too, ends with
    // a carriage return and line feed.
    EXPECT_EQ(f->Settings,
              odds + QStringLiteral(";K|赔率和:YYYYYYYnnnnnnn:10.5~14.2\r\nD|概率积:YYYYYYYnnnnnnn:0.50~2.00\r\n"));

    // The plan written to a plan file and read back filters alike.
    const QString plan = m_test.path(QStringLiteral("odds.zcp"));
    ASSERT_TRUE(FilterFactory().SaveToIni(plan));
    // The second factory reads the plan from disk on its own. It stays alive through the
    // comparison below, since fromFile points into it.
    TFilterFactory loaded;
    ASSERT_TRUE(loaded.LoadFromIni(plan));
    TFilter* fromFile = loaded.FindOrCreate(QStringLiteral("分组赔率过滤"));
    ASSERT_NE(fromFile, nullptr);
    ASSERT_TRUE(fromFile->ParseAndPrepare());
    ASSERT_TRUE(f->ParseAndPrepare());
    for (const TBetView& b : FilterBets::randomBets(115, 500, 1000)) {
        EXPECT_EQ(f->Test(b).Errors, fromFile->Test(b).Errors) << FilterBets::text(b).toStdString();
    }
    // Over matches 1 to 7 even the favourites sum to 16.00, above 14.2.
    EXPECT_EQ(f->Test(FilterBets::bet(QStringLiteral("30333333333333"))).Errors, 1);
}

TEST_F(OddsEditorsTest, TheGroupSpWindowTakesHandicapValuesAndHasNoAssistant)
{
    // Both matches carry spf and rsp, so only the rq flag can decide which is taken: match 1 shows
    // its rsp values and match 2 its spf values.
    BetEntry().matchList = QJsonArray{spMatch(1, QJsonArray{1.8, 3.3, 4.0}, QJsonArray{2.1, 3.2, 2.9}, true),
                                      spMatch(2, QJsonArray{1.9, 3.1, 3.7}, QJsonArray{3.5, 3.4, 1.8}, false)};
    TFilter* f = filter(QStringLiteral("分组sp过滤"));
    whenModal<TfrmFltOddJcFz>([](TfrmFltOddJcFz* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("分组sp过滤"));
        EXPECT_FALSE(child<QPushButton>(form, QStringLiteral("btnHisFlt"))->isVisibleTo(form));
        click(form, QStringLiteral("btnLoadDB"));
        EXPECT_EQ(gridOdds(form).left(30), QStringLiteral("2.10#3.20#2.90#1.90#3.10#3.70#"));
        // No group line has been added, and OK is accepted all the same.
        click(form, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(f->RunEdit());
    EXPECT_TRUE(f->Settings.startsWith(QStringLiteral("2.10#3.20#2.90#1.90#3.10#3.70#0.00#")));
    // The separator is written even when no group lines follow it.
    EXPECT_TRUE(f->Settings.endsWith(u';'));
}
