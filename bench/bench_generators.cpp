// The bet builder's runs over the largest compound, every outcome of all 14 matches (3^14 =
// 4,782,969 bets), in bets per second: the full permutation, which writes every bet, and the
// probability range over a full odds table, which builds the sorted list of all products and then
// keeps the bets of the chosen zones or ranks.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <array>
#include <memory>

#include "BenchOdds.h"
#include "BenchPrompter.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/builder/Chip.h"
#include "engine/builder/EngineStartup.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/OddsProvider.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/StreamParts.h"

#include <benchmark/benchmark.h>

namespace {

    constexpr int64_t AllBets = 4782969;

    // Odds of a typical issue: favourites, even matches and long shots.
    class TypicalOdds : public TOddsProvider
    {
    public:
        TIssueOdds GetIssueOdds(const QString&) const override
        {
            TIssueOdds odds;
            odds.Table = typicalOdds();
            for (size_t k = 0; k < odds.Table.size(); ++k) {
                for (size_t j = 0; j < 3; ++j) {
                    odds.Text += QString::fromLatin1(TypicalOddsTexts[k][j]) + u'#';
                }
            }
            odds.Empty = false;
            return odds;
        }
    };

    // A program folder of its own with the global streams and the odds; made by main().
    struct Context
    {
        QTemporaryDir home;
        SilentPrompter prompter;
        std::unique_ptr<AppContext> app;

        Context()
        {
            app = std::make_unique<AppContext>(AppContext::Options{home.path(), &prompter});
            InstallEngineParts(*app);
            StreamParts().createChipStreams(*app);
            app->addPart(std::make_unique<TypicalOdds>());
        }
    };

    void runMode(benchmark::State& state, const QString& mode, const QString& settings)
    {
        const QString compact = QStringLiteral("(013)").repeated(14);
        BetEntryState entry;
        entry.chipText = compact;
        entry.issue = QStringLiteral("2024001");
        TChip chip;
        int64_t bets = 0;
        for (auto _ : state) {
            chip.Clear();
            chip.Compound = TAChipFuncBase::CompactToCommaText(compact);
            chip.BetMode = mode;
            chip.BetSettings = settings;
            bets = chip.Execute(entry);
            benchmark::DoNotOptimize(bets);
        }
        if (bets <= 0) {
            state.SkipWithError(qPrintable(chip.GetLastError()));
            return;
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * AllBets);
        state.counters["written"] = double(bets);
    }

} // namespace

static void BM_FullPermutation(benchmark::State& state)
{
    runMode(state, QStringLiteral("全排列"), QString());
}
BENCHMARK(BM_FullPermutation)->Unit(benchmark::kMillisecond);

// The nine likeliest zones: about a third of all bets.
static void BM_ProbabilityRangeZones(benchmark::State& state)
{
    runMode(state, QStringLiteral("概率区间"), QStringLiteral("区间|01,02,03,04,05,06,07,08,09"));
}
BENCHMARK(BM_ProbabilityRangeZones)->Unit(benchmark::kMillisecond);

static void BM_ProbabilityRangeRanks(benchmark::State& state)
{
    runMode(state, QStringLiteral("概率区间"), QStringLiteral("排名|1~100000;2000000~2100000;"));
}
BENCHMARK(BM_ProbabilityRangeRanks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The context lives while the application does.
    const Context context;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
