// The packed kernels and indicators against a plain byte-by-byte reference, on random samples.

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotChip.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "engine/model/SupLotFunc.h"

#include <gtest/gtest.h>

namespace {

    // Matches per bet; the loops of the reference and the samples run over this many bytes.
    constexpr int N = 14;

    // ------------------------------------------------------------ reference, match by match

    namespace ref {

        // Digit 9 marks a match outside the bet; such a match has no outcome and no place.
        bool inside(uint8_t d)
        {
            return d != 9;
        }

        // The digits of the counted matches in order.
        std::vector<int> counted(const TBinChipD& d, const TMatchFlags& f)
        {
            std::vector<int> s;
            for (int k = 0; k < N; ++k) {
                // Any flag other than 0 counts, not just 1; the sampler produces flags up to 255
                // to test this.
                if (inside(d[k]) && f[k] != 0) {
                    s.push_back(d[k]);
                }
            }
            return s;
        }

        // Works on the sequence with skipped matches already removed, so a run continues across
        // them: 3, 3, 9, 3 arrives as 3, 3, 3 and gives 3.
        int longestRunOf(const std::vector<int>& s, int digit)
        {
            int best = 0;
            int run = 0;
            for (int x : s) {
                run = x == digit ? run + 1 : 0;
                best = std::max(best, run);
            }
            return best;
        }

        // Counts neighbours whose classes differ; the callback decides which digits belong
        // together. Starting at index 1 gives 0 for an empty or single-digit sequence.
        int changesOf(const std::vector<int>& s, int (*cls)(int))
        {
            int n = 0;
            for (size_t i = 1; i < s.size(); ++i) {
                n += cls(s[i]) != cls(s[i - 1]) ? 1 : 0;
            }
            return n;
        }

        // Longest stretch made of the digits a and b only, counted only once both have occurred in
        // it.
        int pairRun(const TBinChipD& d, int a, int b)
        {
            int best = 0;
            int len = 0;
            bool hasA = false;
            bool hasB = false;
            for (int k = 0; k < N; ++k) {
                if (!inside(d[k])) {
                    // A match outside the bet neither lengthens nor ends the stretch.
                    continue;
                }
                if (d[k] == a || d[k] == b) {
                    ++len;
                    hasA = hasA || d[k] == a;
                    hasB = hasB || d[k] == b;
                    if (hasA && hasB) {
                        // The length includes the part before the second digit turned up: 3, 3, 3,
                        // 9, 1 has nothing to record until the 1, then gives 4.
                        best = std::max(best, len);
                    }
                } else {
                    len = 0;
                    // A third digit ends the stretch, and both digits must be seen again in the
                    // next one.
                    hasA = hasB = false;
                }
            }
            return best;
        }

        // Longest gap between two occurrences of the digit. What lies before the first or after
        // the last is not a gap, so fewer than two occurrences give 0.
        int innerGap(const std::vector<int>& s, int digit)
        {
            int best = 0;
            int last = -1;
            for (int i = 0; i < int(s.size()); ++i) {
                if (s[i] == digit) {
                    if (last >= 0) {
                        // Occurrences at indices 5 and 10 have 10 - 5 - 1 = 4 digits between them.
                        best = std::max(best, i - last - 1);
                    }
                    last = i;
                }
            }
            return best;
        }

        // s: the digits of the counted matches under f.
        int value(int code, const TBinChipD& d, const TMatchFlags& f, const std::vector<int>& s, bool masked)
        {
            auto count = [&](int digit) {
                return int(std::count(s.begin(), s.end(), digit));
            };
            // Bit x of the mask stands for digit x: 10 selects 1 and 3, 9 selects 0 and 3, and 3
            // selects 0 and 1.
            auto inSet = [&](unsigned bits) {
                int n = 0;
                for (int x : s) {
                    n += ((bits >> x) & 1u) ? 1 : 0;
                }
                return n;
            };
            switch (code) {
            case 1:
            case 2:
            case 4:
                // The digit is the code less 1, so code 4 counts 3s. Code 3 would be digit 2; it
                // has no case and ends in the default with 0.
                return count(code - 1);
            case 5:
                return inSet(10);
            case 6:
                return inSet(9);
            case 7:
                return inSet(3);
            case 8:
                return count(3) - count(1);
            case 9:
                return count(3) - count(0);
            case 10:
                return count(1) - count(0);
            case 21: {
                int sum = 0;
                for (int x : s) {
                    sum += x;
                }
                return sum;
            }
            case 25: {
                int sum = 0;
                for (size_t i = 1; i < s.size(); ++i) {
                    // Neighbours are those of the filtered sequence, so matches on both sides of a
                    // skipped one are compared.
                    sum += std::abs(s[i] - s[i - 1]);
                }
                return sum;
            }
            case 26: {
                int sum = 0;
                int place = 0;
                // Goes over the bet itself and not the filtered sequence, because a match inside
                // the bet takes up a place even when its flag is off.
                for (int k = 0; k < N; ++k) {
                    if (inside(d[k])) {
                        ++place;
                        if (f[k] != 0) {
                            sum += d[k] * place;
                        }
                    }
                }
                return sum;
            }
            case 27: {
                int sum = 0;
                for (size_t i = 1; i < s.size(); ++i) {
                    sum += s[i] * s[i - 1];
                }
                return sum;
            }
            case 41:
            case 42:
            case 44:
                // Code 44 gives digit 3, 41 gives 0.
                return longestRunOf(s, code - 41);
            case 45: {
                int n = 0;
                for (size_t i = 1; i < s.size(); ++i) {
                    n += s[i] == s[i - 1] ? 1 : 0;
                }
                return n;
            }
            case 47:
                // The pair codes have no masked form, and the kernels are expected to return 0 for
                // them.
                return masked ? 0 : pairRun(d, 3, 1);
            case 48:
                return masked ? 0 : pairRun(d, 3, 0);
            case 49:
                return masked ? 0 : pairRun(d, 1, 0);
            case 51:
                return changesOf(s, [](int x) {
                    return x;
                });
            case 53:
                return changesOf(s, [](int x) {
                    // 1 and 3 form one class, 0 and 2 the other.
                    return x % 2;
                });
            case 54:
                return changesOf(s, [](int x) {
                    // 2 and 3 against 0 and 1.
                    return x > 1 ? 1 : 0;
                });
            case 61: {
                if (masked) {
                    return 0;
                }
                // With no counted match after the first, these starting values stay and the result
                // is 0 - 3 = -3.
                int hi = 0;
                int lo = 3;
                // Starts at the second match; the first does not take part.
                for (int k = 1; k < N; ++k) {
                    if (inside(d[k])) {
                        hi = std::max(hi, int(d[k]));
                        lo = std::min(lo, int(d[k]));
                    }
                }
                return hi - lo;
            }
            case 62: {
                int result = 0;
                for (size_t i = 0; i < s.size(); ++i) {
                    // Stays 1000 when there is no other digit to compare with, so a single counted
                    // match gives 1000. An empty sequence never gets here and gives 0.
                    int nearest = 1000;
                    for (size_t j = 0; j < s.size(); ++j) {
                        if (j != i) {
                            nearest = std::min(nearest, std::abs(s[i] - s[j]));
                        }
                    }
                    // Keeps the largest of the nearest distances: for 0, 3, 3 they are 3, 0, 0, so
                    // the result is 3.
                    result = std::max(result, nearest);
                }
                return result;
            }
            case 63: {
                if (masked) {
                    return 0;
                }
                unsigned diffs = 0;
                for (int i = 0; i < N; ++i) {
                    for (int j = i + 1; j < N; ++j) {
                        if (inside(d[i]) && inside(d[j])) {
                            // Each distance sets one bit, so repeated distances count once. Digits
                            // 3, 3, 1, 0 give the distances 0, 2, 3 and 1, four in all.
                            diffs |= 1u << std::abs(d[i] - d[j]);
                        }
                    }
                }
                return std::popcount(diffs);
            }
            case 81:
            case 82:
            case 84:
                // The digit is the code less 81.
                return innerGap(s, code - 81);
            default:
                return 0;
            }
        }

        int hits(const TBinChipF& a, const TBinChipF& b, const TMatchFlags& f)
        {
            int n = 0;
            for (int k = 0; k < N; ++k) {
                // Compound lines hit when they share at least one outcome; an empty match on
                // either side shares none.
                n += (f[k] != 0 && (a[k] & b[k]) != 0) ? 1 : 0;
            }
            return n;
        }

        // Only matches the chip uses can be missed. Counting stops at limit + 1, and a limit of N
        // is never passed, which gives the full count.
        int missesUpTo(const TBinChipF& chip, const TBinChipF& bet, int limit)
        {
            int n = 0;
            for (int k = 0; k < N; ++k) {
                if (chip[k] != 0 && (chip[k] & bet[k]) == 0) {
                    ++n;
                    if (n > limit) {
                        return n;
                    }
                }
            }
            return n;
        }

        bool atMostOneMiss(const TBinChipF& a, const TBinChipF& b)
        {
            int n = 0;
            for (int k = 0; k < N; ++k) {
                // A match empty on both lines is passed over, but one filled on a single side has
                // no common outcome and is a miss.
                if ((a[k] != 0 || b[k] != 0) && (a[k] & b[k]) == 0) {
                    if (++n > 1) {
                        return false;
                    }
                }
            }
            return true;
        }

        int missCountUpTo(const TBinChipF& a, const TBinChipF& b, int limit)
        {
            int n = 0;
            for (int k = 0; k < N; ++k) {
                // Unlike the other miss count, this one takes empty matches as misses, since an
                // empty mask shares nothing.
                if ((a[k] & b[k]) == 0) {
                    ++n;
                    if (n > limit) {
                        return n;
                    }
                }
            }
            return n;
        }

        int missBoth(const TBinChipF& a, const TBinChipF& b, const TBinChipF& c)
        {
            int n = 0;
            for (int k = 0; k < N; ++k) {
                // Matches the first line leaves empty are not counted, although they share nothing
                // with the other two.
                n += (a[k] != 0 && (a[k] & b[k]) == 0 && (a[k] & c[k]) == 0) ? 1 : 0;
            }
            return n;
        }

        int hitAll(const TBinChipF& a, const TBinChipF& b, const TBinChipF& c)
        {
            int n = 0;
            for (int k = 0; k < N; ++k) {
                n += (a[k] & b[k] & c[k]) != 0 ? 1 : 0;
            }
            return n;
        }

        int64_t hitScore(const TBinChipF& chip, const TBinChipF& bet)
        {
            int64_t sum = 0;
            for (int k = 0; k < N; ++k) {
                if (chip[k] != 0) {
                    const double share =
                        double(std::popcount(unsigned(chip[k] & bet[k]))) / std::popcount(unsigned(chip[k]));
                    // Each match is rounded before it is added, so three matches of one third give
                    // 3 * 3333 = 9999 and not 10000. A kernel that rounds the total would
                    // disagree.
                    sum += std::llround(share * 10000);
                }
            }
            return sum;
        }

    } // namespace ref

    // ------------------------------------------------------------ random samples

    class Sampler
    {
    public:
        explicit Sampler(uint32_t seed)
            : m_rng(seed)
        {
        }

        // A digit bet with a random share of matches outside the bet; digit 2 now and then.
        TBinChipD digits()
        {
            // Picked per bet, so full bets, which take up two of the five entries, occur next to
            // bets that are almost all 9s.
            static constexpr double OutsideShares[] = {0.0, 0.0, 0.1, 0.5, 0.9};
            const double outside = OutsideShares[below(5)];
            TBinChipD d;
            for (auto& x : d) {
                const double r = unit();
                if (r < outside) {
                    x = 9;
                } else {
                    static constexpr uint8_t Digits[] = {0, 1, 3, 0, 1, 3, 0, 1, 3, 2};
                    x = Digits[below(10)];
                }
            }
            return d;
        }

        // Half of the draws are random patterns; the rest are split between all matches on and
        // only the first n on.
        TMatchFlags flags()
        {
            TMatchFlags f;
            switch (below(4)) {
            case 0:
                f.fill(1);
                break;
            case 1: {
                // The first matches only.
                const int n = int(below(15));
                for (int k = 0; k < N; ++k) {
                    f[k] = k < n ? 1 : 0;
                }
                break;
            }
            default: {
                const double on = unit();
                for (auto& x : f) {
                    // Switched-on flags take any value from 1 to 255, so a kernel that tests for 1
                    // or for a single bit would fail.
                    x = unit() < on ? uint8_t(1 + below(255)) : 0;
                }
            }
            }
            return f;
        }

        // A mask line: single bets, compound lines or any masks 0..15.
        TBinChipF masks()
        {
            TBinChipF m;
            // Drawn once per line, so a whole line is of one kind.
            const unsigned kind = below(3);
            for (auto& x : m) {
                if (kind == 0) {
                    static constexpr uint8_t Single[] = {1, 2, 8, 1, 2, 8, 0};
                    x = Single[below(7)];
                } else if (kind == 1) {
                    static constexpr uint8_t Usual[] = {0, 1, 2, 8, 3, 9, 10, 11};
                    x = Usual[below(8)];
                } else {
                    // Includes bit 2, the outcome that the other two kinds produce rarely or not
                    // at all.
                    x = uint8_t(below(16));
                }
            }
            return m;
        }

        unsigned below(unsigned n)
        {
            // n must be at least 1: for 0 the upper bound would wrap round to the largest unsigned
            // value.
            return std::uniform_int_distribution<unsigned>(0, n - 1)(m_rng);
        }
        double unit()
        {
            return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng);
        }

    private:
        // Every draw moves this state on, so adding, removing or reordering sampler calls changes
        // all later samples of a test.
        std::mt19937 m_rng;
    };

    // Prints the bet into the failure message, one character per match, 9 for outside.
    std::string text(const TBinChipD& d)
    {
        std::string s;
        for (uint8_t x : d) {
            s += char('0' + x);
        }
        return s;
    }

} // namespace

// Each code is computed through several entrances, from digits, from views and with flags as bytes
// or as bits, and each must give the reference value.
TEST(LotKernels, IndicatorsAgreeWithReference)
{
    Sampler sample(20240501);
    for (int i = 0; i < 30000; ++i) {
        const TBinChipD d = sample.digits();
        const TMatchFlags f = sample.flags();
        const TBetView view = TBetView::ofDigits(d);
        // The second view is built from a mask line, so the digits go through the codec first;
        // both views must give the same values.
        const TBetView lineView = TBetView::of(TAChipFunc::DigitsToMasks(d));
        const uint32_t flagBits = PackedLine::flagsToMatchBits(f);
        // Filtered once per bet and shared by all codes of the inner loop.
        const std::vector<int> seqAll = ref::counted(d, CurLotDef::AllMatchFlags);
        const std::vector<int> seqMasked = ref::counted(d, f);
        // Goes past the known indicators on purpose: codes between them must give 0 in every form.
        for (int code = 0; code <= 101; ++code) {
            const int all = ref::value(code, d, CurLotDef::AllMatchFlags, seqAll, false);
            const int masked = ref::value(code, d, f, seqMasked, true);
            ASSERT_EQ(TLotFunc::GetValue(code, d), all) << "code " << code << " bet " << text(d);
            ASSERT_EQ(TLotFunc::GetValue(code, view), all) << "code " << code << " bet " << text(d);
            ASSERT_EQ(TLotFunc::GetValue(code, lineView), all) << "code " << code << " bet " << text(d);
            ASSERT_EQ(TLotFunc::GetValueMasked(code, d, f), masked) << "code " << code << " bet " << text(d);
            ASSERT_EQ(TLotFunc::GetValueMasked(code, view, flagBits), masked) << "code " << code << " bet " << text(d);
        }
        // All 16 sets of the digits 0 to 3, the empty set included.
        for (uint8_t set = 0; set < 16; ++set) {
            int expected = 0;
            for (int k = 0; k < N; ++k) {
                expected += (d[k] != 9 && f[k] != 0 && ((set >> d[k]) & 1)) ? 1 : 0;
            }
            ASSERT_EQ(TLotFunc::DigitSetCountMasked(d, set, f), expected);
            ASSERT_EQ(TLotFunc::DigitSetCount(view, set, flagBits), expected);
        }
    }
}

TEST(LotKernels, LineKernelsAgreeWithReference)
{
    Sampler sample(7);
    const TMatchFlags all = CurLotDef::AllMatchFlags;
    for (int i = 0; i < 200000; ++i) {
        const TBinChipF a = sample.masks();
        const TBinChipF b = sample.masks();
        const TBinChipF c = sample.masks();
        const TMatchFlags f = sample.flags();
        // From -2 to 14, so negative limits and limits that cannot be passed are both drawn.
        const int limit = int(sample.below(17)) - 2;
        ASSERT_EQ(TLotFunc::Hits(a, b), ref::hits(a, b, all));
        ASSERT_EQ(TSupLotFunc::HitCount(a, b), ref::hits(a, b, all));
        ASSERT_EQ(TLotFunc::HitsMasked(a, b, f), ref::hits(a, b, f));
        ASSERT_EQ(TLotFunc::Misses(a, b), ref::missesUpTo(a, b, N));
        ASSERT_EQ(TLotFunc::MissesUpTo(a, b, limit), ref::missesUpTo(a, b, limit)) << "limit " << limit;
        ASSERT_EQ(TSupLotFunc::MissCountUpTo(a, b, limit), ref::missCountUpTo(a, b, limit)) << "limit " << limit;
        ASSERT_EQ(TLotFunc::AtMostOneMiss(a, b), ref::atMostOneMiss(a, b));
        // Containing a bet means having no miss, so a wholly empty chip contains every bet.
        ASSERT_EQ(TLotFunc::ChipContainsBet(a, b), ref::missesUpTo(a, b, N) == 0);
        ASSERT_EQ(TLotFunc::MissBoth(a, b, c), ref::missBoth(a, b, c));
        ASSERT_EQ(TLotFunc::HitAll(a, b, c), ref::hitAll(a, b, c));
        ASSERT_EQ(TLotFunc::HitCountByType(a, b, c, 1), ref::missBoth(a, b, c));
        // Type 2 is the sum of the matches hit by all and those missed by both; type 0 below
        // stands for the fallback, which counts the former only.
        ASSERT_EQ(TLotFunc::HitCountByType(a, b, c, 2), ref::hitAll(a, b, c) + ref::missBoth(a, b, c));
        ASSERT_EQ(TLotFunc::HitCountByType(a, b, c, 0), ref::hitAll(a, b, c));
        ASSERT_EQ(TLotFunc::HitScore(a, b), ref::hitScore(a, b));
        ASSERT_EQ(TLotFunc::SameBet(a, b), std::equal(a.begin(), a.end(), b.begin()));
        // Masks of 0 to 15 must survive packing and unpacking unchanged.
        ASSERT_EQ(PackedLine::toMasks(PackedLine::fromMasks(a)), a);
    }
}

TEST(LotKernels, DigitKernelsAgreeWithReference)
{
    Sampler sample(99);
    for (int i = 0; i < 100000; ++i) {
        const TBinChipD a = sample.digits();
        const TBinChipD b = sample.digits();
        const TMatchFlags f = sample.flags();
        int same = 0;
        for (int k = 0; k < N; ++k) {
            // Two 9s do not count as the same digit, because the match has to be inside the bet.
            same += (a[k] != 9 && f[k] != 0 && a[k] == b[k]) ? 1 : 0;
        }
        ASSERT_EQ(TLotFunc::SameDigitsMasked(a, b, f), same);
        ASSERT_EQ(TLotFunc::DigitSumMasked(a, f), ref::value(21, a, f, ref::counted(a, f), true));
        // The base-3 number of the bet, first match most significant.
        int index = 0;
        for (int k = 0; k < N; ++k) {
            // Digits 0, 1 and 3 become 0, 1 and 2; anything else, such as 9 or 2, counts as 0. A
            // bet ending in 1, 3 after zeros gives 1 * 3 + 2 = 5. The largest index is 3^14 - 1 =
            // 4782968.
            index = index * 3 + (a[k] == 1 ? 1 : (a[k] == 3 ? 2 : 0));
        }
        ASSERT_EQ(TLotChip::BetIndex(a), index);
        ASSERT_EQ(TLotChip::BetIndex(TBetView::ofDigits(a)), index);
    }
}

// The view of a bet line must read the line exactly as the codec does, whatever the bytes hold.
TEST(LotKernels, BetViewMatchesCodec)
{
    Sampler sample(3);
    for (int i = 0; i < 100000; ++i) {
        TBinChipF line = sample.masks();
        if (i % 10 == 0) {
            // Every tenth line gets one byte from 16 to 255, above the four outcome bits, to see
            // that view and codec treat such bytes alike.
            line[sample.below(N)] = uint8_t(16 + sample.below(240));
        }
        const TBetView v = TBetView::of(line);
        // Straight from a record of a list, here the last one of its block: the same view.
        const std::vector<uint8_t> record(line.begin(), line.end());
        TBetView fromRecord;
        // The record is exactly one line long, so fill may read no further than its 14 bytes.
        fromRecord.fill(record.data());
        ASSERT_EQ(fromRecord.masks, v.masks);
        ASSERT_EQ(fromRecord.digits, v.digits);
        ASSERT_EQ(fromRecord.packed, v.packed);
        ASSERT_EQ(fromRecord.pos, v.pos);
        ASSERT_EQ(fromRecord.used, v.used);
        const TBinChipD digits = TAChipFunc::MasksToDigits(line);
        ASSERT_EQ(v.masks, line);
        ASSERT_EQ(v.digits, digits);
        ASSERT_EQ(v.packed, PackedLine::fromMasks(line));
        uint16_t used = 0;
        for (int d = 0; d < 4; ++d) {
            uint16_t expected = 0;
            for (int k = 0; k < N; ++k) {
                // Bit k of pos[d] is set where match k has digit d; a 9 falls into none of the
                // four.
                expected |= digits[k] == d ? uint16_t(1u << k) : 0;
            }
            ASSERT_EQ(v.pos[d], expected) << "digit " << d;
            used |= expected;
        }
        // The union of the four position masks, so the bits of matches outside the bet must be
        // clear.
        ASSERT_EQ(v.used, used);
    }
}
