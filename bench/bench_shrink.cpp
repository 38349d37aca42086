// Shrinking a list of all 3^10 = 59,049 single bets of ten matches with three outcomes (the other
// four matches fixed): the greedy covering with radius 1 and the matrix reduction of kind 1 (the
// 3,645 bets of the ternary radius-1 table for ten matches). Both compare packed bets against a
// compacted list of the bets still in play.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "BenchPrompter.h"
#include "engine/base/AppContext.h"
#include "engine/builder/EngineStartup.h"
#include "engine/builder/ShrinkUnit.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/StreamParts.h"

#include <benchmark/benchmark.h>

namespace {

    // A program folder of its own (with the shipped matrix files) and the global streams.
    struct Context
    {
        QTemporaryDir home;
        SilentPrompter prompter;
        std::unique_ptr<AppContext> app;
        QByteArray singles;

        Context()
        {
            app = std::make_unique<AppContext>(AppContext::Options{home.path(), &prompter});
            InstallEngineParts(*app);
            StreamParts().createChipStreams(*app);
            TChipStream& list = *CurrentResultStream();
            list.AddBet(QStringLiteral("(013)").repeated(10) + QStringLiteral("3333"));
            list.ExpandCompounds();
            singles = list.Bytes();
        }

        void reset()
        {
            TChipStream from;
            from.TakeRecords(singles, (singles.size() - 32) / 14, 0, (singles.size() - 32) / 14);
            CurrentResultStream()->Swap(from);
        }
    };

    Context* g_context = nullptr;

    Context& context()
    {
        return *g_context;
    }

    void run(benchmark::State& state, const std::function<int()>& shrink)
    {
        Context& c = context();
        int kept = 0;
        for (auto _ : state) {
            state.PauseTiming();
            c.reset();
            state.ResumeTiming();
            kept = shrink();
            benchmark::DoNotOptimize(kept);
        }
        if (kept <= 0) {
            state.SkipWithError("the shrink failed");
            return;
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 59049);
        state.counters["kept"] = double(kept);
    }

} // namespace

static void BM_GreedyCoveringRadius1(benchmark::State& state)
{
    run(state, [] {
        return MyChipShrink(CurrentResultFileName(), 1, 0);
    });
}
BENCHMARK(BM_GreedyCoveringRadius1)->Unit(benchmark::kMillisecond);

static void BM_MatrixReductionKind1(benchmark::State& state)
{
    run(state, [] {
        return BitShrinkResult(CurrentResultFileName(), 1);
    });
}
BENCHMARK(BM_MatrixReductionKind1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The context lives while the application does.
    Context context;
    g_context = &context;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
