// Plans holding the kinds of group counts, group differences, chip hits, choices, bet sets and
// draw history: they save, load back as the same filters, prepare, decide and explain.

#include <QStringList>
#include <QTemporaryDir>

#include "KindTestUtil.h"
#include "ListDrawSource.h"
#include "TestContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/filter/UnknownFilter.h"
#include "engine/stream/ChipStream.h"
#include "filters/kinds/CodeDiffFilter.h"
#include "filters/kinds/CodeDisFilter.h"
#include "filters/kinds/CodeSumFilter.h"
#include "filters/kinds/CoolFilter.h"
#include "filters/kinds/DDSFilter.h"
#include "filters/kinds/FreeFilter.h"
#include "filters/kinds/FzDiffValFilter.h"
#include "filters/kinds/IntersectKeepFilter.h"
#include "filters/kinds/KjRecFilter.h"
#include "filters/kinds/RankFilter.h"
#include "filters/kinds/SeqCodeCountFilter.h"
#include "filters/kinds/ShotNumFilter.h"
#include "filters/shared/FilterFactory.h"

#include <gtest/gtest.h>

namespace {

    // `lines` become the settings text, `inGroup` goes into `InTolGroup`, and `isKind` checks the
    // class that the factory made for `name`.
    struct KindCase
    {
        QString name;
        QStringList lines;
        bool inGroup;
        bool (*isKind)(const TFilter*);
    };

    // Accepts T and classes derived from it; a null filter gives false.
    template <typename T> bool is(const TFilter* f)
    {
        return dynamic_cast<const T*>(f) != nullptr;
    }
    // Accepts T alone. A class derived from T would pass a `dynamic_cast`, so this is the check
    // that tells a base kind from its subclasses. The filter must not be null, since `typeid`
    // throws on a dereferenced null pointer.
    template <typename T> bool exactly(const TFilter* f)
    {
        return typeid(*f) == typeid(T);
    }

    std::vector<KindCase> kinds()
    {
        // The rank filter takes its codes in a form derived from a bet, so they are computed here
        // rather than written out.
        const QString codes = TRankFilter::CodesFromBet(QStringLiteral("31031031031031"));
        // The names are the keys by which the factory picks a class, so they must match its
        // registered names exactly. The settings of the last entry hold semicolons on purpose, to
        // show that saving and loading does not cut a text there.
        return {
            {"分组场次过滤",
             {"K|胜场数:YYYYYYYnnnnnnn:1~5", "D|平场数:nnnnnnnYYYYYYY:6~7"},
             true,
             exactly<TCommGroupFilter>},
            {"号码和值过滤", {"E|0-1", "K|积分和:YYYYYYYYYYYYYY:10~32"}, false, exactly<TCodeSumFilter>},
            {"连续场次过滤", {"K|主场连胜:YYYYYYYYYYYYYY:0~5"}, true, exactly<TSeqCodeCountFilter>},
            {"断点过滤", {"K|断点数:YYYYYYYYYYYYYY:4~13"}, false, exactly<TDDSFilter>},
            {"号码间隔过滤", {"K|最大负间隔:YYYYYYYYYYYYYY:0~8"}, false, exactly<TCodeDisFilter>},
            {"胜平负场数差过滤", {"K|胜负场数差:YYYYYYYYYYYYYY:-8~8"}, false, exactly<TCodeDiffFilter>},
            {"分组场次差值过滤", {"K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-3~3"}, false, is<TFzDiffValFilter>},
            {"冷门过滤", {"0000##########:0~3", "##########1111:0~3"}, true, is<TCoolFilter>},
            {"命中场次过滤", {"K|3(31)(30)(01)1(13)0330(31)(10)11:3~11"}, false, is<TShotNumFilter>},
            {"首次末选过滤",
             {"K|" + codes + ":YYYYYYYYYYYYYY,nnnnnnnnnnnnnn,nnnnnnnnnnnnnn:2~14"},
             false,
             is<TRankFilter>},
            {"定位过滤", {"D|3333**********", "K|**************"}, false, is<TFreeFilter>},
            {"交集滤除", {"000(01)**********", "11111111111111"}, false, exactly<TIntersectDeleteFilter>},
            {"交集保留", {"**************"}, false, is<TIntersectKeepFilter>},
            {"开奖历史过滤", {"D0;D1;"}, false, is<TKjRecFilter>},
        };
    }

} // namespace

TEST(KindPlan, EveryKindIsRegisteredAndAPlanOfThemRoundTripsRunsAndExplains)
{
    // The context comes first, because `install` adds the draw source to whichever context is
    // current. The source must in turn be there before `PrepareAll`, so that the filters reading
    // drawn history find these draws. The current issue follows the last of the two.
    TestContext t;
    ListDrawSource::install({{"2024001", "33333333333333"}, {"2024002", "31031031031031"}});
    BetEntry().issue = QStringLiteral("2024003");

    TFilterFactory plan;
    for (const KindCase& k : kinds()) {
        TFilter* f = plan.FindOrCreate(k.name);
        // Stops at a wrong class before the settings of one kind are written into a filter of
        // another.
        ASSERT_TRUE(k.isKind(f)) << qPrintable(k.name);
        EXPECT_EQ(f->Name, k.name);
        f->Settings = k.lines.join(QStringLiteral("\r\n"));
        f->InTolGroup = k.inGroup;
    }
    // Only the file carries this total tolerance to the second plan, as it does the filters.
    plan.SetTotalTol(true, 0, 1);
    const QString file = t.path(QStringLiteral("plan.zcp"));
    QString error;
    ASSERT_TRUE(plan.SaveToIni(file, &error)) << qPrintable(error);

    TFilterFactory loaded;
    ASSERT_TRUE(loaded.LoadFromIni(file, &error)) << qPrintable(error);
    // The counts must agree before the loop, which reads both plans by the same index.
    ASSERT_EQ(loaded.Count(), plan.Count());
    for (int i = 0; i < plan.Count(); ++i) {
        const TFilter* a = plan.GetItem(i);
        const TFilter* b = loaded.GetItem(i);
        EXPECT_EQ(typeid(*a), typeid(*b)) << qPrintable(a->Name);
        EXPECT_EQ(a->Name, b->Name);
        // Every text comes back as it was written, also where it holds a ";" of its own.
        EXPECT_EQ(b->Settings, a->Settings) << qPrintable(a->Name);
        EXPECT_EQ(a->InTolGroup, b->InTolGroup) << qPrintable(a->Name);
    }

    ASSERT_TRUE(plan.PrepareAll());
    ASSERT_TRUE(loaded.PrepareAll());
    // Neither plan had anything to tell the user while it prepared.
    EXPECT_TRUE(t.prompter().texts().isEmpty());
    int kept = 0;
    const char* const bets[] = {"31031031031031",
                                "33333333333333",
                                "31031031031030",
                                "10310310310310",
                                "01301301301301",
                                "00000000000000",
                                "13013013013013",
                                "31131031031031"};
    for (const char* text : bets) {
        const TBetView b = betOf(QString::fromLatin1(text));
        // The saved plan and the loaded one must decide alike on each bet, which goes beyond equal
        // settings texts.
        EXPECT_EQ(plan.IsRejected(b), loaded.IsRejected(b)) << text;
        kept += loaded.IsRejected(b) ? 0 : 1;
        for (int i = 0; i < loaded.Count(); ++i) {
            const TFilter* f = loaded.GetItem(i);
            const TDebugResult r = f->DebugWithTolerance(b, true);
            EXPECT_EQ(r.FilterName, f->Name);
            EXPECT_FALSE(r.Items.isEmpty()) << qPrintable(f->Name);
            // The explanation's total has to be the error count that the filter itself reports,
            // with its tolerance applied.
            EXPECT_EQ(r.Total, f->CountErrors(b)) << qPrintable(f->Name) << " " << text;
        }
    }
    // The plan keeps some of these bets and removes others.
    EXPECT_GT(kept, 0);
    // Both bounds are strict: a plan that kept all eight bets or none would make the comparison
    // above say very little.
    EXPECT_LT(kept, int(std::size(bets)));
}

TEST(KindPlan, TheBenchPlanOfEveryKindKeepsWhatLantuBenchKeeps)
{
    // The third draw has 13 characters, which is the shortest result that
    // `ListDrawSource::ReadDraws` still hands out, so all four draws reach the filters.
    TestContext t;
    // The draws of tests/fixtures/bench/draws.txt.
    ListDrawSource::install({{"2024001", "31031031031013"},
                             {"2024002", "33333333331013"},
                             {"2024003", "0000000000000"},
                             {"2024004", "11011011031013"}});
    TFilterFactory plan;
    QString error;
    ASSERT_TRUE(plan.LoadFromIni(QStringLiteral(LANTU_FIXTURES_DIR "/bench/kinds.zcp"), &error)) << qPrintable(error);
    ASSERT_EQ(plan.Count(), 14);
    ASSERT_TRUE(plan.PrepareAll());

    // The singles that lantu-bench's test expands.
    TBinChipF compound{};
    // Nine positions with three choices and five fixed ones make 3^9 = 19683 single bets.
    TAChipFunc::TextToMasks(QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)(013)31013"), compound);
    TArrBinChipF singles;
    TChipStream::ExpandToArray(compound, singles, 0);
    ASSERT_EQ(singles.size(), 19683u);
    // One counter per filter, by its index in the plan.
    std::vector<int> removedBy(size_t(plan.Count()), 0);
    int kept = 0;
    for (const TBinChipF& line : singles) {
        const TBetView b = TBetView::of(line);
        kept += plan.IsRejected(b) ? 0 : 1;
        for (int i = 0; i < plan.Count(); ++i) {
            // Counts each filter by its own errors, whatever the plan decides. A bet can be
            // counted for several filters, so these numbers need not add up to the bets removed.
            removedBy[size_t(i)] += plan.GetItem(i)->CountErrors(b) > 0 ? 1 : 0;
        }
    }
    // Each filter alone removes some of the bets and keeps others.
    for (int i = 0; i < plan.Count(); ++i) {
        // A filter that removes nothing or everything would not show whether its kind works, so
        // each must lie between 1 and 19682.
        EXPECT_GT(removedBy[size_t(i)], 0) << qPrintable(plan.GetItem(i)->Name);
        EXPECT_LT(removedBy[size_t(i)], 19683) << qPrintable(plan.GetItem(i)->Name);
    }
    // This exact number depends on the fixture plan, the four draws and the compound bet together.
    // A change to one of them, or to how a filter decides, can move it.
    EXPECT_EQ(kept, 9576);
}
