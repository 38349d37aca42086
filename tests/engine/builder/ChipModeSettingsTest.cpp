/*
 * Checks the translation between the mode controls of the bet window and the two texts a project
 * stores, the mode name and its parameter. A table drives the forward direction, from chosen radio
 * and control values to name, parameter and label, and then the round trip through a saved project
 * file. The remaining tests cover names that are refused, pages without a checked radio, lists
 * refilled for another number of matches, and parameters that the lists cannot represent.
 */
#include "engine/builder/ChipModeSettings.h"

#include <functional>

#include "TestContext.h"
#include "engine/builder/Chip.h"
#include "engine/stream/ChipStreamTestUtil.h"

#include <gtest/gtest.h>

namespace {

    using M = TChipModeSettings;

    // One row of expectations: set fills the controls after radio is chosen, and n is the number
    // of matches handed to ModeLabel, which the other two texts do not depend on.
    struct ModeCase
    {
        M::Radio radio;
        std::function<void(M&)> set;
        const char16_t* name;
        const char16_t* settings;
        int n;
        const char16_t* label;
    };

    // Outside the shrink modes the label repeats n twice, so 9 matches read 中9保9. A shrink mode
    // puts n into the picked item: 中N保N-2 with 14 matches becomes 中14保12.
    const ModeCase ModeCases[] = {
        {M::rdbPTDT,
         [](M& m) {
             m.cbxFirstShotMin.select(QStringLiteral("7"));
             m.cbxFirstShotMax.select(QStringLiteral("12"));
         },
         u"普通胆拖",
         u"7-12",
         14,
         u"普通胆拖(中14保14)"},
        {M::rdbFZDT,
         [](M& m) {
             m.edtFZDT = QStringLiteral("YYYnnnnnnnnnnn:1-2;nnnYYYnnnnnnnn:0-3");
         },
         u"分组胆拖",
         u"YYYnnnnnnnnnnn:1-2;nnnYYYnnnnnnnn:0-3",
         12,
         u"分组胆拖(中12保12)"},
        {M::rdbFZDJ,
         [](M& m) {
             m.edtFZDJ = QStringLiteral("YYYYnnnnnnnnnn:2-4");
         },
         u"分组叠加",
         u"YYYYnnnnnnnnnn:2-4",
         14,
         u"分组叠加(中14保14)"},
        {M::rdbBZSS,
         [](M& m) {
             m.cbxBZSS.pick(1);
         },
         u"标准缩水",
         u"中N保N-2",
         14,
         u"标准缩水(中14保12)"},
        {M::rdbJDSS,
         [](M& m) {
             // pick takes a position in the list, whereas select takes the text of an item.
             // Position 2 is 中N保N-3, which with 10 matches gives 中10保7.
             m.cbxJDSS.pick(2);
             m.edtJDSS = QStringLiteral("YYnnnnnnnnnnnn");
         },
         u"加胆缩水",
         u"中N保N-3:YYnnnnnnnnnnnn",
         10,
         u"加胆缩水(中10保7)"},
        {M::rdbStdImmit,
         [](M& m) {
             m.cbxShotMin.select(QStringLiteral("9"));
             m.cbxShotMax.select(QStringLiteral("13"));
         },
         u"标准注水",
         u"9-13",
         14,
         u"标准注水(中14保14)"},
        {M::rdbCoolImmit,
         [](M& m) {
             m.edtCoolImmit = QStringLiteral("0(013)3(01)31(03)10(013)1(03)33:0-2");
         },
         u"冷号注水",
         u"0(013)3(01)31(03)10(013)1(03)33:0-2",
         14,
         u"冷号注水(中14保14)"},
        {M::rdbQPL, [](M&) {}, u"全排列", u"", 9, u"全排列(中9保9)"},
        {M::rdbQPZH,
         [](M& m) {
             m.cbxQPZH.select(QStringLiteral("8"));
         },
         u"全排转换",
         u"8",
         14,
         u"全排转换(中14保14)"},
        {M::rdbGLQJ,
         [](M& m) {
             m.edtGLQJ = QStringLiteral("区间|01,02,05");
         },
         u"概率区间",
         u"区间|01,02,05",
         14,
         u"概率区间(中14保14)"},
    };

    TEST(ChipModeSettings, EveryModeNamesItsParameterAndLabel)
    {
        for (const ModeCase& c : ModeCases) {
            // Names the row in a failure message, as all rows share the same checks.
            SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
            M m;
            m.Choose(c.radio);
            c.set(m);
            EXPECT_EQ(m.GetChipModeName(), QString::fromUtf16(c.name));
            EXPECT_EQ(m.GetModeSettings(), QString::fromUtf16(c.settings));
            EXPECT_EQ(m.ModeLabel(c.n), QString::fromUtf16(c.label));
        }
    }

    // What the window writes into a project comes back as the same controls.
    TEST(ChipModeSettings, EveryModeSurvivesAProjectFile)
    {
        TestContext t{AddEngineStartupSteps};
        // All rows save to this one file, so each also has to replace what the row before it
        // stored.
        const QString file = t.path(QStringLiteral("mode.zcp"));
        for (const ModeCase& c : ModeCases) {
            SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
            M m;
            m.Choose(c.radio);
            c.set(m);
            TChip out;
            out.Compound = QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3,1");
            m.WriteTo(out);
            ASSERT_TRUE(out.SaveToIni(file)) << out.LastError.toStdString();

            TChip in;
            ASSERT_TRUE(in.LoadFromIni(file)) << in.LastError.toStdString();
            // Starts from the defaults, so whatever matches afterwards must have come out of the
            // file.
            M back;
            ASSERT_TRUE(back.ReadFrom(in));
            EXPECT_EQ(back.GetChipModeName(), QString::fromUtf16(c.name));
            EXPECT_EQ(back.GetModeSettings(), QString::fromUtf16(c.settings));
            EXPECT_TRUE(back == m);
        }
    }

    TEST(ChipModeSettings, AnUnknownModeIsRefusedAndChangesNothing)
    {
        // 复式胆拖 is a mode that the builder can run, yet these controls have no place for it, so a
        // project that names it must be refused rather than shown as something else.
        for (const QString& name : {QStringLiteral("复式胆拖"), QStringLiteral("智能胆拖"), QString()}) {
            M m;
            // Starts away from the default mode, so that a refusal which reset the controls would
            // be noticed.
            m.Choose(M::rdbStdImmit);
            const M before = m;
            EXPECT_FALSE(m.SetMode(name, QStringLiteral("1-2")));
            EXPECT_TRUE(m == before);
        }
        EXPECT_EQ(M::UnknownModeText(QStringLiteral("复式胆拖")),
                  QStringLiteral("投注方案中的投注方式“复式胆拖”无法识别，请重新选择投注方式！"));
    }

    TEST(ChipModeSettings, PagesWithoutTheirFirstRadioMeanTheOtherMode)
    {
        M m;
        m.activePage = M::PageWaterFill;
        // With no radio checked the water-fill page stands for its second mode. The permute page
        // works the same way, while the range page falls back to 普通胆拖.
        m.checked[M::PageWaterFill] = M::NoRadio;
        EXPECT_EQ(m.GetChipModeName(), QStringLiteral("冷号注水"));
        m.activePage = M::PagePermute;
        m.checked[M::PagePermute] = M::NoRadio;
        EXPECT_EQ(m.GetChipModeName(), QStringLiteral("全排转换"));
        m.activePage = M::PageRange;
        m.checked[M::PageRange] = M::NoRadio;
        EXPECT_EQ(m.GetChipModeName(), QStringLiteral("普通胆拖"));
        // On the shrink page a name that is none of its modes gets no numbers.
        m.activePage = M::PageShrink;
        m.checked[M::PageShrink] = M::NoRadio;
        EXPECT_EQ(m.ModeLabel(14), QStringLiteral("普通胆拖"));
    }

    TEST(ChipModeSettings, RefillForFewerMatchesKeepsWhatStillFits)
    {
        M m;
        EXPECT_EQ(m.cbxFirstShotMin.text(), QStringLiteral("6"));
        EXPECT_EQ(m.cbxFirstShotMax.text(), QStringLiteral("10"));
        EXPECT_EQ(m.cbxShotMin.text(), QStringLiteral("10"));
        EXPECT_EQ(m.cbxShotMax.text(), QStringLiteral("14"));
        EXPECT_EQ(m.cbxQPZH.text(), QStringLiteral("9"));
        EXPECT_EQ(m.cbxQPZH.items.first(), QStringLiteral("14"));

        m.FillForCount(8);
        // The range lists run from 0 to the number of matches, so 8 matches make nine items.
        EXPECT_EQ(m.cbxFirstShotMin.items.size(), 9);
        EXPECT_EQ(m.cbxFirstShotMin.text(), QStringLiteral("6"));
        EXPECT_EQ(m.cbxFirstShotMax.text(), QStringLiteral("8"));
        // A minimum of 10 no longer fits and falls to 0, while a maximum falls to the new top of
        // 8. The range therefore stays open instead of ending up empty or reversed.
        EXPECT_EQ(m.cbxShotMin.text(), QStringLiteral("0"));
        EXPECT_EQ(m.cbxShotMax.text(), QStringLiteral("8"));
        // This list counts down and stops at 1, since a bet needs at least one match.
        EXPECT_EQ(m.cbxQPZH.items, QStringList({"8", "7", "6", "5", "4", "3", "2", "1"}));
        EXPECT_EQ(m.cbxQPZH.text(), QStringLiteral("8"));

        // Back up: what fewer matches cut comes back with the matches.
        m.FillForCount(14);
        // The 10 that was shown as 8 is back, so the shown value and the remembered choice are
        // separate things.
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("6-10"));
        EXPECT_EQ(m.cbxShotMin.text(), QStringLiteral("10"));
        EXPECT_EQ(m.cbxQPZH.text(), QStringLiteral("9"));

        // No match at all, as at start-up before the entry has any: the defaults stay for later.
        m.FillForCount(0);
        EXPECT_EQ(m.cbxFirstShotMax.items, QStringList({"0"}));
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("0-0"));
        // A list that ends at 1 has no item for zero matches, whereas the range lists still hold
        // 0.
        EXPECT_TRUE(m.cbxQPZH.items.isEmpty());
        EXPECT_EQ(m.cbxQPZH.text(), QString());
        m.FillForCount(14);
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("6-10"));
        m.Choose(M::rdbStdImmit);
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("10-14"));
        m.Choose(M::rdbQPZH);
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("9"));

        // A value the player picks while fewer matches show is the one kept.
        m.FillForCount(8);
        m.cbxShotMax.pick(int(m.cbxShotMax.items.indexOf(QStringLiteral("7"))));
        m.FillForCount(14);
        // The 7 replaces the remembered 14; otherwise growing the lists again would undo the
        // player's choice.
        EXPECT_EQ(m.cbxShotMax.text(), QStringLiteral("7"));
    }

    TEST(ChipModeSettings, ReadingAProjectTakesOnlyWhatTheListsHold)
    {
        M m;
        // The maximum is read from at most two characters after the "-".
        ASSERT_TRUE(m.SetMode(QStringLiteral("普通胆拖"), QStringLiteral("5-123")));
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("5-12"));
        ASSERT_TRUE(m.SetMode(QStringLiteral("标准注水"), QStringLiteral("20-x")));
        // Neither 20 nor x is in the lists, so both boxes end up without a selection and just the
        // separator is left.
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("-"));
        // A banker mask needs a shrink item before the ":".
        ASSERT_TRUE(m.SetMode(QStringLiteral("加胆缩水"), QStringLiteral(":YYYYYYYYYYYYYY")));
        // The text before the colon is empty, so the mask after it is ignored and no match is
        // marked.
        EXPECT_EQ(m.edtJDSS, QStringLiteral("nnnnnnnnnnnnnn"));
        ASSERT_TRUE(m.SetMode(QStringLiteral("全排转换"), QStringLiteral("0")));
        // The list starts at 1, so 0 selects nothing.
        EXPECT_EQ(m.cbxQPZH.index, -1);
        m.cbxQPZH.items.append(QStringLiteral("0"));
        m.cbxQPZH.select(QStringLiteral("0"));
        // Even with a 0 put into the list by hand, the parameter does not go below 1.
        EXPECT_EQ(m.GetModeSettings(), QStringLiteral("1"));
    }

} // namespace
