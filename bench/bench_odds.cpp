// The odds products of all 3^14 = 4,782,969 bets: built and sorted once per change of the odds,
// and the rank and zone of one product as the odds statistics compute them for every drawn issue.

#include <array>

#include "data/EuroBet.h"

#include <benchmark/benchmark.h>

namespace {

    // Odds of a typical issue: favourites, even matches and long shots.
    TOddsTable typicalOdds()
    {
        static constexpr std::array<std::array<const char*, 3>, 14> Odds = {{
            {"1.45", "4.10", "6.50"},
            {"2.10", "3.20", "3.40"},
            {"2.85", "3.05", "2.50"},
            {"1.18", "6.50", "13.00"},
            {"3.60", "3.40", "2.00"},
            {"2.30", "3.10", "3.10"},
            {"1.72", "3.60", "4.60"},
            {"5.50", "4.00", "1.55"},
            {"2.00", "3.30", "3.60"},
            {"2.45", "3.00", "2.90"},
            {"1.30", "5.25", "9.00"},
            {"3.10", "3.25", "2.25"},
            {"1.95", "3.40", "3.75"},
            {"2.60", "3.10", "2.70"},
        }};
        TOddsTable t{};
        for (size_t k = 0; k < t.size(); ++k) {
            for (size_t j = 0; j < 3; ++j) {
                t[k].Odds[j] = *Currency::parse(QString::fromLatin1(Odds[k][j]));
            }
        }
        return t;
    }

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
