/*
 * Checks the common filter, whose rows each demand that a named indicator of the bet lies in a
 * range. A broken row that may err adds one error, and any other broken row removes the bet with
 * the fixed count 999999. PreparedComm takes the settings and the tolerance names through
 * preparation for most tests, and TLotFunc::GetValue on the digit array serves as the reference
 * value. The later tests compare large numbers of bets with that reference, then load a saved plan
 * and run it with one and with three threads.
 */
#include "filters/kinds/CommFilter.h"

#include <QStringList>

#include <algorithm>
#include <random>

#include "OddsMediaTestUtil.h"
#include "TestContext.h"
#include "engine/base/Gbk.h"
#include "engine/filter/FilterRun.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/FilterFactory.h"

#include <gtest/gtest.h>

namespace {

    using OddsMediaTest::bet;

    // A prepared common filter.
    struct PreparedComm
    {
        PreparedComm(const QString& settings, const QString& tolerance = QString())
        {
            f.Settings = settings;
            // The tolerance names must be set before preparation, because the parsed conditions
            // carry a Tolerant flag that is derived from them.
            f.SetToleranceItems(tolerance);
            ok = f.ParseAndPrepare();
        }
        TCommFilter f;
        bool ok = false;
    };

    // 2 wins, 3 draws, 9 losses; 2 breaks; digit sum 9.
    const char* const TwoWins = "33111000000000";

} // namespace

TEST(CommFilter, ABrokenRowRemovesTheBetUnlessItMayErr)
{
    struct Case
    {
        const char* what;
        QString settings;
        QString tolerance;
        int errors;
        int all;
    };
    // In each case "errors" is the result of Test and "all" that of TestAll. One broken row that
    // may not err gives 999999 wherever it stands, while TestAll counts it as 1 like any other. In
    // the case of the whole name, "平场数" is only a part of the tolerated "胜平场数" and gets no
    // tolerance from it.
    const std::vector<Case> cases = {
        {"one row, may not err", "胜场数:3~9;", "", 999999, 1},
        {"one row, may err", "胜场数:3~9;", "胜场数|", 1, 1},
        {"two rows, both may err", "胜场数:3~9;平场数:4~6;", "胜场数|平场数|", 2, 2},
        {"may err, then may not", "胜场数:3~9;平场数:4~6;", "胜场数|", 999999, 2},
        {"may not, then may err", "平场数:4~6;胜场数:3~9;", "胜场数|", 999999, 2},
        {"rows that hold", "胜场数:2~2\r\n平场数:3~3\r\n负场数:9~9", "", 0, 0},
        {"a whole item name only", "平场数:4~6;", "胜平场数|", 999999, 1},
        {"an empty settings text", "", "", 0, 0},
    };
    const TBetView b = bet(TwoWins);
    for (const Case& c : cases) {
        PreparedComm p(c.settings, c.tolerance);
        ASSERT_TRUE(p.ok) << c.what;
        EXPECT_EQ(p.f.Test(b).Errors, c.errors) << c.what;
        EXPECT_EQ(p.f.Test(b).SupErrors, 0) << c.what;
        EXPECT_EQ(p.f.TestAll(b).Errors, c.all) << c.what;
        // The filter is never capped at one error.
        EXPECT_EQ(p.f.CountErrors(b), c.errors) << c.what;
        EXPECT_EQ(p.f.CountAllErrors(b), c.all) << c.what;
    }
}

TEST(CommFilter, ReadsConditionLinesAndRefusesBoundsThatAreNoNumbers)
{
    struct Case
    {
        QString settings;
        bool ok;
        int conditions;
    };
    // Rows end at ";" or at a line break, and blank lines are skipped. A sign and a blank before a
    // number are accepted. One unreadable row refuses the whole text: the last case leaves 0
    // conditions although its first row is good.
    const std::vector<Case> cases = {
        {"胜场数:3~9;平场数:2~6;", true, 2},
        {"胜场数:3~9\r\n\r\n平场数:2~6\r\n", true, 2},
        {"胜场数:-1~ 9", true, 1},
        {"胜场数:a~9;", false, 0},
        {"胜场数:3~;", false, 0},
        {"胜场数:3-9;", false, 0},
        {"胜场数3~9;", false, 0},
        {"胜场数:3~9;断点数:6~11x;", false, 0},
    };
    for (const Case& c : cases) {
        PreparedComm p(c.settings);
        EXPECT_EQ(p.ok, c.ok) << qPrintable(c.settings);
        EXPECT_EQ(int(p.f.Conditions.size()), c.conditions) << qPrintable(c.settings);
    }

    PreparedComm p("胜场数:3~9;神秘项:1~2;断点数:6~11;", "断点数|");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.f.Conditions.size(), 3u);
    EXPECT_EQ(p.f.Conditions[0].ItemCode, 4);
    EXPECT_EQ(p.f.Conditions[0].Min, 3);
    EXPECT_EQ(p.f.Conditions[0].Max, 9);
    EXPECT_FALSE(p.f.Conditions[0].Tolerant);
    // An unknown name does not refuse the text. Its row stays in place with code -1, so the row
    // after it keeps index 2.
    EXPECT_EQ(p.f.Conditions[1].ItemCode, -1);
    EXPECT_EQ(p.f.Conditions[2].ItemCode, 51);
    EXPECT_TRUE(p.f.Conditions[2].Tolerant);
    EXPECT_TRUE(p.f.InTolGroup);
    EXPECT_FALSE(p.f.CapAtOne);
    EXPECT_EQ(p.f.Name, QStringLiteral("常用过滤"));
}

TEST(CommFilter, AnUnknownItemIsZeroAndAPrefixIsReadPast)
{
    // An unknown item has the value 0 for every bet.
    PreparedComm keepsAll("神秘项:0~0;");
    PreparedComm keepsNone("神秘项:1~5;");
    // The bets are a mixed one, one of wins only and one without any pick.
    for (const char* digits : {TwoWins, "33333333333333", "99999999999999"}) {
        EXPECT_EQ(keepsAll.f.Test(bet(digits)).Errors, 0);
        EXPECT_EQ(keepsNone.f.Test(bet(digits)).Errors, 999999);
    }

    // A line with a prefix up to "|" is the line after it.
    PreparedComm prefixed("X|胜场数:3~9;", "胜场数|");
    ASSERT_TRUE(prefixed.ok);
    EXPECT_EQ(prefixed.f.Conditions[0].ItemCode, 4);
    // The result is 1 and not 999999, so the tolerance is matched against the item name without
    // the prefix "X|".
    EXPECT_EQ(prefixed.f.Test(bet(TwoWins)).Errors, 1);
}

TEST(CommFilter, DebugListsTheBrokenRowsOrEveryRow)
{
    PreparedComm p("胜场数:3~9;平场数:2~6;负场数:0~8;", "胜场数|");
    ASSERT_TRUE(p.ok);
    const TBetView b = bet(TwoWins);

    // With false, Debug lists just the broken rows: 2 wins lie below 3~9 and 9 losses above 0~8,
    // while the 3 draws hold and are left out.
    const TDebugResult brokenOnly = p.f.Debug(b, false);
    EXPECT_EQ(brokenOnly.FilterName, QStringLiteral("常用过滤"));
    ASSERT_EQ(brokenOnly.Items.size(), 2);
    EXPECT_EQ(brokenOnly.Items[0].Caption, QStringLiteral("胜场数:3~9"));
    EXPECT_EQ(brokenOnly.Items[0].Value, QStringLiteral("2"));
    EXPECT_EQ(brokenOnly.Items[0].Verdict, 1);
    EXPECT_EQ(brokenOnly.Items[1].Caption, QStringLiteral("负场数:0~8"));
    EXPECT_EQ(brokenOnly.Items[1].Value, QStringLiteral("9"));
    // Debug counts each broken row as one, even the losses row, which may not err and would make
    // Test return 999999.
    EXPECT_EQ(brokenOnly.Errors, 2);
    EXPECT_EQ(brokenOnly.Total, 2);

    const TDebugResult all = p.f.Debug(b, true);
    ASSERT_EQ(all.Items.size(), 3);
    EXPECT_EQ(all.Items[1].Caption, QStringLiteral("平场数:2~6"));
    EXPECT_EQ(all.Items[1].Value, QStringLiteral("3"));
    EXPECT_EQ(all.Items[1].Verdict, 0);
    EXPECT_EQ(all.Errors, 2);
}

TEST(CommFilter, TheVerdictDoesNotDependOnRowOrder)
{
    // The fifteen rows of the frame at their default ranges, some of them allowed to err.
    QStringList rows = {"胜场数:3~9",
                        "平场数:2~6",
                        "负场数:2~8",
                        "连号个数:2~6",
                        "断点数:6~11",
                        "积分和:9~32",
                        "主场连胜:1~5",
                        "主场连平:1~3",
                        "主场连负:1~4",
                        "胜平连号:2~10",
                        "邻号间距和:12~26",
                        "邻号乘积和:20~60",
                        "胜负连号:2~10",
                        "平负连号:0~6",
                        "号码位积和:80~240"};
    const QString tolerance = QStringLiteral("断点数|积分和|邻号乘积和|平负连号|号码位积和|");
    // The fixed seed repeats the same bets and row orders on every run.
    std::mt19937 rng(3);
    std::vector<TBetView> bets;
    std::uniform_int_distribution<int> pick(0, 2);
    static constexpr char Digits[] = {'0', '1', '3'};
    for (int i = 0; i < 3000; ++i) {
        // The fifteenth character stays zero and ends the string that is passed to bet.
        char d[15] = {};
        for (int k = 0; k < 14; ++k) {
            d[k] = Digits[pick(rng)];
        }
        bets.push_back(bet(d));
    }

    // The reference: every row in line order with the array form of the indicators.
    const auto reference = [&](const TBetView& b) {
        // The lambda holds rows by reference, so it follows each shuffle. Its result does not
        // depend on the order: any broken row outside the tolerance list gives 999999, and
        // otherwise the broken rows are simply counted.
        int errors = 0;
        for (const QString& row : rows) {
            const QString name = row.section(u':', 0, 0);
            const int min = row.section(u':', 1).section(u'~', 0, 0).toInt();
            const int max = row.section(u'~', 1).toInt();
            const int v = TLotFunc::GetValue(TLotFunc::NameToCode(name), b.digits);
            if (v < min || v > max) {
                // Splitting at "|" compares whole names. A search in the joined text would also
                // find a name that is only a part of a longer one.
                if (!tolerance.split(u'|').contains(name)) {
                    return 999999;
                }
                ++errors;
            }
        }
        return errors;
    };
    // The first pass uses the rows as written, and each later pass uses a fresh shuffle.
    for (int order = 0; order < 4; ++order) {
        PreparedComm p(rows.join(u';') + u';', tolerance);
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            ASSERT_EQ(p.f.Test(b).Errors, reference(b)) << qPrintable(rows.join(u';'));
        }
        std::shuffle(rows.begin(), rows.end(), rng);
    }
}

TEST(CommFilter, ManyRowsOfOneFormAndBoundsBeyondAnyValueDecideAsEachRowSays)
{
    // Rows read from tables, more than the test checks side by side at once, with bounds far
    // outside every value and inside them, repeated items, and random rows that may err.
    const QStringList items = {"负场数",
                               "平场数",
                               "胜场数",
                               "胜平场数",
                               "胜负场数",
                               "平负场数",
                               "胜平场数差",
                               "胜负场数差",
                               "平负场数差",
                               "积分和",
                               "邻号间距和",
                               "号码位积和",
                               "邻号乘积和",
                               "连号个数",
                               "断点数",
                               "奇偶断点",
                               "大小断点",
                               "主场连胜",
                               "胜平连号"};
    // The values lie on both sides of the 16-bit limits and near the 32-bit ones. If a bound were
    // simply cut to 16 bits, 32768 would turn into -32768, and an upper bound that allows every
    // value would then reject them all.
    const int bounds[] = {-2147483647, -40000, -32769, -32768, -1, 0, 1, 3, 7, 12, 40, 120, 32767, 32768, 2147483647};
    std::mt19937 rng(11);
    std::vector<TBetView> bets;
    std::uniform_int_distribution<int> pick(0, 2);
    static constexpr char Digits[] = {'0', '1', '3'};
    for (int i = 0; i < 2000; ++i) {
        char d[15] = {};
        for (int k = 0; k < 14; ++k) {
            d[k] = Digits[pick(rng)];
        }
        bets.push_back(bet(d));
    }
    std::uniform_int_distribution<int> bound(0, int(std::size(bounds)) - 1);
    std::uniform_int_distribution<int> item(0, int(items.size()) - 1);
    std::uniform_int_distribution<int> rowCount(1, 20);
    for (int plan = 0; plan < 60; ++plan) {
        struct Row
        {
            QString name;
            int min;
            int max;
            bool tolerant;
        };
        std::vector<Row> rows;
        QString settings;
        QString tolerance;
        const int count = rowCount(rng);
        for (int r = 0; r < count; ++r) {
            // Mostly ranges that real values pass, so that the rows that may err get counted.
            int min = bounds[bound(rng)];
            int max = bounds[bound(rng)];
            // Two rows in three are widened to reach at least from 0 to 40. The rest keep their
            // random bounds, where min may exceed max; such a row is broken for every bet, in the
            // filter and in the reference alike.
            if (pick(rng) != 0) {
                min = std::min(min, 0);
                max = std::max(max, 40);
            }
            const QString name = items[item(rng)];
            rows.push_back({name, min, max, false});
            settings += QStringLiteral("%1:%2~%3;").arg(name).arg(min).arg(max);
            // About one row in three puts its item on the tolerance list, and a name is entered
            // only once.
            if (pick(rng) == 0 && !tolerance.split(u'|').contains(name)) {
                tolerance += name + u'|';
            }
        }
        // Tolerance belongs to the item name, not to the row. A name added by a late row also
        // covers earlier rows with the same item, so the flags can only be set once all rows are
        // drawn.
        for (Row& row : rows) {
            row.tolerant = tolerance.split(u'|').contains(row.name);
        }
        PreparedComm p(settings, tolerance);
        ASSERT_TRUE(p.ok) << qPrintable(settings);
        for (const TBetView& b : bets) {
            int errors = 0;
            for (const Row& row : rows) {
                const int v = TLotFunc::GetValue(TLotFunc::NameToCode(row.name), b.digits);
                if (v < row.min || v > row.max) {
                    if (!row.tolerant) {
                        // The first broken row that may not err replaces whatever was counted so
                        // far, and later rows cannot change that.
                        errors = TCommFilterBase::RejectErrors;
                        break;
                    }
                    ++errors;
                }
            }
            ASSERT_EQ(p.f.Test(b).Errors, errors) << qPrintable(settings) << " | " << qPrintable(tolerance);
        }
    }
}

TEST(CommFilter, EveryItemHasItsIndicatorValueOnEveryKindOfBet)
{
    // Every indicator name, and one the filter does not know.
    const QStringList items = {"负场数",     "平场数",     "胜场数",     "胜平场数",   "胜负场数",   "平负场数",
                               "胜平场数差", "胜负场数差", "平负场数差", "积分和",     "邻号间距和", "号码位积和",
                               "邻号乘积和", "主场连负",   "主场连平",   "主场连胜",   "连号个数",   "胜平连号",
                               "胜负连号",   "平负连号",   "断点数",     "奇偶断点",   "大小断点",   "极号间距",
                               "号码散度",   "数字AC值",   "最大负间隔", "最大平间隔", "最大胜间隔", "神秘项"};
    // The join puts ":0~0;" between the names and the last one gets its own. The ranges have no
    // influence here, since the test reads the values and not the verdict.
    PreparedComm p(items.join(QStringLiteral(":0~0;")) + QStringLiteral(":0~0;"));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.f.Conditions.size(), size_t(items.size()));

    // An ASSERT inside the lambda leaves only the lambda, so the loops below go on with the next
    // bet after a failure.
    const auto check = [&](const TBinChipD& d) {
        const TBetView b = TBetView::ofDigits(d);
        for (int i = 0; i < items.size(); ++i) {
            // ItemValue takes the index of the condition, which equals the index in items because
            // unknown names keep their place. The item with code -1 is compared in the same way.
            ASSERT_EQ(p.f.ItemValue(i, b), TLotFunc::GetValue(p.f.Conditions[size_t(i)].ItemCode, d))
                << qPrintable(items[i]) << " " << qPrintable(TAChipFunc::DigitsToStr(d));
        }
    };
    static constexpr uint8_t Digits[] = {0, 1, 3};
    // Every first half with a few second halves, every second half with a few first halves: the
    // middle of the bet is where the halves meet.
    for (int h = 0; h < 2187; ++h) {
        // In base 3, 0 is seven losses, 1093 is 1111111 and so seven draws, and 2186 is 2222222
        // and so seven wins. 1 and 2 put a single draw or win on the first match of the half,
        // right at the seam, and losses after it.
        for (int other : {0, 1, 2, 1093, 2186}) {
            TBinChipD d{};
            // Both numbers are read in base 3 from the lowest digit up: h fills matches 1 to 7 and
            // other fills 8 to 14.
            for (int k = 0, x = h, y = other; k < 7; ++k, x /= 3, y /= 3) {
                d[size_t(k)] = Digits[x % 3];
                d[size_t(k + 7)] = Digits[y % 3];
            }
            check(d);
            // Turning 14 matches by 7 swaps the halves, so the same pair of numbers also covers h
            // as the second half.
            std::rotate(d.begin(), d.begin() + 7, d.end());
            check(d);
        }
    }
    // Random bets, some with matches outside the bet.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> pick(0, 2);
    std::bernoulli_distribution outside(0.05);
    for (int i = 0; i < 20000; ++i) {
        TBinChipD d{};
        for (uint8_t& x : d) {
            // 9 marks a match without a pick. At 5 percent for each of 14 matches, about half of
            // the bets contain at least one.
            x = outside(rng) ? 9 : Digits[pick(rng)];
        }
        check(d);
    }
}

TEST(CommFilter, BatchAssistNarrowsEachRangeToTheDraws)
{
    TBatFltSet set;
    // The draws have 3, 5, 7 and 5 wins and 3, 3, 1 and 2 draws, which gives the expected ranges
    // 3~7 and 1~3.
    for (const char* draw : {"33311100000000", "33333111000000", "33333331000000", "33333110000000"}) {
        TBinChipF m{};
        TAChipFunc::CompactToMasks(QString::fromLatin1(draw), m);
        set.BetMasks.push_back(m);
    }
    set.OverlayRate = 10000;

    TCommFilter f;
    QStringList lines = {"胜场数:0~14", "平场数:0~14"};
    // The result is the number of lines changed, and a rate of 10000 makes each range cover all
    // four draws.
    EXPECT_EQ(f.RunBatchAssist(lines, set), 2);
    EXPECT_EQ(lines, QStringList({"胜场数:3~7", "平场数:1~3"}));

    // Lines that cannot be read change nothing.
    QStringList bad = {"胜场数:x~14"};
    EXPECT_EQ(f.RunBatchAssist(bad, set), 0);
    EXPECT_EQ(bad, QStringList({"胜场数:x~14"}));
    // Without draws there is nothing to learn from.
    EXPECT_EQ(f.RunBatchAssist(lines, TBatFltSet{}), 0);
}

TEST(CommFilter, APlanWithTheCommonFilterKeepsExactlyTheBetsItsRowsAllow)
{
    TestContext t;
    // The plan as the main window saves it: condition text, tolerance items, total tolerance.
    const QString plan = t.path(QStringLiteral("plan.zcp"));
    // The text is written in GBK, the encoding of the plan file. The filter's name appears under
    // both sections, once with its rows and once with the items that may err.
    writeFile(plan,
              Gbk::encodeLines({"[过滤]",
                                "常用过滤=胜场数:3~9;平场数:2~6;积分和:9~32;断点数:6~11;",
                                "",
                                "[容错]",
                                "常用过滤=积分和|断点数|",
                                "高级过滤=",
                                "总容错=Y|0-1",
                                ""}));
    TFilterFactory list;
    ASSERT_TRUE(list.LoadFromIni(plan));
    // The empty entry "高级过滤=" creates no filter.
    ASSERT_EQ(list.Count(), 1);
    auto* common = dynamic_cast<TCommFilter*>(list.GetItem(0));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetToleranceItems(), QStringLiteral("积分和|断点数|"));
    ASSERT_TRUE(list.PrepareAll());

    // Every single bet of nine free matches, the other five fixed.
    std::vector<TBinChipF> lines;
    TBinChipF all{};
    TAChipFunc::CompactToMasks(QStringLiteral("*********31013"), all);
    // Nine free matches with three outcomes each give 3 to the power 9, or 19683 single bets.
    const int64_t n = TAChipFunc::BetCount(all);
    for (int64_t i = 0; i < n; ++i) {
        TBinChipF line = all;
        int64_t rest = i;
        // The index i is read in base 3, one digit for each free match, so every combination comes
        // up exactly once.
        for (int k = 0; k < 9; ++k) {
            // Each outcome is the bit at its own digit: 1 for 0, 2 for 1 and 8 for 3.
            static constexpr uint8_t Masks[] = {1, 2, 8};
            line[k] = Masks[rest % 3];
            rest /= 3;
        }
        lines.push_back(line);
    }
    int64_t expected = 0;
    for (const TBinChipF& line : lines) {
        const TBinChipD d = TAChipFunc::MasksToDigits(line);
        const int wins = TLotFunc::GetValue(4, d);
        const int draws = TLotFunc::GetValue(2, d);
        const int sum = TLotFunc::GetValue(21, d);
        const int breaks = TLotFunc::GetValue(51, d);
        // Wins and draws are not on the tolerance list, so either one out of range removes the bet
        // whatever the total tolerance says.
        const bool strictHold = wins >= 3 && wins <= 9 && draws >= 2 && draws <= 6;
        const int tolerated = (sum < 9 || sum > 32 ? 1 : 0) + (breaks < 6 || breaks > 11 ? 1 : 0);
        // "总容错=Y|0-1" allows one error in total. A bet that breaks the sum or the breaks alone
        // stays, and one that breaks both goes.
        expected += strictHold && tolerated <= 1 ? 1 : 0;
    }

    for (int threads : {1, 3}) {
        const TFilterRun run(list, threads);
        // The run reads n bets of 14 masks through one pointer, which relies on the vector keeping
        // its elements one after another in memory.
        const TFilterRun::Result r = run.run(lines.front().data(), n, n / 100 + 1, [](int64_t) {
            return true;
        });
        ASSERT_TRUE(r.completed);
        // The count must be the same for one and for three threads.
        EXPECT_EQ(r.keptCount, expected) << threads;
        EXPECT_EQ(r.keptCount + r.removedCount, n);
    }
    // Some bets must stay and some must go, or the comparison above could hold for a filter that
    // keeps everything or nothing.
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, n);
}
