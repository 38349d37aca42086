// The result tools below their windows: random and range picks, recovery of removed bets, merging,
// replacing, adjusting and counting outcomes.

#include <QStringList>

#include <algorithm>

#include "CancelAt.h"
#include "TestContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"
#include "engine/stream/Merger.h"
#include "engine/stream/RemovedBetList.h"
#include "engine/stream/ResultAdjust.h"
#include "engine/stream/ResultPick.h"

#include <gtest/gtest.h>

namespace {

    using chiptest::masks;
    using chiptest::singles;
    using chiptest::texts;

    // The counts, and a header and size that agree with them.
    ::testing::AssertionResult countsAgree(const TChipStream& s, int32_t total, int32_t records, int32_t compounds)
    {
        // A mismatch is reported with actual and expected counts together, as
        // total/records/compounds.
        if (s.TotalBets() != total || s.RecordCount() != records || s.CompoundCount() != compounds) {
            return ::testing::AssertionFailure()
                   << "counts " << s.TotalBets() << "/" << s.RecordCount() << "/" << s.CompoundCount() << ", expected "
                   << total << "/" << records << "/" << compounds;
        }
        // ReadHeader takes the counts from the header bytes again and would overwrite the ones in
        // memory. It therefore runs on a copy, which also allows s to be const.
        TChipStream copy;
        copy.CopyFrom(s);
        copy.ReadHeader();
        if (copy.TotalBets() != total || copy.RecordCount() != records || copy.CompoundCount() != compounds) {
            return ::testing::AssertionFailure() << "header bytes differ from the counts";
        }
        // The header takes 32 bytes and a record 14, so 1000 records make 14032 bytes. Left-over
        // bytes after a shrunken list would show here.
        if (s.Size() != 32 + qint64(records) * 14) {
            return ::testing::AssertionFailure() << "size " << s.Size() << " for " << records << " records";
        }
        return ::testing::AssertionSuccess();
    }

    // A list of the bet texts, one record each.
    struct Bets : TChipStream
    {
        // A compound text stays one record here, which lets a test mix single bets and compounds.
        explicit Bets(const QStringList& bets)
        {
            for (const QString& b : bets) {
                AddBet(b);
            }
        }
    };

    // n different single bets.
    struct Singles : TChipStream
    {
        explicit Singles(int n)
        {
            // The bet total equals the record count, so the list counts no compounds.
            ReplaceAll(singles(n), n);
        }
    };

    // The positions in `from` of the records of `picked`.
    std::vector<int> serials(const TChipStream& from, const TChipStream& picked)
    {
        // Serials count from 1. A record that is not in `from` gives 0, because indexOf returns
        // -1, and of equal texts the first position is taken, so `from` should hold distinct bets.
        const QStringList all = texts(from);
        std::vector<int> result;
        for (const QString& t : texts(picked)) {
            result.push_back(int(all.indexOf(t)) + 1);
        }
        return result;
    }

    // A plain reversal used as the shuffle makes the random picks predictable: the last bet of the
    // pool comes first.
    const TResultPick::Shuffle reverse = [](std::span<TBinChipF> a) {
        std::reverse(a.begin(), a.end());
    };

    TEST(ResultPick, BudgetAndBoundsTexts)
    {
        // A bet costs 2 yuan and the division rounds down, so 9 yuan buy 4 bets. An empty text or
        // a fraction gives no value.
        EXPECT_EQ(TResultPick::BudgetBets(QStringLiteral("2000")), 1000);
        EXPECT_EQ(TResultPick::BudgetBets(QStringLiteral("9")), 4);
        EXPECT_EQ(TResultPick::BudgetBets(QStringLiteral("20.5")), std::nullopt);
        EXPECT_EQ(TResultPick::BudgetBets(QString()), std::nullopt);
        // An empty lower bound counts as 0, while text that is no number makes the whole range
        // invalid.
        EXPECT_EQ(TResultPick::RangeBounds(QString(), QStringLiteral("7")), (std::pair<int64_t, int64_t>(0, 7)));
        EXPECT_EQ(TResultPick::RangeBounds(QStringLiteral("x"), QStringLiteral("7")), std::nullopt);
    }

    TEST(ResultPick, KeepBySerialCompactsInOrder)
    {
        const struct
        {
            int mode;
            int value;
            // Mode 1 keeps the serials whose remainder by 2 equals the value: 1 for odd, 0 for
            // even. Mode 0 takes the value as a step from serial 1, so 3 keeps 1, 4, 7 and 10, and
            // a step of 0 keeps everything.
            std::vector<int> kept;
        } cases[] = {{1, 1, {1, 3, 5, 7, 9}},
                     {1, 0, {2, 4, 6, 8, 10}},
                     {0, 3, {1, 4, 7, 10}},
                     {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
        for (const auto& c : cases) {
            TArrBinChipF a = singles(10);
            // A copy is needed because KeepBySerial moves the kept bets to the front of the same
            // array.
            const TArrBinChipF all = a;
            const int64_t n = TResultPick::KeepBySerial(a, c.mode, c.value);
            // The return value is the number of bets kept, and just that many entries are
            // compared. ASSERT stops the test on a wrong count, so the loop does not read past the
            // kept part.
            ASSERT_EQ(n, int64_t(c.kept.size())) << c.mode << "/" << c.value;
            for (size_t i = 0; i < c.kept.size(); ++i) {
                EXPECT_EQ(a[i], all[size_t(c.kept[i] - 1)]);
            }
        }
    }

    TEST(ResultPick, RandomPickToABudget)
    {
        TestContext t{AddEngineStartupSteps};
        // 2000 yuan on 5000 bets: 1000 of them, all different, taken at random.
        const Singles five(5000);
        TChipStream out;
        QString error;
        ASSERT_TRUE(TResultPick::RandomPick(five, 1000, TResultPick::Pool::All, reverse, out, &error));
        EXPECT_TRUE(countsAgree(out, 1000, 1000, 0));
        std::vector<int> s = serials(five, out);
        // The reversed pool starts at serial 5000, and cutting it to 1000 bets ends at 4001.
        EXPECT_EQ(s.front(), 5000);
        EXPECT_EQ(s.back(), 4001);

        // On 600 bets every bet stays, in its order, and the shuffle is not asked.
        const Singles six(600);
        bool shuffled = false;
        ASSERT_TRUE(TResultPick::RandomPick(
            six,
            1000,
            TResultPick::Pool::All,
            [&](std::span<TBinChipF>) {
                shuffled = true;
            },
            out,
            &error));
        EXPECT_FALSE(shuffled);
        // Comparing the bytes covers the order of the bets and the header in one step.
        EXPECT_EQ(out.Bytes(), six.Bytes());

        // Even spread over 10 bets with 8 yuan: W 4, S 2, the first four of 1, 3, 5, 7, 9.
        const Singles ten(10);
        ASSERT_TRUE(TResultPick::RandomPick(ten, 4, TResultPick::Pool::Spread, reverse, out, &error));
        // The serials rise although reverse was passed: the even spread is not shuffled, or the
        // result would begin with 9.
        EXPECT_EQ(serials(ten, out), (std::vector<int>{1, 3, 5, 7}));
        // Odd and even serials, then shuffled (here reversed) and cut.
        ASSERT_TRUE(TResultPick::RandomPick(ten, 2, TResultPick::Pool::Odd, reverse, out, &error));
        // The odd pool 1, 3, 5, 7, 9 is reversed before the cut, so 2 bets give 9 and 7. Cutting
        // first would give 3 and 1.
        EXPECT_EQ(serials(ten, out), (std::vector<int>{9, 7}));
        // The pool holds 5 bets and 9 are wanted, so they all stay in list order without a
        // shuffle.
        ASSERT_TRUE(TResultPick::RandomPick(ten, 9, TResultPick::Pool::Even, reverse, out, &error));
        EXPECT_EQ(serials(ten, out), (std::vector<int>{2, 4, 6, 8, 10}));
        // A wanted count of 0 empties the list.
        ASSERT_TRUE(TResultPick::RandomPick(ten, 0, TResultPick::Pool::All, reverse, out, &error));
        // out still held the bets of the pick before, so the zeros also show that a pick replaces
        // the content of out.
        EXPECT_TRUE(countsAgree(out, 0, 0, 0));
    }

    TEST(ResultPick, RandomPickSplitsCompoundsAndLeavesTheListAlone)
    {
        TestContext t{AddEngineStartupSteps};
        const Bets list({QStringLiteral("(31)3333333333333"), QStringLiteral("00000000000000")});
        const QByteArray before = list.Bytes();
        TChipStream out;
        // The pool counts single bets: the compound gives 2 and the other record 1. As 3 is below
        // the wanted 10, the order is that of the expansion, with outcome 1 before 3. The call
        // also accepts a null error pointer.
        ASSERT_TRUE(TResultPick::RandomPick(list, 10, TResultPick::Pool::All, reverse, out, nullptr));
        EXPECT_TRUE(countsAgree(out, 3, 3, 0));
        EXPECT_EQ(texts(out),
                  (QStringList{QStringLiteral("13333333333333"),
                               QStringLiteral("33333333333333"),
                               QStringLiteral("00000000000000")}));
        EXPECT_EQ(list.Bytes(), before);
    }

    TEST(ResultPick, RangePickBySerialAndByBetCount)
    {
        TestContext t{AddEngineStartupSteps};
        const Singles ten(10);
        TChipStream out;
        // Both bounds belong to the range and serials count from 1, so 3 to 5 gives three records.
        ASSERT_TRUE(TResultPick::RangePick(ten, TResultPick::Range::Serial, 3, 5, out, nullptr));
        EXPECT_EQ(serials(ten, out), (std::vector<int>{3, 4, 5}));
        EXPECT_TRUE(countsAgree(out, 3, 3, 0));

        const Bets mixed({QStringLiteral("(31)3333333333333"),
                          QStringLiteral("33333333333330"),
                          QStringLiteral("(310)(31)333333333333")});
        // The records hold 2, 1 and 6 bets, so 2 to 5 keeps just the first. A record is taken
        // whole or not at all and is not split.
        ASSERT_TRUE(TResultPick::RangePick(mixed, TResultPick::Range::BetCount, 2, 5, out, nullptr));
        EXPECT_EQ(texts(out), QStringList{QStringLiteral("(13)3333333333333")});
        EXPECT_TRUE(countsAgree(out, 2, 1, 1));
        ASSERT_TRUE(TResultPick::RangePick(mixed, TResultPick::Range::BetCount, 1, 999, out, nullptr));
        // 2 + 1 + 6 = 9 bets in 3 records, two of them compounds. The third count is the number of
        // compound lines here, not the surplus of bets over records.
        EXPECT_TRUE(countsAgree(out, 9, 3, 2));
    }

    TEST(RemovedBetList, CheckSortQueryAndRecover)
    {
        TestContext t{AddEngineStartupSteps};
        const Bets removed({QStringLiteral("33333333333333"),
                            QStringLiteral("00000000000000"),
                            QStringLiteral("11111111111111"),
                            QStringLiteral("31000000000000")});
        TRemovedBetList list;
        list.Load(removed);
        ASSERT_EQ(list.Count(), 4);
        list.SetChecked(0, true);
        // Checking the same bet twice must count once, so the count below is 2 and not 3.
        list.SetChecked(0, true);
        list.SetChecked(3, true);
        EXPECT_EQ(list.CheckedCount(), 2);

        // Sorting moves the marks with their bets.
        list.Sort();
        QStringList order;
        for (int64_t i = 0; i < list.Count(); ++i) {
            order << list.Text(i) + (list.IsChecked(i) ? QStringLiteral("*") : QString());
        }
        EXPECT_EQ(order,
                  (QStringList{QStringLiteral("00000000000000"),
                               QStringLiteral("11111111111111"),
                               QStringLiteral("31000000000000*"),
                               QStringLiteral("33333333333333*")}));

        // The query checks the listed bets that hold the code; checks are only added.
        list.UncheckAll();
        EXPECT_EQ(list.CheckedCount(), 0);
        // The query returns how many bets it checked. In the sorted list the match is at position
        // 2.
        EXPECT_EQ(list.CheckContaining(masks(u"31000000000000")), 1);
        EXPECT_TRUE(list.IsChecked(2));
        EXPECT_EQ(list.RemoveChecked(), 1);
        EXPECT_EQ(list.Count(), 3);

        // Three checked bets go back in reverse list order and raise the total by 3.
        for (int64_t i = 0; i < 3; ++i) {
            list.SetChecked(i, true);
        }
        // The checked bets are taken before RemoveChecked, which drops them from the list; taking
        // them changes nothing, so the count is still 3.
        const TArrBinChipF taken = list.CheckedBets();
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.RemoveChecked(), 3);
        EXPECT_EQ(list.Count(), 0);
        const Bets current({QStringLiteral("(13)3333333333333")});
        TChipStream out;
        ASSERT_TRUE(TRemovedBetList::AppendBets(current, taken, out, nullptr));
        // The compound's 2 bets and the 3 recovered ones make 5 bets in 4 records. The recovered
        // bets are appended behind the current ones.
        EXPECT_TRUE(countsAgree(out, 5, 4, 1));
        EXPECT_EQ(texts(out),
                  (QStringList{QStringLiteral("(13)3333333333333"),
                               QStringLiteral("33333333333333"),
                               QStringLiteral("11111111111111"),
                               QStringLiteral("00000000000000")}));
        // The list worked on its own content: after all removals the stream it was loaded from
        // still has 4 records.
        EXPECT_EQ(removed.RecordCount(), 4);
    }

    TEST(Merger, CountsBetsAcrossListsAndReturnsARange)
    {
        TestContext t{AddEngineStartupSteps};
        const QString x = QStringLiteral("31031031031031");
        const QString y = QStringLiteral("00000000000000");
        TMerger merger;
        // The lists passed in are temporaries that end with the statement, so SourceText and Merge
        // have to work from what AddStream has taken over.
        merger.AddStream(Bets({x, y}));
        merger.AddStream(Bets({QStringLiteral("33333333333333")}));
        // A compound adds each of its singles once; y twice in one list counts 2.
        merger.AddStream(Bets({x, QStringLiteral("(03)0000000000000"), y}));
        // Sources are counted as records, 2 + 1 + 3 = 6, with the compound as one. Position 4,
        // counted from 0, is that compound.
        EXPECT_EQ(merger.SourceCount(), 6);
        EXPECT_EQ(merger.SourceText(4), QStringLiteral("(03)0000000000000"));
        QString error;
        ASSERT_TRUE(merger.Merge(&error));
        // The lists hold 2 + 1 + 4 = 7 single bets, and the merge leaves 4 different ones. y comes
        // from the first list, from the compound and from the third list itself, which gives 3.
        ASSERT_EQ(merger.MergedCount(), 4);
        QStringList merged;
        for (int64_t i = 0; i < merger.MergedCount(); ++i) {
            merged << merger.MergedText(i) + QStringLiteral("=%1").arg(merger.MergedBetCount(i));
        }
        EXPECT_EQ(merged,
                  (QStringList{y + QStringLiteral("=3"),
                               QStringLiteral("30000000000000=1"),
                               x + QStringLiteral("=2"),
                               QStringLiteral("33333333333333=1")}));

        TChipStream out;
        // The bounds are how often a bet occurred, not positions: 2 to 2 returns x, which stands
        // third in the list but occurred twice, and 5 to 5 returns nothing. A returned bet is
        // written once, whatever its count.
        ASSERT_TRUE(merger.Return(1, 9, out, &error));
        EXPECT_TRUE(countsAgree(out, 4, 4, 0));
        ASSERT_TRUE(merger.Return(2, 2, out, &error));
        EXPECT_EQ(texts(out), QStringList{x});
        ASSERT_TRUE(merger.Return(5, 5, out, &error));
        EXPECT_TRUE(countsAgree(out, 0, 0, 0));

        // By count, descending; ties keep their text order.
        merger.SortMerged(TMerger::SortColumn::Count, true);
        // The order by count is y with 3, x with 2, then the two bets with 1, where the text order
        // puts "30..." before "33...".
        EXPECT_EQ(merger.MergedText(0), y);
        EXPECT_EQ(merger.MergedText(2), QStringLiteral("30000000000000"));
        merger.SortMerged(TMerger::SortColumn::Text, true);
        EXPECT_EQ(merger.MergedText(0), QStringLiteral("33333333333333"));
        ASSERT_TRUE(merger.Return(1, 1, out, &error));
        // Return follows the current sort. With the text descending, the two bets that occurred
        // once come back as "33..." and then "30...".
        EXPECT_EQ(texts(out), (QStringList{QStringLiteral("33333333333333"), QStringLiteral("30000000000000")}));
    }

    TEST(Merger, KeysFollowTheTextOrderAndKeepEmptyMatches)
    {
        TestContext t{AddEngineStartupSteps};
        // A bet passes through its merge key and back, so an empty match must survive as "#", even
        // in a line with no outcome at all.
        for (const QString& text : {QStringLiteral("3100########13"), QStringLiteral("##############")}) {
            TMerger merger;
            merger.AddStream(Bets({text}));
            ASSERT_TRUE(merger.Merge(nullptr));
            ASSERT_EQ(merger.MergedCount(), 1);
            EXPECT_EQ(merger.MergedText(0), text);
            TChipStream out;
            ASSERT_TRUE(merger.Return(1, 1, out, nullptr));
            EXPECT_EQ(texts(out), QStringList{text});
        }
    }

    TEST(ResultAdjust, ReplaceAMatch)
    {
        TestContext t{AddEngineStartupSteps};
        const Singles hundred(100);
        TChipStream out;
        // Match 3 by "0" and "1": every bet splits in two.
        ASSERT_TRUE(TResultAdjust::ReplaceMatch(hundred,
                                                TResultAdjust::All(hundred),
                                                3,
                                                TResultAdjust::ReplacementMask(true, true, false),
                                                {},
                                                out,
                                                nullptr));
        // The count doubles from 100 to 200 records because a replacement by two outcomes is
        // written as single bets, and equal results are not merged.
        EXPECT_TRUE(countsAgree(out, 200, 200, 0));
        for (int64_t i = 0; i < out.RecordCount(); ++i) {
            // The two bets made from one record are neighbours, with "0" (1) before "1" (2). Index
            // 2 is match 3.
            EXPECT_EQ(out.RecordData(i)[2], i % 2 == 0 ? 1 : 2);
        }
        // Only where match 2 is "3" before the change, and in records 1 and 2 only.
        const Bets list(
            {QStringLiteral("33333333333333"), QStringLiteral("13333333333333"), QStringLiteral("31111111111111")});
        // The pair is a first and last record, counted from 1. The mask 1 is the new outcome "0",
        // and the 8 is the outcome "3" that match 2 must hold for the change.
        ASSERT_TRUE(TResultAdjust::ReplaceMatch(list, {1, 2}, 2, 1, uint8_t(8), out, nullptr));
        EXPECT_EQ(texts(out),
                  (QStringList{QStringLiteral("30333333333333"),
                               QStringLiteral("10333333333333"),
                               QStringLiteral("31111111111111")}));
        // "#" takes the outcome out.
        ASSERT_TRUE(TResultAdjust::ReplaceMatch(list, TResultAdjust::All(list), 14, 0, {}, out, nullptr));
        EXPECT_EQ(texts(out).first(), QStringLiteral("3333333333333#"));
        EXPECT_TRUE(countsAgree(out, 3, 3, 0));
    }

    TEST(ResultAdjust, ReplaceASubstring)
    {
        TestContext t{AddEngineStartupSteps};
        const Bets list({QStringLiteral("33331111111111"), QStringLiteral("00000000000333")});
        TChipStream out;
        // The replacement runs from left to right and goes on after the text it has put in: "3333"
        // becomes "3131", and of "333" only the first two characters change.
        ASSERT_TRUE(TResultAdjust::ReplaceSubstring(list, TResultAdjust::All(list), u"33", u"31", out, nullptr));
        EXPECT_EQ(texts(out), (QStringList{QStringLiteral("31311111111111"), QStringLiteral("00000000000313")}));
        // Record 2 alone is in range. Its 11 zeros hold "000" three times, and the last two zeros
        // stay. Both strings have the same length, so the line keeps its 14 matches.
        ASSERT_TRUE(TResultAdjust::ReplaceSubstring(list, {2, 2}, u"000", u"#1#", out, nullptr));
        EXPECT_EQ(texts(out), (QStringList{QStringLiteral("33331111111111"), QStringLiteral("#1##1##1#00333")}));
        EXPECT_TRUE(countsAgree(out, 2, 2, 0));
        // A compound goes through its text.
        const Bets compound({QStringLiteral("(13)3333333333333")});
        ASSERT_TRUE(
            TResultAdjust::ReplaceSubstring(compound, TResultAdjust::All(compound), u"33", u"00", out, nullptr));
        // The 13 matches after the group hold six pairs of "33", and the last "3" stays. The group
        // itself has no "33", so the record is still a compound of 2 bets.
        EXPECT_EQ(texts(out), QStringList{QStringLiteral("(13)0000000000003")});
        EXPECT_TRUE(countsAgree(out, 2, 1, 1));
    }

    TEST(ResultAdjust, CountsPercentsAndCells)
    {
        TestContext t{AddEngineStartupSteps};
        const Bets list({QStringLiteral("31033333333333"),
                         QStringLiteral("31133333333333"),
                         QStringLiteral("11#33333333333"),
                         QStringLiteral("01033333333333")});
        const TOutcomeCounts c = TResultAdjust::CountOutcomes(list, TResultAdjust::All(list));
        // The four slots are indexed by the outcome digit 0 to 3. Match 1 reads 3, 3, 1, 0, which
        // gives one "0", one "1", no "2" and two "3".
        EXPECT_EQ(c[0], (std::array<int64_t, 4>{1, 1, 0, 2}));
        // The "#" in the third record is counted in no slot, so the slots of match 3 add up to 3
        // for 4 records.
        EXPECT_EQ(c[2], (std::array<int64_t, 4>{2, 1, 0, 0}));
        EXPECT_EQ(TResultAdjust::CountOutcomes(list, {2, 3})[0], (std::array<int64_t, 4>{0, 1, 0, 1}));
        // 3, 3, 1, 0 at one match.
        EXPECT_EQ(TResultAdjust::CellText(2, 4), QStringLiteral("2 (50.00%)"));
        EXPECT_EQ(TResultAdjust::CellText(1, 4), QStringLiteral("1 (25.00%)"));
        // A count of 0 is written "-" instead of a percentage, which also covers a total of 0,
        // where a division would have no result.
        EXPECT_EQ(TResultAdjust::CellText(0, 4), QStringLiteral("-"));
        EXPECT_EQ(TResultAdjust::CellText(1, 3), QStringLiteral("1 (33.33%)"));
        EXPECT_EQ(TResultAdjust::CellText(0, 0), QStringLiteral("-"));
    }

    TEST(ResultAdjust, AdjustFollowsThePercentages)
    {
        TestContext t{AddEngineStartupSteps};
        // 60 "0" then 40 "1" at match 5; 50/30/20.
        QStringList bets;
        for (int i = 0; i < 100; ++i) {
            // Four matches, the varied one and nine more make the 14; the varied one is match 5.
            bets << QStringLiteral("3333") + QChar(i < 60 ? u'0' : u'1') + QStringLiteral("333333333");
        }
        // Record 101 lies outside the range 1 to 100 adjusted below and has to come through
        // unchanged.
        bets << QStringLiteral("3333#333333333");
        const Bets list(bets);
        TChipStream out;
        // The percentages belong to the outcomes 0, 1 and 3. Of 60 "0" the first 50 stay and 10
        // are surplus; of 40 "1" the first 30 stay and 10 are surplus. These 20 become "3", which
        // had none.
        ASSERT_TRUE(TResultAdjust::Adjust(list, {1, 100}, 5, 50, 30, 20, out, nullptr));
        QString at5;
        for (const QString& text : texts(out)) {
            // The records have no groups, so the character at index 4 is match 5.
            at5 += text[4];
        }
        EXPECT_EQ(at5,
                  QString(50, u'0') + QString(10, u'3') + QString(30, u'1') + QString(10, u'3') + QStringLiteral("#"));
        EXPECT_TRUE(countsAgree(out, 101, 101, 0));
    }

    TEST(ResultAdjust, CancelLeavesTheListWhole)
    {
        TestContext t{AddEngineStartupSteps};
        const Singles list(200000);
        t.ctx().setProgressFactory([] {
            // The sink cancels at its first step, before a result can be complete.
            return std::make_unique<CancelAt>(1);
        });
        TChipStream out;
        // The error starts with a text so that the check can show it being cleared: a cancel
        // returns false without a message, which tells it from a failure.
        QString error = QStringLiteral("x");
        EXPECT_FALSE(TResultAdjust::ReplaceMatch(list, TResultAdjust::All(list), 1, 3, {}, out, &error));
        EXPECT_TRUE(error.isEmpty());
        // The cancelled call leaves out without records, so a caller cannot take over a
        // half-finished list.
        EXPECT_EQ(out.RecordCount(), 0);
        EXPECT_FALSE(TResultAdjust::Adjust(list, TResultAdjust::All(list), 1, 10, 10, 80, out, &error));
        EXPECT_EQ(out.RecordCount(), 0);
    }

} // namespace
