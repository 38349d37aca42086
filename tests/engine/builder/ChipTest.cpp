// The bet builder: its plan section, its checks, and what a run does to the current result list.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/builder/ChipBase.h"
#include "engine/builder/ChipTestFixture.h"
#include "engine/model/AChipFunc.h"

#include <gtest/gtest.h>

using namespace chiptest;

namespace {

    // The section name as a string for reading back; the hand-written plan bodies further down
    // spell the same name in their own header line.
    const QString Section = QStringLiteral("投注");

    // Gives 42 odds, three for each of 14 matches, each closed by its own "#". The text therefore
    // ends in "#", and one more "#" at either end adds an empty field, which the validation cases
    // use to spoil it.
    QString completeOddsText()
    {
        return QStringLiteral("2.00#3.00#4.00#").repeated(14);
    }

    // The table that goes with completeOddsText(): 2, 3 and 4 for each match. The two must agree
    // in order and value if either is changed.
    TOddsTable evenTable()
    {
        TOddsTable t{};
        for (TOddsEntry& e : t) {
            e.Odds = {Currency::fromInt(2), Currency::fromInt(3), Currency::fromInt(4)};
        }
        return t;
    }

    class ChipTest : public ChipFixture
    {
    protected:
        // Gives the path without creating a file, so a test can also use it to check that a failed
        // save left nothing there.
        QString planFile() const
        {
            return t.path(QStringLiteral("plan.zcp"));
        }
    };

} // namespace

// Saves a filled builder, checks the raw section, then loads it into a second builder. The raw
// check catches a renamed or reordered key, which a round trip alone would hide because save and
// load would change together.
TEST_F(ChipTest, PlanSectionRoundTripsEveryField)
{
    chip->Issue = QStringLiteral("2024001");
    chip->SelectMode = 2;
    // 14 items, the last being "#" for a match without a pick; this agrees with the closing "n" of
    // MatchSelection below.
    chip->Compound = QStringLiteral("3,01,013,1,0,3,1,0,3,1,0,3,1,#");
    chip->BetMode = QStringLiteral("分组胆拖");
    chip->BetSettings = QStringLiteral("YYnnnnnnnnnnnn:1-2;nnYYYnnnnnnnnn:0-3");
    chip->MatchSelection = QStringLiteral("YYYYYYYYYYYYYn");
    // With an empty mask the save writes no key for it, which is why the expected key list has
    // eight names and none for the mask.
    chip->KeepMask.clear();
    QJsonObject match;
    match.insert(QStringLiteral("matchid"), 12);
    match.insert(QStringLiteral("hometeam"), QStringLiteral("曼联"));
    // The quotes force escaping inside the JSON text, and the Chinese team name above covers
    // characters outside ASCII.
    match.insert(QStringLiteral("awayteam"), QStringLiteral("Arsenal \"A\""));
    chip->Extra.insert(QStringLiteral("match"), QJsonArray{match});
    ASSERT_TRUE(chip->SaveToIni(planFile())) << chip->LastError.toStdString();

    const TExtIniFile ini(planFile());
    QStringList keys;
    ini.ReadSection(Section, keys);
    // The comparison covers the order of the keys as well as their names.
    EXPECT_EQ(keys,
              QStringList({"彩票期号", "选号方式", "投注复式", "投注方式", "投注设置", "软件", "场次选择", "附加"}));
    EXPECT_EQ(ini.ReadString(Section, QStringLiteral("软件"), QString()), QStringLiteral("澜途"));
    const QString extra = ini.ReadString(Section, QStringLiteral("附加"), QString());
    EXPECT_EQ(extra,
              QStringLiteral(R"({"match":[{"awayteam":"Arsenal \"A\"","hometeam":"\u66fc\u8054","matchid":12}]})"));

    // A fresh object, so that a field the load skips shows up as a difference instead of passing
    // on the saved value.
    TChip loaded;
    ASSERT_TRUE(loaded.LoadFromIni(planFile()));
    EXPECT_EQ(loaded.Issue, chip->Issue);
    EXPECT_EQ(loaded.SelectMode, 2);
    EXPECT_EQ(loaded.Compound, chip->Compound);
    EXPECT_EQ(loaded.BetMode, chip->BetMode);
    EXPECT_EQ(loaded.BetSettings, chip->BetSettings);
    EXPECT_EQ(loaded.MatchSelection, chip->MatchSelection);
    EXPECT_EQ(loaded.KeepMask, QString());
    EXPECT_EQ(loaded.Extra, chip->Extra);

    // A keep mask is written once it holds something.
    QFile::remove(planFile());
    // The same builder saves again with one field changed; the old file is removed first so that
    // nothing in it can satisfy the check.
    chip->KeepMask = QStringLiteral("YYnnnnnnnnnnnn");
    ASSERT_TRUE(chip->SaveToIni(planFile()));
    ASSERT_TRUE(loaded.LoadFromIni(planFile()));
    EXPECT_EQ(loaded.KeepMask, QStringLiteral("YYnnnnnnnnnnnn"));
}

// An emoji has no GBK code. The save has to fail as a whole, quote the offending settings in
// LastError and leave no file, instead of writing a plan with replaced characters.
TEST_F(ChipTest, BetSettingsGbkCannotHoldAreNotSaved)
{
    chip->Issue = QStringLiteral("2024001");
    chip->BetMode = QStringLiteral("分组胆拖");
    chip->BetSettings = QStringLiteral("YYnnnnnnnnnnnn:1-2 😀");
    EXPECT_FALSE(chip->SaveToIni(planFile()));
    EXPECT_TRUE(chip->LastError.contains(chip->BetSettings)) << chip->LastError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(planFile()));
}

TEST_F(ChipTest, OlderPlansAndMissingKeysLoadWithTheirDefaults)
{
    struct Case
    {
        const char* body;
        QString issue;
        QJsonObject extra;
    };
    QJsonObject one;
    one.insert(QStringLiteral("a"), 1);
    // Row 1 has just the older issue key, and its value is trimmed. In row 2 the newer key is
    // blank, so the older one is used. In row 3 both are filled and the newer one wins. Extra
    // stays empty for text that is not JSON and for a JSON array; an object, as in row 4, is
    // taken.
    const Case cases[] = {
        {"足彩期号= 2023150 \r\n投注复式=3,1\r\n", QStringLiteral("2023150"), {}},
        {"彩票期号= \r\n足彩期号=2023151\r\n附加=not json\r\n", QStringLiteral("2023151"), {}},
        {"彩票期号=2024002\r\n足彩期号=2023151\r\n附加=[1,2]\r\n", QStringLiteral("2024002"), {}},
        {"彩票期号=2024003\r\n附加={\"a\":1}\r\n", QStringLiteral("2024003"), one},
    };
    for (const Case& c : cases) {
        // The bodies are UTF-8 in the source, while plan files are GBK, so the text is converted
        // before it is written.
        writeFile(planFile(), Gbk::encode(QStringLiteral("[投注]\r\n") + QString::fromUtf8(c.body)));
        // Stale values that no body mentions. The load must reset them to empty and 0; otherwise a
        // plan would inherit settings from the one loaded before it.
        chip->KeepMask = QStringLiteral("YYYYYYYYYYYYYY");
        chip->SelectMode = 5;
        ASSERT_TRUE(chip->LoadFromIni(planFile())) << c.body;
        EXPECT_EQ(chip->Issue, c.issue) << c.body;
        EXPECT_EQ(chip->SelectMode, 0);
        EXPECT_EQ(chip->KeepMask, QString());
        EXPECT_EQ(chip->Extra, c.extra) << c.body;
    }

    // Holds "2024003" from the last row. A load that fails because the file does not exist names
    // that file and leaves the issue as it was.
    const QString before = chip->Issue;
    EXPECT_FALSE(chip->LoadFromIni(t.path(QStringLiteral("user/none.zcp"))));
    EXPECT_TRUE(chip->LastError.contains(QStringLiteral("none.zcp")));
    EXPECT_EQ(chip->Issue, before);
}

TEST_F(ChipTest, ClearAndPrepareSetTheRunState)
{
    // Each field gets a value that Clear would have to change, so the checks below tell the reset
    // fields from the kept ones.
    chip->SelectMode = 3;
    chip->MatchSelection = QStringLiteral("x");
    chip->BetMode = QStringLiteral("全排列");
    chip->BetSettings = QStringLiteral("s");
    chip->LastError = QStringLiteral("e");
    chip->KeepMask = QString();
    chip->Clear();
    // The mask becomes 14 times "n", one flag for each match with none kept, and not an empty
    // string as in the base class.
    EXPECT_EQ(chip->KeepMask, QStringLiteral("nnnnnnnnnnnnnn"));
    EXPECT_TRUE(chip->BetMode.isEmpty() && chip->BetSettings.isEmpty() && chip->LastError.isEmpty());
    EXPECT_EQ(chip->ResultFileName, CurrentResultFileName());
    // Only the base empties what the bet entry keeps.
    EXPECT_EQ(chip->SelectMode, 3);
    EXPECT_EQ(chip->MatchSelection, QStringLiteral("x"));
    TChipBase base;
    base.SelectMode = 3;
    base.KeepMask = QStringLiteral("Y");
    base.Clear();
    EXPECT_EQ(base.SelectMode, 0);
    EXPECT_TRUE(base.KeepMask.isEmpty());

    // The "#" at match 3 still takes a place: MatchCount is 14, and index 3 holds "013", the
    // fourth match.
    chip->Compound = QStringLiteral("3,01,#,013,1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(chip->PrepareCompound(), 1);
    EXPECT_EQ(chip->OrigCompound, chip->Compound);
    EXPECT_EQ(chip->MatchItems.size(), 14);
    EXPECT_EQ(chip->MatchItems[3], QStringLiteral("013"));
    EXPECT_EQ(chip->MatchCount, 14);
}

// In this mode the text after ":" is the keep mask. CheckSettings moves it to KeepMask and leaves
// the part before ":" in BetSettings, so the settings change during the check.
TEST_F(ChipTest, BankerShrinkSettingsSplitOffTheKeepMask)
{
    chip->BetMode = QStringLiteral("加胆缩水");
    chip->BetSettings = QStringLiteral("中N保N-1:YYYnnnnnnnnnnn");
    EXPECT_TRUE(chip->CheckSettings());
    EXPECT_EQ(chip->BetSettings, QStringLiteral("中N保N-1"));
    EXPECT_EQ(chip->KeepMask, QStringLiteral("YYYnnnnnnnnnnn"));

    // Without ":" the check fails even though KeepMask already holds a mask; the mask has to come
    // with the settings.
    chip->BetSettings = QStringLiteral("中N保N-1");
    chip->KeepMask = QStringLiteral("nnnnnnnnnnnnnn");
    EXPECT_FALSE(chip->CheckSettings());
    EXPECT_EQ(chip->BetSettings, QStringLiteral("中N保N-1"));

    // Here ":" separates the cold picks from their range, so the text must stay whole. Splitting
    // it in this mode would lose the range "1-2".
    chip->BetMode = QStringLiteral("冷号注水");
    chip->BetSettings = QStringLiteral("0:1-2");
    EXPECT_TRUE(chip->CheckSettings());
    EXPECT_EQ(chip->BetSettings, QStringLiteral("0:1-2"));

    // Without ":" the run stops before it touches the list.
    const QByteArray before = seedList();
    EXPECT_EQ(run(QStringLiteral("加胆缩水"), QStringLiteral("3(01)333333333333"), QStringLiteral("中N保N-1")), -1);
    EXPECT_EQ(chip->LastError, TChipBase::ExecuteErrorText());
    EXPECT_EQ(bytesOf(result()), before);
}

TEST_F(ChipTest, ValidationNamesWhatIsMissing)
{
    // Issue "full" is complete. The others spoil the text while the table stays good: an empty
    // field in front, an empty field at the end, and a field holding a space. The refusals must
    // therefore come from the text.
    odds->odds[QStringLiteral("full")] = oddsOf(completeOddsText(), evenTable());
    odds->odds[QStringLiteral("hash")] = oddsOf(QStringLiteral("#") + completeOddsText(), evenTable());
    odds->odds[QStringLiteral("gap")] = oddsOf(completeOddsText() + QStringLiteral("#"), evenTable());
    odds->odds[QStringLiteral("blank")] = oddsOf(QStringLiteral("2.00# #4.00#") + completeOddsText(), evenTable());
    const QString noOdds = QStringLiteral("本期胜负赔率数据为空或不完整，请下载或录入后再试！");
    const QString incomplete = TChipBase::SettingsErrorText();
    struct Case
    {
        QString mode;
        QString settings;
        QString issue;
        QString error; // empty: valid
    };
    // Rows with no issue use modes that need no odds. Issue "none" is not in the fake provider,
    // which answers with default odds, so a missing issue gives the same message as a damaged
    // text.
    const Case cases[] = {
        {QStringLiteral("全排列"), QString(), QString(), QString()},
        {QStringLiteral("尾号叠加"), QString(), QString(), QString()},
        {QStringLiteral("复式缩水"), QStringLiteral("中14保13"), QString(), QString()},
        {QStringLiteral("分组胆拖"), QString(), QString(), incomplete},
        {QStringLiteral("分组叠加"), QString(), QString(), incomplete},
        {QStringLiteral("标准注水"), QString(), QString(), incomplete},
        {QStringLiteral("设胆全排"), QString(), QString(), incomplete},
        {QStringLiteral("加胆缩水"), QString(), QString(), incomplete},
        {QStringLiteral("冷号注水"), QStringLiteral("0##########1##:0-1"), QString(), QString()},
        {QStringLiteral("概率区间"), QStringLiteral("排名|1~5;"), QStringLiteral("full"), QString()},
        {QStringLiteral("理论奖金"), QStringLiteral("x"), QStringLiteral("full"), QString()},
        {QStringLiteral("概率区间"), QStringLiteral("排名|1~5;"), QStringLiteral("none"), noOdds},
        {QStringLiteral("概率区间"), QStringLiteral("排名|1~5;"), QStringLiteral("hash"), noOdds},
        {QStringLiteral("概率区间"), QStringLiteral("排名|1~5;"), QStringLiteral("gap"), noOdds},
        {QStringLiteral("理论奖金"), QStringLiteral("x"), QStringLiteral("blank"), noOdds},
        {QStringLiteral("概率区间"), QString(), QStringLiteral("full"), incomplete},
        // A range of the mode with its minimum above its maximum would make no bet.
        {QStringLiteral("普通胆拖"), QStringLiteral("3-9"), QString(), QString()},
        {QStringLiteral("普通胆拖"),
         QStringLiteral("9-3"),
         QString(),
         QStringLiteral("首选任中的最小值（9）大于最大值（3），请重新设置！")},
        {QStringLiteral("标准注水"),
         QStringLiteral("12-10"),
         QString(),
         QStringLiteral("复式猜中的最小值（12）大于最大值（10），请重新设置！")},
        {QStringLiteral("冷号注水"),
         QStringLiteral("0##########1##:2-1"),
         QString(),
         QStringLiteral("冷号个数的最小值（2）大于最大值（1），请重新设置！")},
    };
    for (const Case& c : cases) {
        // Drops the error and settings of the row before; the compound is set again afterwards, as
        // each row uses the same one.
        chip->Clear();
        // Singles that the valid cold row does not touch: its "0" meets 3 at match 1 and its "1"
        // meets 0 at match 12, so no outcome is shared.
        chip->Compound = QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3,1");
        chip->BetMode = c.mode;
        chip->BetSettings = c.settings;
        BetEntryState entry;
        entry.issue = c.issue;
        EXPECT_EQ(chip->ValidateSettings(entry), c.error.isEmpty()) << c.mode.toStdString();
        EXPECT_EQ(chip->LastError, c.error) << c.mode.toStdString();
    }

    // The base class asks for a "复" in the settings of "复式缩水", and for settings of "尾号叠加".
    TChipBase base;
    base.BetMode = QStringLiteral("复式缩水");
    base.BetSettings = QStringLiteral("中14保13");
    EXPECT_FALSE(base.ValidateSettings(BetEntryState()));
    EXPECT_EQ(base.LastError, incomplete);
    // The same settings with "复式" in front satisfy the base, which shows that the missing word was
    // the reason for the refusal.
    base.BetSettings = QStringLiteral("复式中14保13");
    EXPECT_TRUE(base.ValidateSettings(BetEntryState()));
    base.BetMode = QStringLiteral("尾号叠加");
    base.BetSettings.clear();
    EXPECT_FALSE(base.ValidateSettings(BetEntryState()));
}

// The clash is at match 2, where the compound has 1 and the cold pick is 01. Matches 1 and 3
// differ, so one shared outcome is enough. The message shows the compound in comma form and the
// cold picks in compact form.
TEST_F(ChipTest, ColdCompoundSharingAnOutcomeIsRefusedWithBothCompounds)
{
    chip->Compound = QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3,01");
    chip->BetMode = QStringLiteral("冷号注水");
    chip->BetSettings = QStringLiteral("0(01)3##########:0-2");
    EXPECT_FALSE(chip->ValidateSettings(BetEntryState()));
    EXPECT_EQ(chip->LastError,
              QStringLiteral("对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n"
                             "投注复式: 3,1,0,3,1,0,3,1,0,3,1,0,3,01\r\n"
                             "冷号复式: 0(01)3##########"));
}

TEST_F(ChipTest, AFailingRunLeavesTheListAsItWas)
{
    // run() enters issue "2024001", so the modes that need odds find them here and fail for
    // another reason.
    odds->odds[QStringLiteral("2024001")] = oddsOf(completeOddsText(), evenTable());
    // One single, one double, one triple and 11 more singles: 1 x 2 x 3 = 6 bets, so the compound
    // itself is good and the failures come from mode or settings.
    const QString compound = QStringLiteral("3(01)(013)33333333333");
    struct Case
    {
        QString mode;
        QString settings;
        int64_t result;
        QString error;
    };
    // A failing run gives -1 or, for settings made of a lone ";", 0. Callers must treat both as
    // failure. The error text separates settings that cannot be read from a run that could not be
    // done.
    const Case cases[] = {
        {QStringLiteral("随便"), QString(), -1, TChipBase::ExecuteErrorText()},
        {QStringLiteral("智能胆拖"), QStringLiteral("1-2"), -1, TChipBase::ExecuteErrorText()},
        {QStringLiteral("理论奖金"), QStringLiteral("x"), -1, TChipBase::ExecuteErrorText()},
        {QStringLiteral("分组胆拖"), QStringLiteral(";"), 0, TChipBase::ExecuteErrorText()},
        {QStringLiteral("分组胆拖"), QString(), -1, TChipBase::SettingsErrorText()},
        {QStringLiteral("普通胆拖"), QStringLiteral("a-2"), -1, TChipBase::SettingsErrorText()},
        {QStringLiteral("复式胆拖"), QStringLiteral("3-4"), -1, TChipBase::SettingsErrorText()},
        {QStringLiteral("全排转换"), QStringLiteral("九"), -1, TChipBase::SettingsErrorText()},
        {QStringLiteral("全排转换"), QStringLiteral("0"), -1, TChipBase::SettingsErrorText()},
        {QStringLiteral("概率区间"), QStringLiteral("排名|1-5"), -1, TChipBase::SettingsErrorText()},
        {QStringLiteral("分组叠加"), QStringLiteral("YYY"), -1, TChipBase::SettingsErrorText()},
    };
    for (const Case& c : cases) {
        // The list is seeded anew for each row, so the comparison covers exactly one run.
        const QByteArray before = seedList();
        // This mode passes validation with complete odds and still fails in Execute; a good
        // validation is no promise of a result.
        if (c.mode == QStringLiteral("理论奖金")) {
            chip->BetMode = c.mode;
            chip->BetSettings = c.settings;
            EXPECT_TRUE(chip->ValidateSettings(entryOf(compound, QStringLiteral("2024001"))));
        }
        EXPECT_EQ(run(c.mode, compound, c.settings), c.result) << c.mode.toStdString();
        EXPECT_EQ(chip->GetLastError(), c.error) << c.mode.toStdString();
        EXPECT_EQ(bytesOf(result()), before) << c.mode.toStdString();
    }

    // A compound of blanks fails with a message of its own, before the mode matters.
    const QByteArray before = seedList();
    EXPECT_EQ(run(QStringLiteral("全排列"), QStringLiteral("   ")), -1);
    EXPECT_EQ(chip->LastError, QStringLiteral("对不起，投注复式错误！"));
    EXPECT_EQ(bytesOf(result()), before);
}

TEST_F(ChipTest, ABetWithoutAnyOutcomeIsRefusedInEveryMode)
{
    const QString nothing = QStringLiteral("##############");
    for (const char16_t* mode : {u"全排列", u"普通胆拖", u"标准注水", u"全排转换", u"标准缩水"}) {
        const QString m = QString::fromUtf16(mode);
        SCOPED_TRACE(m.toStdString());
        // Each mode gets settings in its own form, so that the refusal can be put down to the
        // empty compound and not to the settings.
        const QString settings = m == u"全排转换"   ? QStringLiteral("9")
                                 : m == u"标准缩水" ? QStringLiteral("中N保N-1")
                                                    : QStringLiteral("0-14");
        chip->Clear();
        chip->Compound = TAChipFuncBase::CompactToCommaText(nothing);
        chip->BetMode = m;
        chip->BetSettings = settings;
        // Checked both here and in the run below: Execute must refuse the bet by itself, as run()
        // does not call ValidateSettings first.
        EXPECT_FALSE(chip->ValidateSettings(BetEntryState()));
        EXPECT_EQ(chip->LastError, TChipBase::NoOutcomeText());
        const QByteArray before = seedList();
        EXPECT_EQ(run(m, nothing, settings), -1);
        EXPECT_EQ(chip->GetLastError(), TChipBase::NoOutcomeText());
        EXPECT_EQ(bytesOf(result()), before);
    }
    // One pick is a bet.
    EXPECT_EQ(run(QStringLiteral("全排列"), QStringLiteral("3#############")), 1);
    // Without any pick the total is 0, not the 1 that an empty product would give. In the second
    // text the double gives 2 bets, and the "*" and "#" places do not change that number.
    EXPECT_EQ(TAChipFunc::EntrySummary(nothing), QStringLiteral("0 个三选，0 个双选，共 0 注"));
    EXPECT_EQ(TAChipFunc::EntrySummary(QStringLiteral("(31)*############")),
              QStringLiteral("0 个三选，1 个双选，共 2 注"));
}

TEST_F(ChipTest, CancelStopsTheRunAndKeepsTheList)
{
    const QByteArray before = seedList();
    // The flag is global and is raised before the run starts. It has to stay raised through both
    // modes, and the fixture lowers it afterwards so that later tests are not cancelled.
    StopFlag().store(true);
    // 12 triples make 3^12 = 531441 bets, enough work for a run to meet the flag on its way.
    const QString big = QStringLiteral("(013)").repeated(12) + QStringLiteral("33");
    for (const QString& mode : {QStringLiteral("全排列"), QStringLiteral("分组叠加")}) {
        EXPECT_EQ(run(mode, big, QStringLiteral("Y:0-14")), -1) << mode.toStdString();
        EXPECT_TRUE(chip->LastError.contains(QStringLiteral("取消"))) << chip->LastError.toStdString();
        EXPECT_EQ(bytesOf(result()), before);
    }
}

TEST_F(ChipTest, ASuccessfulRunReplacesTheListAndFixesItsCounts)
{
    // Old records have to be there first, otherwise a run that appends instead of replacing would
    // give the same counts.
    seedList();
    // Single bets: no compound count.
    EXPECT_EQ(run(QStringLiteral("全排列"), QStringLiteral("3(01)(013)33333333333")), 6);
    EXPECT_TRUE(hasCounts(result(), 6, 6, 0));
    EXPECT_EQ(chip->GetBetCount(), 6);

    // Compound records: every record counts as one.
    EXPECT_EQ(run(QStringLiteral("全排转换"), QStringLiteral("3(01)(013)33333333333"), QStringLiteral("14")), 6);
    EXPECT_TRUE(hasCounts(result(), 6, 1, 1));

    // The base writes the compound as one record.
    TChipBase base;
    base.Compound = QStringLiteral("3,01,013,3,3,3,3,3,3,3,3,3,3,3");
    base.BetMode = QStringLiteral("全排列");
    // The base writes to the same current list that result() reads. Its return value is the number
    // of bets, 6, and not the one record written.
    EXPECT_EQ(base.Execute(BetEntryState()), 6);
    EXPECT_TRUE(hasCounts(result(), 6, 1, 1));
    EXPECT_EQ(texts(result()), QStringList({"3(01)(013)33333333333"}));
    // PrepareCompound was not called here, so Execute has split the compound into its items
    // itself.
    EXPECT_EQ(base.MatchItems.size(), 14);
}
