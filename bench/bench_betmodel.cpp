// Parsing and writing bet texts, the per-line work of loading and saving text bet files.

#include "engine/model/AChipFunc.h"
#include "engine/model/PackedLine.h"

#include <benchmark/benchmark.h>

static void BM_CompactToMasksBytes(benchmark::State& state)
{
    // Fourteen matches, one mask each, with 3 as 8, 1 as 2 and 0 as 1. So (01) is 3, (013) and *
    // are both 11, and # is an empty mask, 0.
    const QByteArray text("3(01)#3(013)1*0#1133(03)");
    TBinChipF m{};
    for (auto _ : state) {
        TAChipFunc::CompactToMasks(QByteArrayView(text), m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_CompactToMasksBytes);

static void BM_CommaTextToMasks(benchmark::State& state)
{
    // The same fourteen matches as the compact text above, with * spelled out as 013, so the two
    // parsers can be compared.
    const QString text = QStringLiteral("3,01,#,3,013,1,013,0,#,1,1,3,3,03");
    TBinChipF m{};
    for (auto _ : state) {
        TAChipFunc::CommaTextToMasks(QStringView(text), m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_CommaTextToMasks);

static void BM_MasksToCompact(benchmark::State& state)
{
    const TBinChipF m = {8, 3, 0, 8, 11, 2, 11, 1, 0, 2, 2, 8, 8, 9};
    for (auto _ : state) {
        benchmark::DoNotOptimize(TAChipFunc::MasksToCompact(m));
    }
}
BENCHMARK(BM_MasksToCompact);

static void BM_PackMasks(benchmark::State& state)
{
    TBinChipF m = {8, 3, 0, 8, 11, 2, 11, 1, 0, 2, 2, 8, 8, 9};
    for (auto _ : state) {
        // Makes the compiler treat m as changed in each pass; otherwise it could compute the
        // packed line once and reuse it.
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(PackedLine::fromMasks(m));
    }
}
BENCHMARK(BM_PackMasks);

BENCHMARK_MAIN();
