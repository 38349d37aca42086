// The filter list's per-bet decision over every single bet of 14 matches (3^14 = 4,782,969), in
// bets per second: the current bet is filled, then the plan decides, as a filter run does.

#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "BenchData.h"
#include "BenchKinds.h"
#include "BenchPrompter.h"
#include "engine/base/AppContext.h"
#include "engine/builder/EngineStartup.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/BetView.h"
#include "engine/model/CompactText.h"
#include "engine/model/LotChip.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterFactory.h"

#include <benchmark/benchmark.h>

namespace {

    // One error when the count of an outcome lies outside a range, like the simplest kinds.
    class OutcomeCount : public TSupFilter
    {
    public:
        OutcomeCount(int digit, int min, int max, bool inGroup)
            : m_digit(digit)
            , m_min(min)
            , m_max(max)
        {
            InTolGroup = inGroup;
        }
        TFilterErrors Test(const TBetView& bet) const override
        {
            const int n = PackedLine::countMatches(bet.pos[size_t(m_digit)]);
            return {(n < m_min || n > m_max) ? 1 : 0, 0};
        }

    private:
        int m_digit;
        int m_min;
        int m_max;
    };

    void countBets(benchmark::State& state)
    {
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(allBets().size()));
    }

} // namespace

// Six filters, three of them in the tolerance group with a total range of 0-1.
static void BM_IsRejected(benchmark::State& state)
{
    TPlainFilterFactory plan;
    plan.Add(std::make_unique<OutcomeCount>(3, 2, 9, false));
    plan.Add(std::make_unique<OutcomeCount>(1, 1, 8, false));
    plan.Add(std::make_unique<OutcomeCount>(0, 1, 8, false));
    plan.Add(std::make_unique<OutcomeCount>(3, 4, 7, true));
    plan.Add(std::make_unique<OutcomeCount>(1, 3, 6, true));
    plan.Add(std::make_unique<OutcomeCount>(0, 3, 6, true));
    plan.SetTotalTol(true, 0, 1);
    const TArrBinChipF& lines = allBets();
    for (auto _ : state) {
        int64_t removed = 0;
        TBetView bet;
        for (const TBinChipF& line : lines) {
            bet.fill(line);
            removed += plan.IsRejected(bet) ? 1 : 0;
        }
        benchmark::DoNotOptimize(removed);
    }
    countBets(state);
}
BENCHMARK(BM_IsRejected)->Unit(benchmark::kMillisecond);

// The fifteen rows of the common filter at their default ranges, six of them allowed to err, alone
// (argument 0: the filter's own test) and as the plan decides with a total range of 0-2 (1).
static void BM_CommonFilter(benchmark::State& state)
{
    TFilterFactory plan;
    TFilter* f = plan.FindOrCreate(QStringLiteral("常用过滤"));
    f->Settings = QStringLiteral("胜场数:3~9;平场数:2~6;负场数:2~8;连号个数:2~6;断点数:6~11;积分和:9~32;"
                                 "主场连胜:1~5;主场连平:1~3;主场连负:1~4;胜平连号:2~10;邻号间距和:12~26;"
                                 "邻号乘积和:20~60;胜负连号:2~10;平负连号:0~6;号码位积和:80~240;");
    f->SetToleranceItems(QStringLiteral("胜平连号|邻号间距和|邻号乘积和|胜负连号|平负连号|号码位积和|"));
    plan.SetTotalTol(true, 0, 2);
    if (!f->ParseAndPrepare()) {
        state.SkipWithError("the common filter does not prepare");
        return;
    }
    const bool wholePlan = state.range(0) != 0;
    const TArrBinChipF& lines = allBets();
    for (auto _ : state) {
        int64_t sum = 0;
        TBetView bet;
        for (const TBinChipF& line : lines) {
            bet.fill(line);
            sum += wholePlan ? (plan.IsRejected(bet) ? 1 : 0) : f->Test(bet).Errors;
        }
        benchmark::DoNotOptimize(sum);
    }
    countBets(state);
}
BENCHMARK(BM_CommonFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The compact text that plug-in filters are handed, made once per bet.
static void BM_CompactText(benchmark::State& state)
{
    const TArrBinChipF& lines = allBets();
    for (auto _ : state) {
        int64_t sum = 0;
        TBetView bet;
        for (const TBinChipF& line : lines) {
            bet.fill(line);
            sum += CompactTextOf(bet).size();
        }
        benchmark::DoNotOptimize(sum);
    }
    countBets(state);
}
BENCHMARK(BM_CompactText)->Unit(benchmark::kMillisecond);

// One filter of a kind with the typical settings of lantu-bench's suite, its own test alone: the
// bet's view is filled, then the filter counts its errors. The argument is the kind's row.
static void BM_Kind(benchmark::State& state)
{
    // Kinds that read drawn history find it on a context of their own.
    struct Context
    {
        QTemporaryDir home;
        SilentPrompter prompter;
        AppContext app{AppContext::Options{home.path(), &prompter}};
        Context()
        {
            InstallEngineParts(app);
            app.addPart(std::make_unique<BenchDrawSource>(BenchDraws));
        }
    };
    static Context context;
    static const std::vector<BenchKind> kinds = typicalKinds();
    const BenchKind& k = kinds[size_t(state.range(0))];
    state.SetLabel(k.label.toStdString());
    TFilterFactory plan;
    TFilter* f = plan.FindOrCreate(k.kind);
    f->Settings = k.settingsLines().join(QStringLiteral("\r\n"));
    if (!f->ParseAndPrepare()) {
        state.SkipWithError("the filter does not prepare");
        return;
    }
    const TArrBinChipF& lines = allBets();
    for (auto _ : state) {
        int64_t sum = 0;
        TBetView bet;
        for (const TBinChipF& line : lines) {
            bet.fill(line);
            sum += f->CountErrors(bet);
        }
        benchmark::DoNotOptimize(sum);
    }
    countBets(state);
}
BENCHMARK(BM_Kind)->DenseRange(0, int(typicalKinds().size()) - 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
