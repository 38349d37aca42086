/*
 * Checks the four filter kinds that judge a bet by its odds: two by the odds sum and by how often
 * the first, second or third choice is taken, two by figures over groups of matches. The SP kinds
 * derive from the plain ones and share their cases. Settings are assigned and prepared first; Test
 * then gives the error count and Debug the explanation. Fixed cases mostly use odds of 2, 3 and 4
 * for results 3, 1 and 0 in every match, and random cases compare Test with plain evaluations of
 * the filter's parsed data.
 */
#include <QStringList>

#include "OddsMediaTestUtil.h"
#include "TestContext.h"
#include "data/EuroBet.h"
#include "engine/base/Gbk.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/EuroBetFilter.h"
#include "filters/kinds/OddFzFilter.h"
#include "filters/kinds/OddJcFzFilter.h"
#include "filters/kinds/SpBetFilter.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FilterKinds.h"

#include <gtest/gtest.h>

using namespace OddsMediaTest;

namespace {

    // Builds the flags of a PL part: place c says whether that choice may be taken exactly c
    // times, with 15 places for 0 to 14. flags({9}) allows nine times only. A count above 14 would
    // index past the end of the string.
    QString flags(std::initializer_list<int> counts)
    {
        QString f(15, u'n');
        for (int c : counts) {
            f[c] = u'Y';
        }
        return f;
    }

    // Preparation happens in the constructor, so a test has to look at ok before it uses errors().
    // The filter itself stays accessible for its parsed fields and for Debug.
    template <typename F> struct PreparedOdds
    {
        explicit PreparedOdds(const QString& settings)
        {
            f.Settings = settings;
            ok = f.ParseAndPrepare();
        }
        int errors(const TBetView& b) const
        {
            return f.Test(b).Errors;
        }
        F f;
        bool ok = false;
    };

} // namespace

TEST(EuroBetFilter, EachFailingPartIsOneError)
{
    struct Case
    {
        const char* what;
        QString parts;
        const char* bet;
        int errors;
    };
    // 9 first choices, 4 second, 1 third; odds sum 34.
    const char* const NineFourOne = "33333333311110";
    // Odds sum exactly 35.
    const char* const SumThirtyFive = "33333331111111";
    // NineFourOne sums to 9 x 2 + 4 x 3 + 1 x 4 = 34, SumThirtyFive to 7 x 2 + 7 x 3 = 35. Every
    // failing part counts although no tolerance is set, so three failing parts give 3. The group
    // kinds differ here: they stop at the first error.
    const std::vector<Case> cases = {
        {"first choice 8 to 10 passes", ",PL1:" + flags({8, 9, 10}), NineFourOne, 0},
        {"third choice 0 only fails", ",PL1:" + flags({8, 9, 10}) + ",PL3:" + flags({0}), NineFourOne, 1},
        {"second choice 4 allowed", ",PL2:" + flags({4}), NineFourOne, 0},
        {"all three parts fail", ",PL1:" + flags({0}) + ",PL2:" + flags({0}) + ",PL3:" + flags({0}), NineFourOne, 3},
        {"sum bounds are inclusive", ",PLH:25.0~35.0", SumThirtyFive, 0},
        {"sum just beyond", ",PLH:25.0~34.9999", SumThirtyFive, 1},
        {"sum and a choice", ",PLH:25.0~33.0,PL1:" + flags({9}), NineFourOne, 1},
        {"a key in lower case is ignored", ",pl1:" + flags({0}), NineFourOne, 0},
        {"an unknown key is ignored", ",PLX:1~2, PL2:" + flags({4}), NineFourOne, 0},
        {"no count ticked: every bet fails", ",PL2:" + QString(15, u'n'), NineFourOne, 1},
    };
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            // One base pointer serves both kinds, and the SP kind has to judge each case exactly
            // as the plain one does.
            std::unique_ptr<TEuroBetFilter> f =
                kind == 0 ? std::make_unique<TEuroBetFilter>() : std::make_unique<TSpBetFilter>();
            f->Settings = Flat + c.parts;
            ASSERT_TRUE(f->ParseAndPrepare()) << c.what;
            EXPECT_EQ(f->Test(bet(c.bet)).Errors, c.errors) << c.what;
            EXPECT_EQ(f->Test(bet(c.bet)).SupErrors, 0) << c.what;
            EXPECT_EQ(f->Debug(bet(c.bet), false).Errors, c.errors) << c.what;
        }
    }
}

TEST(EuroBetFilter, PrepareRefusesWhatItCannotRead)
{
    // A known part that cannot be read makes the whole text fail, in contrast to an unknown key,
    // which is ignored.
    const std::vector<std::pair<const char*, QString>> bad = {
        {"no settings", QString()},
        {"no part", Flat},
        {"the first comma too early", QStringLiteral("2.00#3.0,PL1:") + flags({1})},
        {"a sum bound that is no number", Flat + ",PLH:25.0~abc"},
        {"a sum without ~", Flat + ",PLH:25.0"},
        {"fewer than 15 flags", Flat + ",PL2:YYY"},
        {"no flags at all", Flat + ",PL2:"},
    };
    for (const auto& [what, settings] : bad) {
        PreparedOdds<TEuroBetFilter> p(settings);
        EXPECT_FALSE(p.ok) << what;
    }
}

TEST(EuroBetFilter, ExplainsEachPartAsWrittenWithItsValue)
{
    // The tolerance line stands in front of the odds and must be taken off before they are read.
    // The bet sums to 34, just above 33.5, while its nine first choices are allowed.
    PreparedOdds<TEuroBetFilter> p("E|0-1\r\n" + Flat + ",PLH:25.0~33.5,PL1:" + flags({9}));
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.f.TolEnabled);
    const TDebugResult r = p.f.Debug(bet("33333333311110"), true);
    EXPECT_EQ(r.FilterName, QStringLiteral("胜负赔率过滤"));
    ASSERT_EQ(r.Items.size(), 2);
    // Items come in the order of the settings, and the caption repeats the part as typed, so 25.0
    // is not shortened.
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("PLH:25.0~33.5"));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("34"));
    EXPECT_EQ(r.Items[0].Verdict, 1);
    EXPECT_EQ(r.Items[1].Value, QStringLiteral("9"));
    EXPECT_EQ(r.Items[1].Verdict, 0);
    EXPECT_EQ(r.Errors, 1);
    // Only the failed part without showAll.
    EXPECT_EQ(p.f.Debug(bet("33333333311110"), false).Items.size(), 1);
}

TEST(OddFzFilter, LinesOfTheOddsItems)
{
    struct Case
    {
        const char* what;
        // A K line fails a bet whose value lies outside the range, a D or d line one whose value
        // lies inside. Over the first seven matches, seven 3s sum to 7 x 2 = 14, inside 10.5~14.2,
        // and seven 1s to 7 x 3 = 21, outside.
        QString line;
        const char* bet;
        int errors;
    };
    // Only matches marked Y count, and a choice average takes just those where the bet has that
    // choice: thirteen 1s and one 3 give a second choice average of 39 / 13 = 3.00. For 3 and 1
    // the average over the group is (2 + 3) / 2 = 2.50, and for 3, 1 and 0 the product is 2 x 3 x
    // 4 = 24.
    const std::vector<Case> cases = {
        {"odds sum of the first seven inside", "K|赔率和:YYYYYYYnnnnnnn:10.5~14.2", "33333331111111", 0},
        {"odds sum of the first seven outside", "K|赔率和:YYYYYYYnnnnnnn:10.5~14.2", "11111113333333", 1},
        {"a delete line inside", "D|赔率和:YYYYYYYnnnnnnn:10.5~14.2", "33333331111111", 1},
        {"a bound in lower case d", "d|赔率和:YYYYYYYnnnnnnn:10.5~14.2", "33333331111111", 1},
        {"0.00~0.00 deletes nothing", "D|赔率和:YYYYYYYYYYYYYY:0.00~0.00", "31031031031031", 0},
        {"never the favourite: 0 is not judged", "K|首赔均值:YYYYYYYYYYYYYY:5.00~6.00", "11111111111111", 0},
        {"the favourite taken: judged", "K|首赔均值:YYYYYYYYYYYYYY:5.00~6.00", "11111111111113", 1},
        {"second choice average", "K|次赔均值:YYYYYYYYYYYYYY:3.00~3.00", "11111111111113", 0},
        {"home odds average", "K|主赔均值:nnnnnnnnnnnnnY:2.00~2.00", "11111111111113", 0},
        {"away odds average", "K|客赔均值:YYYYYYYYYYYYYY:4.00~4.00", "00000000000001", 0},
        {"average over the group", "K|赔率均值:YYnnnnnnnnnnnn:2.50~2.50", "31000000000000", 0},
        {"product", "K|赔率积:YYYnnnnnnnnnnn:24.00~24.00", "31000000000000", 0},
        {"probability product in millionths", "K|概率积:YYYYYYYYYYYYYY:0.50~2.00", "33333331111111", 0},
        {"probability product too high", "K|概率积:YYYYYYYYYYYYYY:0.50~2.00", "33333333333333", 1},
        {"two failing lines", "K|赔率和:YYnnnnnnnnnnnn:1~2\r\nK|赔率和:nnYYnnnnnnnnnn:1~2", "33333333333333", 1},
    };
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<TOddFzFilter> f =
                kind == 0 ? std::make_unique<TOddFzFilter>() : std::make_unique<TOddJcFzFilter>();
            f->Settings = Flat + ";" + c.line;
            ASSERT_TRUE(f->ParseAndPrepare()) << c.what;
            EXPECT_EQ(f->Test(bet(c.bet)).Errors, c.errors) << c.what;
        }
    }
    // Without own tolerance the second failing line is not looked at; with one it is.
    PreparedOdds<TOddFzFilter> tolerant("E|0-3\r\n" + Flat +
                                        ";K|赔率和:YYnnnnnnnnnnnn:1~2\r\nK|赔率和:nnYYnnnnnnnnnn:1~2");
    ASSERT_TRUE(tolerant.ok);
    // Both lines sum to 2 + 2 = 4 against 1~2, so both fail. The same two lines in the table above
    // gave 1.
    EXPECT_EQ(tolerant.errors(bet("33333333333333")), 2);
}

TEST(OddFzFilter, OnlyTheTenOddsItemsAndReadableLinesPrepare)
{
    // The item name has to match exactly: one blank behind it already makes it unknown.
    const std::vector<std::pair<const char*, QString>> bad = {
        {"an indicator of another kind", "K|胜场数:YYYYYYYYYYYYYY:1~2"},
        {"an unknown name", "K|赔率和 :YYYYYYYYYYYYYY:1~2"},
        {"no colon", "K|赔率和"},
        {"colon first", ":赔率和:YYYYYYYYYYYYYY:1~2"},
        {"no range", "K|赔率和:YYYYYYYYYYYYYY"},
        {"no ~", "K|赔率和:YYYYYYYYYYYYYY:1"},
        {"a bound that is no number", "K|赔率和:YYYYYYYYYYYYYY:1~x"},
    };
    for (const auto& [what, line] : bad) {
        PreparedOdds<TOddFzFilter> p(Flat + ";" + line);
        EXPECT_FALSE(p.ok) << what;
    }
    // The semicolon without lines behind it is a valid condition, and the bet passes it.
    PreparedOdds<TOddFzFilter> none(Flat + ";");
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.errors(bet("33333333333333")), 0);
    // A short group reads its missing matches as outside the group.
    PreparedOdds<TOddFzFilter> shortGroup(Flat + ";K|赔率和:YY:5~5");
    ASSERT_TRUE(shortGroup.ok);
    // Matches 1 and 2 form the group and give 2 + 3 = 5; the other twelve add nothing.
    EXPECT_EQ(shortGroup.errors(bet("31333333333333")), 0);
}

TEST(OddFzFilter, ExplainsWithTwoDecimals)
{
    PreparedOdds<TOddFzFilter> p(Flat + ";K|赔率和:YYYYYYYnnnnnnn:10.5~14.2\r\nK|首赔均值:YYYYYYYYYYYYYY:5~6");
    ASSERT_TRUE(p.ok);
    // The first seven matches are 1s and sum to 21, above 14.2. The seven 3s give a first choice
    // average of 2.00, below 5, so both lines fail.
    const TDebugResult r = p.f.Debug(bet("11111113333333"), true);
    ASSERT_EQ(r.Items.size(), 2);
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("K|赔率和:YYYYYYYnnnnnnn:10.5~14.2"));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("21.00"));
    EXPECT_EQ(r.Items[0].Verdict, 1);
    EXPECT_EQ(r.Items[1].Value, QStringLiteral("2.00"));
    // Debug counts both failing lines although no tolerance is set, where Test ends at the first
    // one.
    EXPECT_EQ(r.Errors, 2);
}

namespace {

    // Gives 14 matches of three odds, each followed by "#". The usual values run from 1.00 to 6.75
    // in steps of a quarter.
    QString randomOddsText(Bets& r, bool wide)
    {
        QString text;
        for (int k = 0; k < 14; ++k) {
            for (int j = 0; j < 3; ++j) {
                if (wide && r.pick(20) == 0) {
                    // The largest odds the filters take.
                    text += QStringLiteral("9999.99#");
                } else if (r.pick(30) == 0) {
                    text += QStringLiteral("0#");
                } else {
                    // Few distinct values, so equal odds and ties occur.
                    text += QString::number(1.0 + 0.25 * r.pick(24), 'f', 2) + u'#';
                }
            }
        }
        return text;
    }

    // A range around the value of a sample bet, its bounds often exactly on a value.
    QString rangeAround(Bets& r, Currency v)
    {
        // Bounds on the value, one unit beside it or further away, on either side of it.
        const auto bound = [&] {
            // The result is how far a limit lies beyond v, in raw units: 0 puts the limit on v, 1
            // just past it so that v is inside, and -1 just short of it so that v is outside.
            switch (r.pick(4)) {
            case 0:
                return int64_t(0);
            case 1:
                return int64_t(1);
            case 2:
                return int64_t(-1);
            default:
                return int64_t(r.pick(50000));
            }
        };
        // bound() is drawn anew for each side. With -1 on both, lo is v + 1 and hi is v - 1: a
        // range no value can meet, whose text still has to prepare.
        const Currency lo = Currency::fromRaw(v.raw() - bound());
        const Currency hi = Currency::fromRaw(v.raw() + bound());
        // The limits reach the filter as text, so toString has to keep the last raw unit, or a
        // limit beside v would fall onto v.
        return lo.toString() + u'~' + hi.toString();
    }

    QString tolerance(Bets& r)
    {
        switch (r.pick(3)) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("E|0-%1\r\n").arg(r.pick(3));
        default:
            return QStringLiteral("E|1-%1\r\n").arg(1 + r.pick(3));
        }
    }

    // The test as the kind is specified, the plain way.
    int plainEuroErrors(const TEuroBetFilter& f, const TBetView& b)
    {
        // There is no early stop here: each enabled part is judged whatever the tolerance, so the
        // result goes up to 4.
        int errors = 0;
        const Currency sum = TEuroBet::OddsSum(f.Odds, b.digits);
        // Both limits belong to the range; only a sum strictly beyond one of them is an error.
        if (f.PartEnabled[0] && (sum < f.SumMin || sum > f.SumMax)) {
            ++errors;
        }
        for (size_t j = 0; j < 3; ++j) {
            // Place 0 of PartEnabled is the sum, so choice j has place j + 1. SameDigits counts
            // the matches where the bet equals the j-th choice, and that count picks the flag:
            // nine first choices look at ShotFlags[0][9].
            if (f.PartEnabled[j + 1] && !f.ShotFlags[j][size_t(TLotFunc::SameDigits(b.digits, f.ChoiceBets[j]))]) {
                ++errors;
            }
        }
        return errors;
    }

    // Reference for TOddFzFilter::Test over its parsed lines. It takes the figure from ItemValue
    // as given and fixes what follows from it: when a line is judged, when it fails and where the
    // loop stops.
    int plainGroupErrors(const TOddFzFilter& f, const TBetView& b)
    {
        int errors = 0;
        for (const TOddFzSet& s : f.OddsParts) {
            const int64_t v = TOddFzFilter::ItemValue(f.Odds, f.ChoiceBets, s, b.digits);
            // A value of 0 is not judged by either kind of line, for example a first choice
            // average when the bet takes no first choice. This holds even if 0 lies inside the
            // range of a D line.
            if (v <= 0) {
                continue;
            }
            const bool inside = s.RangeMin.raw() <= v && v <= s.RangeMax.raw();
            // True for a K line with the value outside and for a D line with it inside. A sum of
            // 14 against 10.5~14.2 makes inside true, so K passes and D fails.
            if (inside == s.Delete) {
                ++errors;
                // The error that exceeds the tolerance is still counted, so without a tolerance
                // line the result is at most 1.
                if (f.IsOverTolerance(errors)) {
                    break;
                }
            }
        }
        return errors;
    }

} // namespace

TEST(EuroBetFilter, TestAgreesWithThePlainEvaluation)
{
    Bets r(20240611);
    for (int round = 0; round < 300; ++round) {
        const QString odds = randomOddsText(r, round % 10 == 0);
        TOddsTable table{};
        // The odds are parsed here as well because the range has to be laid around the sample's
        // sum before the filter has its settings.
        TEuroBet::ParseOdds(odds, table);
        const TBetView sample = r.single();
        QString settings = odds + ",PLH:" + rangeAround(r, TEuroBet::OddsSum(table, sample.digits));
        for (int j = 1; j <= 3; ++j) {
            if (r.pick(2) == 0) {
                QString f(15, u'n');
                for (QChar& c : f) {
                    c = r.pick(2) == 0 ? u'Y' : u'n';
                }
                settings += QStringLiteral(",PL%1:").arg(j) + f;
            }
        }
        PreparedOdds<TEuroBetFilter> p(settings);
        ASSERT_TRUE(p.ok) << qPrintable(settings);
        for (int i = 0; i < 200; ++i) {
            // The sample goes first because the limits lie on or close to its sum; it is the bet
            // that tests the edges of the range.
            const TBetView b = i == 0 ? sample : r.single(3);
            ASSERT_EQ(p.errors(b), plainEuroErrors(p.f, b)) << qPrintable(settings);
            // Debug has to count like Test even when it lists only the failed parts.
            ASSERT_EQ(p.f.Debug(b, false).Errors, plainEuroErrors(p.f, b));
        }
    }
}

TEST(OddFzFilter, TestAgreesWithThePlainEvaluation)
{
    Bets r(7);
    // Place i belongs to item code 91 + i, and the lines below rely on this order. In another
    // order the comparison would still agree, since both sides use the parsed lines, but the
    // ranges would no longer lie around the sample values.
    const QStringList items = {"赔率和",
                               "赔率积",
                               "赔率均值",
                               "首赔均值",
                               "次赔均值",
                               "末赔均值",
                               "主赔均值",
                               "平赔均值",
                               "客赔均值",
                               "概率积"};
    for (int round = 0; round < 300; ++round) {
        const QString odds = randomOddsText(r, round % 10 == 0);
        TOddFzFilter probe;
        // The probe has odds but no lines. It is prepared only for its Odds and ChoiceBets, which
        // ItemValue needs before the real settings can be written.
        probe.Settings = odds + ";";
        ASSERT_TRUE(probe.ParseAndPrepare());
        QStringList lines;
        std::vector<TBetView> samples;
        const int n = 1 + r.pick(5);
        for (int i = 0; i < n; ++i) {
            TOddFzSet s;
            s.ItemCode = 91 + r.pick(10);
            QString group(14, u'n');
            for (int k = 0; k < 14; ++k) {
                if (r.pick(2) == 0) {
                    // The group text and the flags must be set together: the filter reads the
                    // text, while the flags serve to compute the value the range is laid around.
                    group[k] = u'Y';
                    s.MatchFlags[size_t(k)] = 1;
                }
            }
            // Each line gets its own sample, so each range has one bet known to lie near its
            // limits.
            samples.push_back(r.single());
            const int64_t v = TOddFzFilter::ItemValue(probe.Odds, probe.ChoiceBets, s, samples.back().digits);
            lines.append((r.pick(2) == 0 ? QStringLiteral("K|") : QStringLiteral("D|")) + items[s.ItemCode - 91] +
                         u':' + group + u':' + rangeAround(r, Currency::fromRaw(v)));
        }
        PreparedOdds<TOddFzFilter> p(tolerance(r) + odds + ";" + lines.join(QStringLiteral("\r\n")));
        ASSERT_TRUE(p.ok) << qPrintable(lines.join(u' '));
        for (int i = 0; i < 200; ++i) {
            // The samples of all lines, five at most, come before the random bets, and each is
            // tried against the whole set of lines.
            const TBetView b = size_t(i) < samples.size() ? samples[size_t(i)] : r.single(3);
            ASSERT_EQ(p.errors(b), plainGroupErrors(p.f, b)) << qPrintable(lines.join(u' '));
        }
    }
}

TEST(OddsFilters, TheRegistryMakesEachKindAndAPlanKeepsItsText)
{
    TestContext t;
    const QStringList kinds = {"胜负赔率过滤", "sp过滤", "分组赔率过滤", "分组sp过滤"};
    const QStringList settings = {Flat + ",PL1:" + flags({9}),
                                  Flat + ",PLH:25~35",
                                  Flat + ";K|赔率和:YYYYYYYnnnnnnn:10.5~14.2\r\n",
                                  Flat + ";D|概率积:YYYYYYYYYYYYYY:0.5~2\r\n"};
    TFilterFactory plan;
    // The kinds are created in list order, so item i of the plan is kind i; the lookups by place
    // below depend on it.
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        TFilter* f = plan.FindOrCreate(kinds[i]);
        f->Settings = settings[i];
    }
    EXPECT_NE(dynamic_cast<TSpBetFilter*>(plan.GetItem(1)), nullptr);
    EXPECT_NE(dynamic_cast<TOddJcFzFilter*>(plan.GetItem(3)), nullptr);
    const QString file = t.path("plan.zcp");
    ASSERT_TRUE(plan.SaveToIni(file));
    TFilterFactory loaded;
    ASSERT_TRUE(loaded.LoadFromIni(file));
    ASSERT_EQ(loaded.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.GetItem(i)->Name, kinds[i]);
        // The text comes back as it was written, the ";" after the odds included.
        EXPECT_EQ(loaded.GetItem(i)->Settings, settings[i]) << qPrintable(kinds[i]);
        EXPECT_TRUE(loaded.GetItem(i)->ParseAndPrepare()) << qPrintable(kinds[i]);
    }
    const QString again = t.path("again.zcp");
    ASSERT_TRUE(loaded.SaveToIni(again));
    EXPECT_EQ(readFile(again), readFile(file));
    EXPECT_EQ(loaded.GetItem(0)->CountErrors(bet("33333333311110")), 0);
    // Seven 3s and seven 1s give a probability product inside 0.5~2, as the K line with this range
    // showed, so the D line fails the bet.
    EXPECT_EQ(loaded.GetItem(3)->CountErrors(bet("33333331111111")), 1);
}

namespace {

    // A kind reproducer: byte 0 the kind's place in the registry's table, byte 1 the bet, the rest
    // the settings text (GBK).
    std::unique_ptr<TFilter> kindOfReproducer(const char* name, QString& settings)
    {
        // LANTU_FIXTURES_DIR has to be a string literal, because it is joined to the rest of the
        // path at compile time.
        const QByteArray bytes = readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QLatin1StringView(name));
        // Both leading bytes must be there, and the place must lie inside the table before it is
        // used as an index. The cast to uint8_t keeps bytes from 128 upwards from turning negative
        // where char is signed.
        if (bytes.size() < 2 || size_t(uint8_t(bytes[0])) >= TFilterKinds::All().size()) {
            return nullptr;
        }
        settings = Gbk::decode(bytes.mid(2));
        // The result depends on the order of the table: a kind inserted further up would make
        // another class from the same bytes. The caller notices this by comparing Name.
        return TFilterKinds::All()[uint8_t(bytes[0])].Class.Make();
    }

} // namespace

TEST(OddsFilters, AbsurdOddsAndRepeatedPartsDoNotPrepare)
{
    struct Case
    {
        const char* file;
        const char16_t* kind;
    };
    const std::vector<Case> reproducers = {
        {"kind_eurobet_huge_odds_overflow.bin", u"胜负赔率过滤"},
        {"kind_oddfz_huge_odds_overflow.bin", u"分组赔率过滤"},
        {"kind_eurobet_duplicate_part_debug_differs.bin", u"胜负赔率过滤"},
    };
    for (const Case& c : reproducers) {
        QString settings;
        const std::unique_ptr<TFilter> f = kindOfReproducer(c.file, settings);
        ASSERT_TRUE(f) << c.file;
        EXPECT_EQ(f->Name, QString::fromUtf16(c.kind)) << c.file;
        f->Settings = settings;
        EXPECT_FALSE(f->ParseAndPrepare()) << c.file;
    }

    // Up to below 10,000 odds prepare; 10,000 and negative odds do not, in all four odds kinds.
    const QString highest = flatOddsText("9999.99", "3.00", "4.00");
    const QString tooHigh = flatOddsText("10000.00", "3.00", "4.00");
    const QString negative = flatOddsText("-2.00", "3.00", "4.00");
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<TEuroBetFilter> euro =
            kind == 0 ? std::make_unique<TEuroBetFilter>() : std::make_unique<TSpBetFilter>();
        std::unique_ptr<TOddFzFilter> group =
            kind == 0 ? std::make_unique<TOddFzFilter>() : std::make_unique<TOddJcFzFilter>();
        const std::pair<QString, bool> oddsCases[] = {{highest, true}, {tooHigh, false}, {negative, false}};
        for (const auto& [odds, ok] : oddsCases) {
            // The range reaches past the highest possible sum of 139999.86, so the odds alone
            // decide whether this prepares.
            euro->Settings = odds + ",PLH:0~200000";
            EXPECT_EQ(euro->ParseAndPrepare(), ok) << odds.left(20).toStdString();
            group->Settings = odds + ";K|赔率积:YYYYYYYYYYYYYY:0~1";
            EXPECT_EQ(group->ParseAndPrepare(), ok) << odds.left(20).toStdString();
        }
    }
    // The highest odds sum of 14 matches is taken exactly.
    PreparedOdds<TEuroBetFilter> sum(highest + ",PLH:139999.86~139999.86");
    ASSERT_TRUE(sum.ok);
    EXPECT_EQ(sum.errors(bet("33333333333333")), 0);
    EXPECT_EQ(sum.errors(bet("33333333333331")), 1);

    // Each part written twice is refused, in either kind; once each they prepare.
    for (const char* key : {"PLH", "PL1", "PL2", "PL3"}) {
        // PLH takes a range and the other keys take flags. The part has to be readable by itself,
        // so that the refusal comes from the repetition; the single use below confirms it.
        const QString part = QLatin1StringView(key) == QLatin1StringView("PLH")
                                 ? QStringLiteral(",PLH:1~50")
                                 : QStringLiteral(",%1:").arg(QLatin1StringView(key)) + flags({1, 2});
        PreparedOdds<TEuroBetFilter> twice(Flat + part + part);
        EXPECT_FALSE(twice.ok) << key;
        // Here a PLH part stands between the two, so a repetition must be found even when the
        // equal parts are not neighbours.
        PreparedOdds<TSpBetFilter> spTwice(Flat + part + ",PLH:1~50" + part);
        EXPECT_FALSE(spTwice.ok) << key;
        PreparedOdds<TEuroBetFilter> once(Flat + part);
        EXPECT_TRUE(once.ok) << key;
    }
}
