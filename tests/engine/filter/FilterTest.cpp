/*
 * Checks how raw error counts turn into the number a filter reports once its own tolerance, its
 * super tolerance and the cap have been applied. RawFilter feeds chosen counts through Test,
 * TestAll and Debug, so the tables can pin CountErrors, CountAllErrors, DebugWithTolerance and
 * CountRawErrors to exact numbers. TSupFilter covers the way settings text becomes tolerance
 * ranges and conditions, and its one-line encoding. The last test checks that the compact text of
 * a bet is kept apart for each thread.
 */
#include "engine/filter/Filter.h"

#include <QString>

#include <climits>
#include <random>
#include <thread>

#include "engine/filter/SupFilter.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/CompactText.h"

#include <gtest/gtest.h>

namespace {

    // A filter whose raw counts are set by the test. When told to, it stops counting its
    // conditions once the bet fails anyway, as most kinds do.
    class RawFilter : public TSupFilter
    {
    public:
        int errors = 0;
        int supErrors = 0;
        // Matters to Test only; TestAll and Debug hand out the full counts whatever this says.
        bool stopsEarly = false;
        QList<TOneDebugResult> items;

        TFilterErrors Test(const TBetView&) const override
        {
            int e = 0;
            for (int i = 0; i < errors; ++i) {
                ++e;
                // Asks after each counted error, so the result depends on the tolerance in force:
                // with none set and errors = 5, the loop ends at 1.
                if (stopsEarly && IsOverTolerance(e)) {
                    break;
                }
            }
            // Super errors are counted only while the super tolerance is on.
            return {e, SupTolEnabled ? supErrors : 0};
        }
        TFilterErrors TestAll(const TBetView&) const override
        {
            // Hands out the super errors even while the super tolerance is off, unlike Test. The
            // row "super off ignores super errors" therefore needs CountAllErrors itself to drop
            // the 7.
            return {errors, supErrors};
        }
        TDebugResult Debug(const TBetView& bet, bool showAll) const override
        {
            // Starting from the base result keeps its other fields; only the items and the two raw
            // counts are replaced.
            TDebugResult r = TFilter::Debug(bet, showAll);
            r.Items = items;
            r.Errors = errors;
            r.SupErrors = supErrors;
            return r;
        }
    };

    // RawFilter never looks at the bet, so one fixed line of 14 digits serves every test that
    // needs an argument.
    TBetView anyBet()
    {
        return TBetView::ofDigits({3, 1, 0, 3, 1, 0, 3, 1, 0, 3, 1, 0, 3, 1});
    }

} // namespace

TEST(FilterTest, CountErrorsAppliesBothTolerancesAndTheCap)
{
    struct Case
    {
        const char* what;
        bool tol;
        int tolMin, tolMax;
        bool sup;
        int supMin, supMax;
        bool capAtOne;
        int errors, supErrors;
        int expected;
    };
    // Each band is judged alone and the results are added. A raw count inside its band gives 0, a
    // count below the minimum gives 1, and a count above the maximum stays as it is. For "both
    // bands missed by a clean bet", 0 lies below 1 in both bands, so 1 + 1 = 2, which the cap then
    // lowers to 1.
    const std::vector<Case> cases = {
        {"own 1-3, no error fails once", true, 1, 3, false, 0, 0, false, 0, 0, 1},
        {"own 1-3, one error passes", true, 1, 3, false, 0, 0, false, 1, 0, 0},
        {"own 1-3, three errors pass", true, 1, 3, false, 0, 0, false, 3, 0, 0},
        {"own 1-3, five errors stay", true, 1, 3, false, 0, 0, false, 5, 0, 5},
        {"own 1-3, five errors capped", true, 1, 3, false, 0, 0, true, 5, 0, 1},
        {"no own tolerance, two errors", false, 0, 0, false, 0, 0, false, 2, 0, 2},
        {"no own tolerance, two errors capped", false, 0, 0, false, 0, 0, true, 2, 0, 1},
        {"no own tolerance, no error", false, 0, 0, false, 0, 0, true, 0, 0, 0},
        {"super off ignores super errors", false, 0, 0, false, 0, 0, false, 0, 7, 0},
        {"super 0-2 passes two", false, 0, 0, true, 0, 2, false, 0, 2, 0},
        {"super 0-2, three stay", false, 0, 0, true, 0, 2, false, 0, 3, 3},
        {"super 1-2, none fails once", false, 0, 0, true, 1, 2, false, 0, 0, 1},
        {"both bands missed by a clean bet", true, 1, 3, true, 1, 2, false, 0, 0, 2},
        {"both bands missed, capped", true, 1, 3, true, 1, 2, true, 0, 0, 1},
        {"own passes, super fails", true, 1, 3, true, 0, 1, false, 2, 4, 4},
    };
    const TBetView bet = anyBet();
    for (const Case& c : cases) {
        RawFilter f;
        f.TolEnabled = c.tol;
        f.TolMin = c.tolMin;
        f.TolMax = c.tolMax;
        f.SupTolEnabled = c.sup;
        f.SupTolMin = c.supMin;
        f.SupTolMax = c.supMax;
        f.CapAtOne = c.capAtOne;
        f.errors = c.errors;
        f.supErrors = c.supErrors;
        // stopsEarly stays off here, so both methods start from complete counts and must reach the
        // same number.
        EXPECT_EQ(f.CountErrors(bet), c.expected) << c.what;
        EXPECT_EQ(f.CountAllErrors(bet), c.expected) << c.what;
    }
}

TEST(FilterTest, ParseToleranceReadsOnlyWellFormedLines)
{
    struct Case
    {
        QString line;
        char16_t letter;
        bool ok;
        int min, max; // -7 stands for "left untouched"
    };
    // The letter matches in either case. The rows fall into three outcomes: a range that was read,
    // a malformed line that leaves min and max alone, and a line of the right shape but with a
    // wrong letter or number, which returns false yet resets both to 0.
    const std::vector<Case> cases = {
        {"E|1-3", u'e', true, 1, 3},
        {"e|1-3", u'E', true, 1, 3},
        {"E|10-20", u'e', true, 10, 20},
        {"S|0-2", u's', true, 0, 2},
        // The first "-" at the third character: not a tolerance line.
        {"E|-1-2", u'e', false, -7, -7},
        {"E1-3", u'e', false, -7, -7},
        {"E|5", u'e', false, -7, -7},
        {"E|", u'e', false, -7, -7},
        // A well-formed line of another letter clears the range.
        {"S|0-2", u'e', false, 0, 0},
        {"E|1-x", u'e', false, 0, 0},
        {"E|12-", u'e', false, 0, 0},
        // The maximum is read from at most nine characters.
        {"E|1-1234567890", u'e', true, 1, 123456789},
    };
    for (const Case& c : cases) {
        // No row parses to -7, so a range left alone can be told from one reset to 0.
        int min = -7;
        int max = -7;
        EXPECT_EQ(TFilter::ParseTolerance(c.line, min, max, QChar(c.letter)), c.ok) << qPrintable(c.line);
        EXPECT_EQ(min, c.min) << qPrintable(c.line);
        EXPECT_EQ(max, c.max) << qPrintable(c.line);
    }
}

// ParseAndPrepare succeeds only if at least one condition is left once the tolerance lines are
// taken out. A text of tolerance lines alone fails, although its ranges have been read.
TEST(FilterTest, ParseSettingsSplitsToleranceLinesFromConditions)
{
    struct Case
    {
        QString settings;
        bool ok;
        bool tol;
        int tolMin, tolMax;
        bool sup;
        int supMin, supMax;
        QStringList conditions;
    };
    // "E|-1-2" is no tolerance line, so it ends up among the conditions. The one-line row is
    // joined from pieces because a \x escape takes in every hex digit that follows: "\x07A" in one
    // literal would not be the character 7 and then "A".
    const std::vector<Case> cases = {
        {"E|1-2\r\nS|0-1", false, true, 1, 2, true, 0, 1, {}},
        {"E|1-2", false, true, 1, 2, false, 0, 0, {}},
        {"E|1-2\r\nS|0-1\r\nA", true, true, 1, 2, true, 0, 1, {"A"}},
        {"S|0-2\r\nA", true, false, 0, 0, true, 0, 2, {"A"}},
        {"E|-1-2\r\nA", true, false, 0, 0, false, 0, 0, {"E|-1-2", "A"}},
        {"A\r\nB\r\n", true, false, 0, 0, false, 0, 0, {"A", "B"}},
        {"  \r\n ", false, false, 0, 0, false, 0, 0, {}},
        {"", false, false, 0, 0, false, 0, 0, {}},
        // The one-line form of a plan file is read as well.
        {QStringLiteral("E|1-3;\x07") + "A;\x07" + "B", true, true, 1, 3, false, 0, 0, {"A", "B"}},
        {"胜场数:3~9;平场数:2~6;", true, false, 0, 0, false, 0, 0, {"胜场数:3~9", "平场数:2~6"}},
    };
    for (const Case& c : cases) {
        TSupFilter f;
        f.Settings = c.settings;
        const bool ok = f.ParseAndPrepare();
        EXPECT_EQ(ok, c.ok) << qPrintable(c.settings);
        EXPECT_EQ(f.PrepareFailed(), !c.ok) << qPrintable(c.settings);
        EXPECT_EQ(f.TolEnabled, c.tol) << qPrintable(c.settings);
        EXPECT_EQ(f.TolMin, c.tolMin) << qPrintable(c.settings);
        EXPECT_EQ(f.TolMax, c.tolMax) << qPrintable(c.settings);
        if (c.ok) {
            // Prepare of the condition-list base switches the super tolerance off again.
            EXPECT_FALSE(f.SupTolEnabled) << qPrintable(c.settings);
            EXPECT_EQ(f.Conditions, c.conditions) << qPrintable(c.settings);
        } else {
            // After a failure the flag still shows what the text said: "E|1-2\r\nS|0-1" leaves it
            // on.
            EXPECT_EQ(f.SupTolEnabled, c.sup) << qPrintable(c.settings);
        }
        // The super range outlives its flag. "E|1-2\r\nS|0-1\r\nA" ends with the flag off but the
        // range still 0-1.
        EXPECT_EQ(f.SupTolMin, c.supMin) << qPrintable(c.settings);
        EXPECT_EQ(f.SupTolMax, c.supMax) << qPrintable(c.settings);
    }
}

TEST(FilterTest, ParseAndPrepareStartsFromClearedRanges)
{
    TSupFilter f;
    // Leftovers of an earlier use. The text "A" has no tolerance line to overwrite them, so
    // parsing has to reset them itself.
    f.TolEnabled = true;
    f.TolMin = 4;
    f.TolMax = 9;
    f.SupTolMin = 3;
    f.Settings = "A";
    ASSERT_TRUE(f.ParseAndPrepare());
    EXPECT_FALSE(f.TolEnabled);
    EXPECT_EQ(f.TolMin, 0);
    EXPECT_EQ(f.TolMax, 0);
    EXPECT_EQ(f.SupTolMin, 0);
}

TEST(FilterTest, OneLineFormRoundTrip)
{
    const QString twoLines = QStringLiteral("A\r\nB");
    // CR turns into ";" and the LF right after it into character 7, so the two-character line
    // break stays two characters long.
    const QString encoded = TSupFilter::EncodeSettings(twoLines);
    EXPECT_EQ(encoded, QStringLiteral("A;") + QChar(7) + QStringLiteral("B"));
    EXPECT_EQ(TSupFilter::DecodeSettings(encoded), twoLines);

    // Without an LF after it, CR gives a bare ";", and decoding brings back only the CR.
    EXPECT_EQ(TSupFilter::EncodeSettings(u"A\r"), QStringLiteral("A;"));
    EXPECT_EQ(TSupFilter::DecodeSettings(u"A;"), QStringLiteral("A\r"));
    // A lone LF is not part of a line break of the form and stays.
    EXPECT_EQ(TSupFilter::EncodeSettings(u"A\nB"), QStringLiteral("A\nB"));
    // A ";" inside a line comes back as a line break.
    EXPECT_EQ(TSupFilter::DecodeSettings(TSupFilter::EncodeSettings(u"a;b")), QStringLiteral("a\rb"));
}

TEST(FilterTest, DebugWithToleranceExplainsAMissedBand)
{
    const TBetView bet = anyBet();
    RawFilter f;
    f.items = {{"条件", "5", 0}};
    f.TolEnabled = true;
    f.TolMin = 1;
    f.TolMax = 2;
    f.SupTolEnabled = true;
    f.SupTolMin = 1;
    f.SupTolMax = 3;
    // With the cap off the total can show both missed bands, 1 + 1 = 2.
    f.CapAtOne = false;

    TDebugResult r = f.DebugWithTolerance(bet, true);
    EXPECT_EQ(r.FilterName, f.Name);
    ASSERT_EQ(r.Items.size(), 3);
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("条件"));
    EXPECT_EQ(r.Items[1].Caption, QStringLiteral("本级容错：1-2"));
    // The added item shows the raw count, 0, while its verdict is the 1 error charged for missing
    // the band.
    EXPECT_EQ(r.Items[1].Value, QStringLiteral("0"));
    EXPECT_EQ(r.Items[1].Verdict, 1);
    EXPECT_EQ(r.Items[2].Caption, QStringLiteral("超容错：1-3"));
    EXPECT_EQ(r.Items[2].Verdict, 1);
    EXPECT_EQ(r.Errors, 1);
    EXPECT_EQ(r.SupErrors, 1);
    EXPECT_EQ(r.Total, 2);
    // The explanation and the plain count must agree, or the report would contradict the filter's
    // result.
    EXPECT_EQ(r.Total, f.CountErrors(bet));

    // Inside both bands: no extra item and nothing counts.
    f.errors = 2;
    f.supErrors = 3;
    r = f.DebugWithTolerance(bet, true);
    EXPECT_EQ(r.Items.size(), 1);
    EXPECT_EQ(r.Total, 0);

    // Outside a band with errors: they stay, without an item; the cap applies to the total.
    f.CapAtOne = true;
    // 5 lies above the maximum of 2 and stays in Errors, while Total is capped to 1. Debug still
    // returns 3 super errors, which must vanish because that tolerance is now off.
    f.errors = 5;
    f.SupTolEnabled = false;
    r = f.DebugWithTolerance(bet, false);
    EXPECT_EQ(r.Items.size(), 1);
    EXPECT_EQ(r.Errors, 5);
    EXPECT_EQ(r.SupErrors, 0);
    EXPECT_EQ(r.Total, 1);
}

TEST(FilterTest, CountRawErrorsCountsEveryFailureAndLeavesTheSettings)
{
    const TBetView bet = anyBet();
    RawFilter f;
    f.stopsEarly = true;
    f.errors = 5;
    f.supErrors = 2;
    // Without a tolerance the filter stops at its first failure.
    EXPECT_EQ(f.Test(bet).Errors, 1);

    // The second argument picks the count: 1 for own errors, 2 for super errors, 0 for their sum,
    // 5 + 2 = 7. The super errors must arrive even though their tolerance is off.
    EXPECT_EQ(f.CountRawErrors(bet, 1), 5);
    EXPECT_EQ(f.CountRawErrors(bet, 2), 2);
    EXPECT_EQ(f.CountRawErrors(bet, 0), 7);
    EXPECT_FALSE(f.TolEnabled);
    EXPECT_FALSE(f.SupTolEnabled);
    EXPECT_EQ(f.TolMax, 0);
    EXPECT_EQ(f.SupTolMax, 0);
    // Still 1, so the early stop works as it did before the raw counts were taken.
    EXPECT_EQ(f.Test(bet).Errors, 1);

    // An enabled tolerance must neither shorten the raw count of 5 nor be changed by the call.
    f.TolEnabled = true;
    f.TolMin = 1;
    f.TolMax = 2;
    EXPECT_EQ(f.CountRawErrors(bet, 1), 5);
    EXPECT_TRUE(f.TolEnabled);
    EXPECT_EQ(f.TolMax, 2);
}

TEST(FilterTest, TheCompactTextOfABetBelongsToEachThread)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        TBinChipF line;
        for (uint8_t& m : line) {
            m = uint8_t(rng() % 16);
        }
        const TBetView bet = TBetView::of(line);
        const QLatin1StringView text = CompactTextOf(bet);
        ASSERT_EQ(QString(text), TAChipFunc::MasksToCompact(line));
        // A QLatin1StringView carries its length and promises no terminator, so the zero after the
        // text is checked separately.
        ASSERT_EQ(text.data()[text.size()], '\0');
        // Asked again for the same bet, the text is not made again.
        EXPECT_EQ(CompactTextOf(TBetView::of(line)).data(), text.data());
    }

    const TBetView threes = TBetView::ofDigits({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    // A view owns no characters. It is taken before the other thread starts and read after that
    // thread ends, so an overwritten text would show up.
    const QLatin1StringView mine = CompactTextOf(threes);
    // A QString holds its own copy, which stays valid after the thread and its text are gone.
    QString theirs;
    std::thread other([&theirs] {
        theirs = QString(CompactTextOf(TBetView::ofDigits({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9})));
    });
    // Must come before theirs is read, since the thread writes it, and before the std::thread
    // object is destroyed, which would end the program if it were still joinable.
    other.join();
    EXPECT_EQ(theirs, QStringLiteral("0000000000000#"));
    // The other thread's bet left this thread's text alone.
    EXPECT_EQ(QString(mine), QStringLiteral("33333333333333"));
}
