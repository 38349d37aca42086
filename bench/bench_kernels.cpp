// The per-bet kernels and indicators over every single bet of 14 matches (3^14 = 4,782,969),
// reported in bets per second. The indicator runs fill the bet view first, as a filter run does.

#include <vector>

#include "BenchData.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotChip.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "engine/model/SupLotFunc.h"

#include <benchmark/benchmark.h>

namespace {

    // The list is built on the first call and kept until exit, in the order of allBets().
    // runPacked asks for it ahead of its timed loop, so the packing never counts as kernel time.
    const std::vector<uint64_t>& allPacked()
    {
        static const std::vector<uint64_t> packed = [] {
            std::vector<uint64_t> words;
            // Reserving the full size first avoids repeated regrowth: 4,782,969 words of 8 bytes
            // are about 38 MB.
            words.reserve(allBets().size());
            for (const TBinChipF& line : allBets()) {
                words.push_back(PackedLine::fromMasks(line));
            }
            return words;
        }();
        return packed;
    }

    // The line starts out zeroed, so a match that the parser leaves alone has no outcome set.
    TBinChipF chipOf(const char* compact)
    {
        TBinChipF m{};
        TAChipFunc::CompactToMasks(QString::fromLatin1(compact), m);
        return m;
    }

    // The chip that runPacked and runLines hand to their kernels. Its 14 matches are eight
    // singles, four doubles and two triples, so it covers 2^4 * 3^2 = 144 of the bets.
    const TBinChipF kChip = chipOf("3(01)(013)1(31)0033(10)3(013)1(03)");

    // Call it after the timed loop, when iterations() is final. A rate counter is divided by the
    // measured time: 10 iterations report 47,829,690 bets over the seconds they took.
    void countBets(benchmark::State& state)
    {
        state.counters["bets/s"] =
            benchmark::Counter(double(allBets().size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    }

    // Kernels on the packed words that a filter run builds once per bet.
    template <typename Kernel> void runPacked(benchmark::State& state, Kernel kernel)
    {
        const std::vector<uint64_t>& words = allPacked();
        // The chip is packed once, outside the timing; only the kernel and the sum are measured.
        const uint64_t chip = PackedLine::fromMasks(kChip);
        for (auto _ : state) {
            int64_t sum = 0;
            for (uint64_t bet : words) {
                sum += kernel(chip, bet);
            }
            // Without a use of the sum the compiler could drop the whole inner loop.
            benchmark::DoNotOptimize(sum);
        }
        countBets(state);
    }

    // Kernels on the 14-byte lines, packing included.
    template <typename Kernel> void runLines(benchmark::State& state, Kernel kernel)
    {
        const TArrBinChipF& lines = allBets();
        for (auto _ : state) {
            int64_t sum = 0;
            for (const TBinChipF& bet : lines) {
                sum += kernel(kChip, bet);
            }
            benchmark::DoNotOptimize(sum);
        }
        countBets(state);
    }

    // Fills the view of every bet and runs the kernel on it.
    template <typename Kernel> void runViews(benchmark::State& state, Kernel kernel)
    {
        const TArrBinChipF& lines = allBets();
        // One view serves all bets, so fill() has to come before the kernel each time, or the
        // kernel would read the previous bet.
        TBetView view;
        for (auto _ : state) {
            int64_t sum = 0;
            for (const TBinChipF& bet : lines) {
                view.fill(bet);
                sum += kernel(view);
            }
            benchmark::DoNotOptimize(sum);
        }
        countBets(state);
    }

} // namespace

static void BM_PackLine(benchmark::State& state)
{
    runLines(state, [](const TBinChipF&, const TBinChipF& bet) {
        // The chip is ignored here. One bit of each word goes into the sum so that the packing has
        // a result in use.
        return int64_t(PackedLine::fromMasks(bet) & 1u);
    });
}
BENCHMARK(BM_PackLine)->Unit(benchmark::kMillisecond);

static void BM_BetViewFill(benchmark::State& state)
{
    // The baseline for the other runViews benchmarks, whose times include the same fill.
    runViews(state, [](const TBetView& v) {
        return int64_t(v.used) + v.digits[13];
    });
}
BENCHMARK(BM_BetViewFill)->Unit(benchmark::kMillisecond);

static void BM_Hits(benchmark::State& state)
{
    runPacked(state, [](uint64_t chip, uint64_t bet) {
        return PackedLine::sharedMatches(chip, bet);
    });
}
BENCHMARK(BM_Hits)->Unit(benchmark::kMillisecond);

static void BM_HitsMasked(benchmark::State& state)
{
    // Nine of the 14 flags are set. Bit 0 is the first match, so these are matches 1, 3, 5, 6, 8,
    // 9, 11, 12 and 14. They are widened once, before the timing.
    const uint64_t flags = PackedLine::matchBitsToNibbles(0b10110110110101);
    runPacked(state, [flags](uint64_t chip, uint64_t bet) {
        // Masking the chip alone is enough: a match cleared there has no outcome left to share
        // with the bet.
        return PackedLine::sharedMatches(chip & flags, bet);
    });
}
BENCHMARK(BM_HitsMasked)->Unit(benchmark::kMillisecond);

static void BM_MissesUpTo(benchmark::State& state)
{
    runPacked(state, [](uint64_t chip, uint64_t bet) {
        return PackedLine::missesUpTo(chip, bet, 3);
    });
}
BENCHMARK(BM_MissesUpTo)->Unit(benchmark::kMillisecond);

static void BM_ChipContainsBet(benchmark::State& state)
{
    runPacked(state, [](uint64_t chip, uint64_t bet) {
        return int(PackedLine::containsBet(chip, bet));
    });
}
BENCHMARK(BM_ChipContainsBet)->Unit(benchmark::kMillisecond);

static void BM_AtMostOneMiss(benchmark::State& state)
{
    runPacked(state, [](uint64_t chip, uint64_t bet) {
        // Besides the 144 bets that kChip covers, 2,592 miss it in exactly one match: 8 singles *
        // 288 + 4 doubles * 72.
        return int(PackedLine::atMostOneMiss(chip, bet));
    });
}
BENCHMARK(BM_AtMostOneMiss)->Unit(benchmark::kMillisecond);

// The counterpart of BM_Hits on unpacked lines; comparing the two shows what working from packed
// words saves.
static void BM_HitsOnLines(benchmark::State& state)
{
    runLines(state, [](const TBinChipF& chip, const TBinChipF& bet) {
        return TLotFunc::Hits(chip, bet);
    });
}
BENCHMARK(BM_HitsOnLines)->Unit(benchmark::kMillisecond);

static void BM_MissCountUpToOnLines(benchmark::State& state)
{
    runLines(state, [](const TBinChipF& chip, const TBinChipF& bet) {
        // Uses the same limit of 3 as BM_MissesUpTo, so the two can be compared.
        return TSupLotFunc::MissCountUpTo(chip, bet, 3);
    });
}
BENCHMARK(BM_MissCountUpToOnLines)->Unit(benchmark::kMillisecond);

static void BM_HitScore(benchmark::State& state)
{
    runLines(state, [](const TBinChipF& chip, const TBinChipF& bet) {
        return TLotFunc::HitScore(chip, bet);
    });
}
BENCHMARK(BM_HitScore)->Unit(benchmark::kMillisecond);

static void BM_LotChipContainsBet(benchmark::State& state)
{
    TLotChip set;
    // Every seventh bet number goes in, starting with 0. The set is filled before the timing and
    // outlives the run that refers to it.
    for (int i = 0; i < TLotChip::AllBets; i += 7) {
        set.Include(i);
    }
    runViews(state, [&set](const TBetView& v) {
        return int(set.ContainsBet(v));
    });
}
BENCHMARK(BM_LotChipContainsBet)->Unit(benchmark::kMillisecond);

// View fill plus one indicator over all matches; the argument is the code.
static void BM_Indicator(benchmark::State& state)
{
    const int code = int(state.range(0));
    runViews(state, [code](const TBetView& v) {
        return TLotFunc::GetValue(code, v);
    });
}
BENCHMARK(BM_Indicator)
    ->Arg(4)
    ->Arg(21)
    ->Arg(25)
    ->Arg(26)
    ->Arg(44)
    ->Arg(51)
    ->Arg(63)
    ->Arg(81)
    ->Unit(benchmark::kMillisecond);

// View fill plus a masked indicator: flags of the first 9 matches (no gaps), or scattered flags.
static void BM_IndicatorMasked(benchmark::State& state)
{
    const int code = int(state.range(0));
    // Both choices select nine matches, so two runs of one code differ only in where the matches
    // lie.
    const uint32_t flags = state.range(1) != 0 ? 0b10110110110101u : 0b111111111u;
    runViews(state, [code, flags](const TBetView& v) {
        return TLotFunc::GetValueMasked(code, v, flags);
    });
}
// Codes 21 and 41 run with both flag patterns, 51 and 26 with the scattered one only.
BENCHMARK(BM_IndicatorMasked)
    ->Args({21, 0})
    ->Args({21, 1})
    ->Args({41, 0})
    ->Args({41, 1})
    ->Args({51, 1})
    ->Args({26, 1})
    ->Unit(benchmark::kMillisecond);

// The same indicator from a digit bet, as the check windows call it.
static void BM_IndicatorFromDigits(benchmark::State& state)
{
    const int code = int(state.range(0));
    runViews(state, [code](const TBetView& v) {
        // The view is still filled for each bet, so the result compares directly with
        // BM_Indicator/51, which passes the whole view.
        return TLotFunc::GetValue(code, v.digits);
    });
}
BENCHMARK(BM_IndicatorFromDigits)->Arg(51)->Unit(benchmark::kMillisecond);

// Supplies main(), which runs what the BENCHMARK lines registered. A name filter matches parts of
// names: BM_Hits also selects BM_HitsMasked and BM_HitsOnLines.
BENCHMARK_MAIN();
