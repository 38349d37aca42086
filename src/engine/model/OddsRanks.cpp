#include "engine/model/OddsTable.h"

// The rank of a bet among all bets of an issue by odds product, and the zones of that rank.

#include <algorithm>

namespace {

    // The odds of outcome 0, 1 and 3 of each counted match, in match order.
    using TFactors = std::vector<std::array<Currency, 3>>;

    TFactors factorsOf(const TOddsTable& table, const TMatchFlags* mask)
    {
        TFactors f;
        for (size_t k = 0; k < table.size(); ++k) {
            if (!mask || (*mask)[k] != 0) {
                f.push_back({table[k].OfDigit(0), table[k].OfDigit(1), table[k].OfDigit(3)});
            }
        }
        return f;
    }

    // Every product of one factor per match, in no particular order. The list grows in place
    // from its end, so no second buffer is needed.
    void fillProducts(const TFactors& factors, TArrCurrency& list)
    {
        size_t total = 1;
        for (size_t k = 0; k < factors.size(); ++k) {
            total *= 3;
        }
        list.resize(total);
        list[0] = Currency::one();
        size_t n = 1;
        for (const auto& f : factors) {
            for (size_t i = n; i-- > 0;) {
                const Currency p = list[i];
                Currency* out = &list[3 * i];
                out[0] = Currency::mulOrMax(p, f[0]);
                out[1] = Currency::mulOrMax(p, f[1]);
                out[2] = Currency::mulOrMax(p, f[2]);
            }
            n *= 3;
        }
    }

    // Least significant byte first; passes in which every key has the same byte are skipped.
    void radixSort(TArrCurrency& list)
    {
        const size_t n = list.size();
        if (n < 2) {
            return;
        }
        const auto key = [](Currency c) {
            return uint64_t(c.raw()) ^ (uint64_t(1) << 63);
        };
        std::vector<std::array<size_t, 256>> counts(8);
        for (auto& c : counts) {
            c.fill(0);
        }
        for (const Currency c : list) {
            uint64_t k = key(c);
            for (int b = 0; b < 8; ++b, k >>= 8) {
                ++counts[size_t(b)][k & 0xff];
            }
        }
        TArrCurrency other(n);
        TArrCurrency* from = &list;
        TArrCurrency* to = &other;
        for (int b = 0; b < 8; ++b) {
            auto& count = counts[size_t(b)];
            if (std::find(count.begin(), count.end(), n) != count.end()) {
                continue;
            }
            size_t offset = 0;
            for (size_t& c : count) {
                const size_t here = c;
                c = offset;
                offset += here;
            }
            const int shift = 8 * b;
            for (const Currency c : *from) {
                (*to)[count[(key(c) >> shift) & 0xff]++] = c;
            }
            std::swap(from, to);
        }
        if (from != &list) {
            list.swap(other);
        }
    }

    // Every product, ascending, built match by match: multiplying an ascending list by a factor
    // of 0 or more keeps it ascending (rounding and the cap at the largest value are monotone),
    // so each match's list is the merge of three scaled copies of the one before. No sort, and
    // every pass reads and writes memory in order. Negative odds (a damaged text) would turn a
    // copy around; they take the plain road of filling and sorting.
    void buildSorted(const TFactors& factors, TArrCurrency& list)
    {
        const bool negative = std::any_of(factors.begin(), factors.end(), [](const auto& f) {
            return f[0].raw() < 0 || f[1].raw() < 0 || f[2].raw() < 0;
        });
        if (negative) {
            fillProducts(factors, list);
            radixSort(list);
            return;
        }
        const size_t levels = factors.size();
        size_t total = 1;
        for (size_t k = 0; k < levels; ++k) {
            total *= 3;
        }
        list.resize(total);
        // Levels alternate between the list and a buffer a third its size, ending in the list.
        TArrCurrency other(std::max<size_t>(total / 3, 1));
        const auto bufferOf = [&](size_t level) {
            return (levels - level) % 2 == 0 ? list.data() : other.data();
        };
        bufferOf(0)[0] = Currency::one();
        size_t n = 1;
        for (size_t level = 1; level <= levels; ++level) {
            const Currency* in = bufferOf(level - 1);
            Currency* out = bufferOf(level);
            const auto& f = factors[level - 1];
            // Heads as unsigned keys, so that a finished copy can hold a key above every value.
            constexpr uint64_t Done = ~uint64_t(0);
            size_t at[3] = {0, 0, 0};
            uint64_t head[3];
            for (int t = 0; t < 3; ++t) {
                head[t] = uint64_t(Currency::mulOrMax(in[0], f[size_t(t)]).raw());
            }
            const size_t count = 3 * n;
            for (size_t o = 0; o < count; ++o) {
                // The smallest head, without branches the data decides.
                size_t s = head[1] < head[0] ? 1 : 0;
                uint64_t least = head[s];
                const bool third = head[2] < least;
                s = third ? 2 : s;
                least = third ? head[2] : least;
                out[o] = Currency::fromRaw(int64_t(least));
                const size_t next = ++at[s];
                head[s] = next < n ? uint64_t(Currency::mulOrMax(in[next], f[s]).raw()) : Done;
            }
            n = count;
        }
    }

} // namespace

TArrCurrency TOddsMath::BuildProductList(const TOddsTable& table)
{
    TArrCurrency list;
    BuildProductList(table, list);
    return list;
}

void TOddsMath::BuildProductList(const TOddsTable& table, TArrCurrency& list)
{
    buildSorted(factorsOf(table, nullptr), list);
}

TArrCurrency TOddsMath::BuildProductListMasked(const TOddsTable& table, const TMatchFlags& mask)
{
    TArrCurrency list;
    buildSorted(factorsOf(table, &mask), list);
    return list;
}

int TOddsMath::GetProbRank(const TArrCurrency& list, Currency product)
{
    const auto it = std::lower_bound(list.begin(), list.end(), product);
    const int smaller = int(it - list.begin());
    if (it != list.end() && *it == product) {
        return smaller + 1;
    }
    return std::max(smaller, 1);
}

void TOddsMath::GetZoneBounds(const TArrCurrency& list, TZoneBounds& bounds)
{
    bounds.fill(Currency());
    if (list.empty()) {
        return;
    }
    const size_t step = list.size() / bounds.size();
    for (size_t i = 0; i < bounds.size(); ++i) {
        bounds[i] = list[step * i];
    }
}

int TOddsMath::GetZoneIndex(const TZoneBounds& bounds, Currency product)
{
    int n = 0;
    for (const Currency b : bounds) {
        if (b >= product) {
            break;
        }
        ++n;
    }
    return n;
}

void TOddsMath::RankAndZone(const TOddsTable& table, Currency product, TArrCurrency& scratch, int& rank, int& zone)
{
    fillProducts(factorsOf(table, nullptr), scratch);
    size_t smaller = 0;
    bool found = false;
    for (const Currency c : scratch) {
        smaller += c < product ? 1 : 0;
        found = found || c == product;
    }
    rank = found ? int(smaller) + 1 : std::max(int(smaller), 1);
    // Bound i lies at index step x i of the sorted list, and is below the product exactly when
    // that index is below the number of smaller products.
    const size_t step = scratch.size() / 27;
    if (step == 0) {
        zone = smaller > 0 ? 27 : 0;
    } else {
        zone = int(std::min<size_t>(27, (smaller + step - 1) / step));
    }
}
