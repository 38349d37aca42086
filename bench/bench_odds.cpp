// The odds products of all 3^14 = 4,782,969 bets: built and sorted once per change of the odds,
// and the rank and zone of one product as the odds statistics compute them for every drawn issue.

#include <array>

#include "BenchOdds.h"
#include "data/EuroBet.h"

#include <benchmark/benchmark.h>

namespace {

    void BM_BuildProductList(benchmark::State& state)
    {
        const TOddsTable table = typicalOdds();
        TArrCurrency list;
        for (auto _ : state) {
            TEuroBet::BuildProductList(table, list);
            benchmark::DoNotOptimize(list.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * TEuroBet::AllProducts);
    }
    BENCHMARK(BM_BuildProductList)->Unit(benchmark::kMillisecond);

    void BM_BuildProductListFresh(benchmark::State& state)
    {
        const TOddsTable table = typicalOdds();
        for (auto _ : state) {
            TArrCurrency list = TEuroBet::BuildProductList(table);
            benchmark::DoNotOptimize(list.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * TEuroBet::AllProducts);
    }
    BENCHMARK(BM_BuildProductListFresh)->Unit(benchmark::kMillisecond);

    void BM_RankAndZone(benchmark::State& state)
    {
        const TOddsTable table = typicalOdds();
        TBinChipD bet;
        bet.fill(3);
        const Currency product = TEuroBet::OddsProduct(table, bet);
        TArrCurrency scratch;
        int rank = 0;
        int zone = 0;
        for (auto _ : state) {
            TEuroBet::RankAndZone(table, product, scratch, rank, zone);
            benchmark::DoNotOptimize(rank);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * TEuroBet::AllProducts);
    }
    BENCHMARK(BM_RankAndZone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
