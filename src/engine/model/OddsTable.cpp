/*
 * Checks an odds table and combines a bet's odds into a sum or a product. The plain and masked
 * variants share one loop each and differ only in the predicate that selects matches, so both
 * follow the same rounding and overflow rules.
 */
#include "engine/model/OddsTable.h"

namespace {

    template <typename Use> Currency sumOf(const TOddsTable& table, const TBinChipD& bet, Use use)
    {
        Currency sum;
        for (size_t k = 0; k < bet.size(); ++k) {
            if (use(k)) {
                sum += table[k].OfDigit(bet[k]);
            }
        }
        return sum;
    }

    template <typename Use> Currency productOf(const TOddsTable& table, const TBinChipD& bet, Use use)
    {
        Currency p = Currency::one();
        for (size_t k = 0; k < bet.size(); ++k) {
            const uint8_t d = bet[k];
            // Other digits must be skipped here, because OfDigit gives 0 for them and that would
            // wipe out the product; in a sum the 0 is harmless.
            if (!use(k) || (d != 0 && d != 1 && d != 3)) {
                continue;
            }
            if (!Currency::mulChecked(p, table[k].OfDigit(d), p)) {
                return Currency::max();
            }
        }
        // A product still at one is taken as "no factor applied" and becomes 0.
        return p == Currency::one() ? Currency() : p;
    }

} // namespace

bool TOddsMath::IsEmpty(const TOddsTable& table)
{
    for (const TOddsEntry& e : table) {
        if (e.HasOdds()) {
            return false;
        }
    }
    return true;
}

bool TOddsMath::IsSane(const TOddsTable& table)
{
    for (const TOddsEntry& e : table) {
        for (const Currency v : e.Odds) {
            // The limit is scaled to raw units before comparing, so odds of exactly MaxOdds are
            // already refused.
            if (v.raw() < 0 || v.raw() >= MaxOdds * Currency::Scale) {
                return false;
            }
        }
    }
    return true;
}

Currency TOddsMath::Sum(const TOddsTable& table, const TBinChipD& bet)
{
    return sumOf(table, bet, [](size_t) {
        return true;
    });
}

Currency TOddsMath::SumMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return sumOf(table, bet, [&mask](size_t k) {
        return mask[k] != 0;
    });
}

Currency TOddsMath::Product(const TOddsTable& table, const TBinChipD& bet)
{
    return productOf(table, bet, [](size_t) {
        return true;
    });
}

Currency TOddsMath::ProductMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return productOf(table, bet, [&mask](size_t k) {
        return mask[k] != 0;
    });
}
