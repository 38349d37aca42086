/*
 * Numbers the single bets over a set of matches in base 3, and lists, builds or counts them by
 * that number. The constructor fixes the match order, the two halves and the weight of each match;
 * the other members only read these tables. Split and lineOf must keep the same digit order, last
 * match lowest, because a row offset from Split divided by the row width is an index into
 * RowLines. CountNear needs no slots and works from the line and the match list alone.
 */
#include "filters/shared/SingleBetSpace.h"

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/CurLotDef.h"
#include "filters/shared/ConditionLine.h"

namespace {

    // Indexed by outcome code: codes 0, 1 and 2 test the nibble bits worth 1, 2 and 8, so the bit
    // worth 4 plays no part.
    constexpr unsigned OutcomeMask[3] = {1u, 2u, 8u};

    // Calls f(sum) for every choice of an outcome of the line at each of the matches, the sum being
    // the weights of the choices.
    template <typename F>
    void enumerate(uint64_t packed, const int* matches, int count, const std::array<int64_t, 14>& weight, F&& f)
    {
        struct Step
        {
            static void run(uint64_t packed,
                            const int* matches,
                            int count,
                            const std::array<int64_t, 14>& weight,
                            int64_t sum,
                            F& f)
            {
                // With no matches at all f is still called once, with 0, which gives an empty half
                // its single slot.
                if (count == 0) {
                    f(sum);
                    return;
                }
                const int k = matches[0];
                // Higher nibbles stay in the value; the masks reach only the low four bits.
                const unsigned nibble = unsigned(packed >> (4 * k));
                for (int code = 0; code < 3; ++code) {
                    if ((nibble & OutcomeMask[code]) != 0) {
                        run(packed, matches + 1, count - 1, weight, sum + code * weight[size_t(k)], f);
                    }
                }
            }
        };
        Step::run(packed, matches, count, weight, 0, f);
    }

} // namespace

TSingleBetSpace::TSingleBetSpace(uint32_t matches)
    : m_matches(matches & PackedLine::AllMatchBits)
{
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        if ((m_matches >> k) & 1u) {
            m_order.push_back(k);
        }
    }
    const int n = int(m_order.size());
    const int second = n / 2;
    // An odd match goes to the row half: 5 matches give 3 for the row and 2 for the place, so 27
    // rows of 9 places.
    m_firstHalf = n - second;
    int64_t places = 1;
    for (int i = n - 1; i >= m_firstHalf; --i) {
        m_weight[size_t(m_order[size_t(i)])] = places;
        places *= 3;
    }
    m_places = int(places);
    // Rounded up to whole words: 14 matches give 2187 places and (2187 + 63) / 64 * 64 = 2240
    // bits. Times 2187 rows that is 4898880 slots, well within the uint32_t sums below.
    m_rowBits = int((places + 63) / 64 * 64);
    int64_t rows = 1;
    for (int i = m_firstHalf - 1; i >= 0; --i) {
        m_weight[size_t(m_order[size_t(i)])] = rows * m_rowBits;
        rows *= 3;
    }
    m_rows = int(rows);
    // Matches outside the set keep weight 0, so SlotOf can add two look-ups for the ones and twice
    // two for the threes without walking the matches.
    for (int chunk = 0; chunk < 2; ++chunk) {
        for (unsigned bits = 0; bits < 128; ++bits) {
            int64_t sum = 0;
            for (int i = 0; i < 7; ++i) {
                if ((bits >> i) & 1u) {
                    sum += m_weight[size_t(7 * chunk + i)];
                }
            }
            m_weights[size_t(chunk)][bits] = uint32_t(sum);
        }
    }
}

void TSingleBetSpace::Split(uint64_t packed, std::vector<int64_t>& rows, std::vector<int32_t>& places) const
{
    rows.clear();
    places.clear();
    enumerate(packed, m_order.data(), m_firstHalf, m_weight, [&](int64_t slot) {
        rows.push_back(slot);
    });
    enumerate(packed, m_order.data() + m_firstHalf, int(m_order.size()) - m_firstHalf, m_weight, [&](int64_t slot) {
        places.push_back(int32_t(slot));
    });
}

uint64_t TSingleBetSpace::RowNibbles() const
{
    uint64_t nibbles = 0;
    for (int i = 0; i < m_firstHalf; ++i) {
        nibbles |= uint64_t(0x0F) << (4 * m_order[size_t(i)]);
    }
    return nibbles;
}

uint64_t TSingleBetSpace::PlaceNibbles() const
{
    return PackedLine::matchBitsToNibbles(m_matches) & ~RowNibbles();
}

uint64_t TSingleBetSpace::lineOf(int from, int to, int64_t n) const
{
    uint64_t line = 0;
    // Takes the base 3 digits from the lowest up, so it runs from the last match back: n = 5 over
    // two matches gives code 2 (mask 8) to the last and code 1 (mask 2) to the first.
    for (int i = to - 1; i >= from; --i) {
        line |= uint64_t(OutcomeMask[n % 3]) << (4 * m_order[size_t(i)]);
        n /= 3;
    }
    return line;
}

std::vector<uint64_t> TSingleBetSpace::RowLines() const
{
    std::vector<uint64_t> lines(static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        lines[size_t(r)] = lineOf(0, m_firstHalf, r);
    }
    return lines;
}

std::vector<uint64_t> TSingleBetSpace::PlaceLines() const
{
    std::vector<uint64_t> lines(static_cast<size_t>(m_places));
    for (int p = 0; p < m_places; ++p) {
        lines[size_t(p)] = lineOf(m_firstHalf, int(m_order.size()), p);
    }
    return lines;
}

int64_t TSingleBetSpace::CountNear(uint64_t packed, int maxMisses, int64_t limit) const
{
    // Keeps the index inside ways; a negative maxMisses counts as 0.
    maxMisses = std::clamp(maxMisses, 0, CurLotDef::MatchCount);
    // Bets by number of misses, as the coefficients of the product over the matches of
    // (hits + misses x), where hits are the line's outcomes there and misses the others.
    std::array<int64_t, CurLotDef::MatchCount + 1> ways{};
    ways[0] = 1;
    for (int k : m_order) {
        const unsigned nibble = unsigned(packed >> (4 * k));
        int hits = 0;
        for (unsigned bit : OutcomeMask) {
            hits += (nibble & bit) != 0 ? 1 : 0;
        }
        const int misses = 3 - hits;
        // Runs downwards because ways[d - 1] must still hold the value from before this match.
        // With 1 hit at one match and 2 at the next, ways goes from 1 to 1, 2 and then to 2, 5, 2,
        // so maxMisses 1 counts 7 of the 9 bets.
        for (int d = maxMisses; d >= 0; --d) {
            ways[size_t(d)] = ways[size_t(d)] * hits + (d > 0 ? ways[size_t(d - 1)] * misses : 0);
        }
    }
    int64_t total = 0;
    for (int d = 0; d <= maxMisses; ++d) {
        total += ways[size_t(d)];
        if (total > limit) {
            return limit + 1;
        }
    }
    return total;
}

std::vector<uint32_t> TSingleBetSpace::RunMatchSets()
{
    std::vector<uint32_t> sets{PackedLine::AllMatchBits};
    const uint32_t chosen = TConditionLine::MaskBits(BetEntry().selMask);
    // An empty choice and a full one both leave just the set of all matches, so no set is listed
    // twice.
    if (chosen != 0 && chosen != PackedLine::AllMatchBits) {
        sets.push_back(chosen);
    }
    return sets;
}
