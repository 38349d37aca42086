/*
 * Turns an indicator code into a plain function of a bet and a set of matches. Outcome counts,
 * their sums and differences and the digit sum are worked out here from the bet's position masks,
 * while the other supported codes go through general to TLotFunc. Function is meant to be called
 * once for a code and its result then called for each bet.
 */
#include "filters/shared/MaskedIndicator.h"

#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"

namespace {

    inline int count(const TBetView& bet, int digit, uint32_t flags)
    {
        // A match counts when its bit is set both in the digit's mask and in flags: mask 0101 with
        // flags 0110 gives 1.
        return PackedLine::countMatches(uint32_t(bet.pos[size_t(digit)]) & flags);
    }

    int losses(const TBetView& bet, uint32_t flags)
    {
        return count(bet, 0, flags);
    }
    int draws(const TBetView& bet, uint32_t flags)
    {
        return count(bet, 1, flags);
    }
    int wins(const TBetView& bet, uint32_t flags)
    {
        return count(bet, 3, flags);
    }
    int winsDraws(const TBetView& bet, uint32_t flags)
    {
        // The masks are joined before counting, so a match set in both counts once, where the sum
        // of two counts would take it twice.
        return PackedLine::countMatches(uint32_t(bet.pos[3] | bet.pos[1]) & flags);
    }
    int winsLosses(const TBetView& bet, uint32_t flags)
    {
        return PackedLine::countMatches(uint32_t(bet.pos[3] | bet.pos[0]) & flags);
    }
    int drawsLosses(const TBetView& bet, uint32_t flags)
    {
        return PackedLine::countMatches(uint32_t(bet.pos[1] | bet.pos[0]) & flags);
    }
    int winsLessDraws(const TBetView& bet, uint32_t flags)
    {
        // The differences are signed: 2 wins and 5 draws give -3.
        return count(bet, 3, flags) - count(bet, 1, flags);
    }
    int winsLessLosses(const TBetView& bet, uint32_t flags)
    {
        return count(bet, 3, flags) - count(bet, 0, flags);
    }
    int drawsLessLosses(const TBetView& bet, uint32_t flags)
    {
        return count(bet, 1, flags) - count(bet, 0, flags);
    }
    int maskedDigitSum(const TBetView& bet, uint32_t flags)
    {
        // Each mask is weighted by its digit, so 2 draws and 4 wins give 2 + 12 = 14.
        return count(bet, 1, flags) + 2 * count(bet, 2, flags) + 3 * count(bet, 3, flags);
    }

    // TFunc has no parameter for the code, so the code is built into the function and each value
    // of Code gives a function of its own. The argument must be a constant, which is why Function
    // spells out a case for every code.
    template <int Code> int general(const TBetView& bet, uint32_t flags)
    {
        return TLotFunc::GetValueMasked(Code, bet, flags);
    }

    int none(const TBetView&, uint32_t)
    {
        return 0;
    }

} // namespace

TMaskedIndicator::TFunc TMaskedIndicator::Function(int code)
{
    switch (code) {
    case 1:
        return losses;
    case 2:
        return draws;
    case 4:
        return wins;
    case 5:
        return winsDraws;
    case 6:
        return winsLosses;
    case 7:
        return drawsLosses;
    case 8:
        return winsLessDraws;
    case 9:
        return winsLessLosses;
    case 10:
        return drawsLessLosses;
    case 21:
        return maskedDigitSum;
    case 25:
        return general<25>;
    case 26:
        return general<26>;
    case 27:
        return general<27>;
    case 41:
        return general<41>;
    case 42:
        return general<42>;
    case 44:
        return general<44>;
    case 45:
        return general<45>;
    case 51:
        return general<51>;
    case 53:
        return general<53>;
    case 54:
        return general<54>;
    case 62:
        return general<62>;
    case 81:
        return general<81>;
    case 82:
        return general<82>;
    case 84:
        return general<84>;
    default:
        // 47 to 49, 61, 63 and codes without an indicator have no masked form.
        return none;
    }
}
