#include <cmath>
#include <limits>

#include "data/EuroBet.h"

namespace {

    bool isGameDigit(uint8_t d)
    {
        return d == 0 || d == 1 || d == 3;
    }

    // Index into a probability entry: outcome 3, 1, 0.
    int outcomeIndex(uint8_t d)
    {
        return d == 3 ? 0 : (d == 1 ? 1 : 2);
    }

    double roundHalfEven(double v)
    {
        return std::nearbyint(v);
    }

} // namespace

// ---------------------------------------------------------------- probabilities and prizes

void TEuroBet::GetProbabilities(const TOddsTable& table, TProbTable& probs)
{
    for (size_t k = 0; k < table.size(); ++k) {
        const TOddsEntry& e = table[k];
        probs[k].fill(0.0);
        if (!e.HasOdds()) {
            continue;
        }
        const double h = double(e.Odds[0].raw());
        const double d = double(e.Odds[1].raw());
        const double a = double(e.Odds[2].raw());
        // The pay-out rate in ten-thousandths.
        const double r = roundHalfEven(1.0 / (1.0 / h + 1.0 / d + 1.0 / a));
        probs[k] = {r / h, r / d, r / a};
    }
}

double TEuroBet::NormProbProduct(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    double p = 1.0;
    bool any = false;
    for (size_t k = 0; k < table.size(); ++k) {
        const TOddsEntry& e = table[k];
        if (mask[k] == 0 || !isGameDigit(bet[k]) || !e.HasOdds()) {
            continue;
        }
        const double inverse = 1.0 / e.Odds[0].toDouble() + 1.0 / e.Odds[1].toDouble() + 1.0 / e.Odds[2].toDouble();
        p *= (1.0 / e.OfDigit(bet[k]).toDouble()) / inverse;
        any = true;
    }
    return any ? p : 0.0;
}

int TEuroBet::TheoreticalBonus(const TBinChipD& bet, const TProbTable& probs, Currency share, int sales, int extra)
{
    if (share.raw() <= 0) {
        share = Currency::fromRaw(4480);
    }
    if (sales <= 0) {
        sales = 25000000;
    }
    double p = 1.0;
    for (size_t k = 0; k < bet.size(); ++k) {
        if (isGameDigit(bet[k])) {
            p *= probs[k][size_t(outcomeIndex(bet[k]))];
        }
    }
    if (!(p > 0.0)) {
        return 0;
    }
    const int64_t pool = (Currency::fromInt(sales) * share).round() + extra;
    const double prize = roundHalfEven(2.0 * double(pool) / (double(sales) * p));
    if (prize > double(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (prize < double(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return int(prize);
}

int TEuroBet::GetBonusZone(int prize)
{
    const int64_t p = prize == 0 ? 5000001 : prize;
    return int(std::min<int64_t>((p - 1) / 100000 + 1, 51));
}
