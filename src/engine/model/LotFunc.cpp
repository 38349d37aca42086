/*
 * Computes the numbers that describe a single bet, and sorts, searches and compares bet lines. A
 * digit bet becomes four bit sets, one per digit, with bit k standing for match k + 1; a filled
 * view brings such sets along, so both forms end in the same indicator switch. Codes about
 * neighbours first pull the counted matches into a gap-free sequence, then work with shifts and
 * bit counts. The name table, value ranges, indicator switch and function switch list the codes
 * separately, so a new code has to be considered in each.
 */
#include "engine/model/LotFunc.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

    using namespace CurLotDef;
    using Positions = std::array<uint16_t, 4>;

    inline int bitCount(uint32_t x)
    {
        return PackedLine::countMatches(x);
    }

    struct NameCode
    {
        const char16_t* name;
        int code;
    };

    constexpr NameCode NameTable[] = {
        // Indicators.
        {u"负场数", 1},
        {u"平场数", 2},
        {u"胜场数", 4},
        {u"胜平场数", 5},
        {u"胜负场数", 6},
        {u"平负场数", 7},
        {u"胜平场数差", 8},
        {u"胜负场数差", 9},
        {u"平负场数差", 10},
        {u"积分和", 21},
        {u"邻号间距和", 25},
        {u"号码位积和", 26},
        {u"邻号乘积和", 27},
        {u"主场连负", 41},
        {u"主场连平", 42},
        {u"主场连胜", 44},
        {u"连号个数", 45},
        {u"胜平连号", 47},
        {u"胜负连号", 48},
        {u"平负连号", 49},
        {u"断点数", 51},
        {u"奇偶断点", 53},
        {u"大小断点", 54},
        {u"极号间距", 61},
        {u"号码散度", 62},
        {u"数字AC值", 63},
        {u"数字大小特征", 72},
        {u"数字奇偶特征", 73},
        {u"最大负间隔", 81},
        {u"最大平间隔", 82},
        {u"最大胜间隔", 84},
        // Odds indicators.
        {u"赔率和", 91},
        {u"赔率积", 92},
        {u"赔率均值", 93},
        {u"首赔均值", 94},
        {u"次赔均值", 95},
        {u"末赔均值", 96},
        {u"主赔均值", 97},
        {u"平赔均值", 98},
        {u"客赔均值", 99},
        {u"概率积", 100},
        // Filter kinds and tools.
        {u"常用过滤", 501},
        {u"分组场次过滤", 505},
        {u"号码和值过滤", 506},
        {u"连续场次过滤", 507},
        {u"号码间隔过滤", 508},
        {u"胜平负场数差过滤", 509},
        {u"分组场次差值过滤", 510},
        {u"号码个数过滤", 601},
        {u"定位过滤", 602},
        {u"断点过滤", 603},
        {u"胜负赔率过滤", 604},
        {u"命中场次过滤", 605},
        {u"冷门过滤", 606},
        {u"交集滤除", 611},
        {u"交集保留", 612},
        {u"开奖历史过滤", 621},
        {u"号码遗传过滤", 622},
        {u"超级媒体对比过滤", 623},
        {u"历史指标排除过滤", 624},
        {u"媒体同对同错过滤", 625},
        {u"命中组合过滤", 626},
        {u"超级媒体过滤", 631},
        {u"平均命中过滤", 632},
        {u"数字特征过滤", 633},
        {u"特征串过滤", 634},
        {u"相同指标过滤", 636},
        {u"首次末选过滤", 637},
        {u"分组赔率过滤", 638},
        {u"分组sp过滤", 640},
        {u"媒体对比分布过滤", 801},
        {u"媒体命中分组分布过滤", 802},
        {u"历史媒体平均命中统计", 855},
        {u"概率排名区间", 901},
        {u"理论奖金区间", 902},
    };

    // Compress4[m][x]: the bits of x at the set bits of m, moved down next to each other.
    constexpr auto Compress4 = [] {
        // r fills from bit 0 upward while b walks the mask, so the bits keep their order. With m =
        // 1010 and x = 1000 (binary), bit 1 gives 0 and bit 3 gives 1, so r is 10.
        std::array<std::array<uint8_t, 16>, 16> t{};
        for (unsigned m = 0; m < 16; ++m) {
            for (unsigned x = 0; x < 16; ++x) {
                unsigned r = 0;
                unsigned i = 0;
                for (unsigned b = 0; b < 4; ++b) {
                    if ((m >> b) & 1u) {
                        r |= ((x >> b) & 1u) << i++;
                    }
                }
                t[m][x] = uint8_t(r);
            }
        }
        return t;
    }();

    // Moves the bits at the set bits of a match mask together (a software bit extract), in four
    // table steps of four bits; set up once per mask, applied to several words.
    class Compressor
    {
    public:
        // Each shift is the number of mask bits in the groups below, which is where the next group
        // must land. The groups are declared before the shifts because members are initialised in
        // declaration order. Mask 0x35 gives the shifts 2, 4 and 4.
        explicit Compressor(uint32_t mask)
            : m_m0(mask & 15u)
            , m_m1((mask >> 4) & 15u)
            , m_m2((mask >> 8) & 15u)
            , m_m3((mask >> 12) & 15u)
            , m_s1(bitCount(m_m0))
            , m_s2(m_s1 + bitCount(m_m1))
            , m_s3(m_s2 + bitCount(m_m2))
        {
        }

        uint32_t operator()(uint32_t x) const
        {
            return uint32_t(Compress4[m_m0][x & 15u]) | (uint32_t(Compress4[m_m1][(x >> 4) & 15u]) << m_s1) |
                   (uint32_t(Compress4[m_m2][(x >> 8) & 15u]) << m_s2) |
                   (uint32_t(Compress4[m_m3][(x >> 12) & 15u]) << m_s3);
        }

    private:
        uint32_t m_m0, m_m1, m_m2, m_m3;
        int m_s1, m_s2, m_s3;
    };

    // The digits of the matches of `over` as one bit set per digit, the skipped matches taken
    // out: bit i of q[d] is set when the i-th match of `over` has digit d.
    struct Sequence
    {
        std::array<uint32_t, 4> q{};
        int len = 0;
    };

    inline Sequence sequenceOf(const Positions& pos, uint32_t over)
    {
        Sequence s;
        s.len = bitCount(over);
        // Adding 1 to an unbroken row of low ones carries past all of them: 0111 & 1000 is 0,
        // while 1011 & 1100 leaves 1000. An empty set passes too.
        if ((over & (over + 1)) == 0) {
            // Matches 1..len without gaps: nothing to move.
            for (int d = 0; d < 4; ++d) {
                s.q[d] = pos[d] & over;
            }
        } else {
            const Compressor c(over);
            for (int d = 0; d < 4; ++d) {
                s.q[d] = c(pos[d]);
            }
        }
        return s;
    }

    // Bit i for every neighbour pair (i, i + 1) of a sequence of len places.
    inline uint32_t pairBits(int len)
    {
        // Five places have four pairs, giving 1111. The test also keeps the shift count from going
        // negative at length 0.
        return len >= 2 ? (1u << (len - 1)) - 1u : 0u;
    }

    // Neighbour pairs on different sides of a class.
    inline int classChanges(uint32_t cls, int len)
    {
        // The pair mask removes the last place, which would otherwise be compared with an empty
        // bit beyond the end. For 0110 over four places 0101 is left, two changes.
        return bitCount((cls ^ (cls >> 1)) & pairBits(len));
    }

    inline int longestRun(uint32_t x)
    {
        // Each round takes one place off every run, so the number of rounds is the longest run.
        // 110111 becomes 10011, then 1, then 0: three rounds.
        int n = 0;
        while (x != 0) {
            x &= x >> 1;
            ++n;
        }
        return n;
    }

    // The longest stretch without the digit between two of its places.
    inline int longestInnerGap(uint32_t x)
    {
        if (bitCount(x) < 2) {
            return 0;
        }
        const uint32_t lowest = x & (0u - x);
        const uint32_t highest = std::bit_floor(x);
        // span holds ones from the lowest to the highest place, both included. For x = 1000010 it
        // is 1111110; taking x out leaves 0111100, a gap of 4.
        const uint32_t span = (highest << 1) - lowest;
        return longestRun(span & ~x);
    }

    // Sum of the places (bit index + 1) of the bits of 0..127.
    constexpr auto HalfPlaceSums = [] {
        std::array<uint8_t, 128> t{};
        for (unsigned x = 0; x < 128; ++x) {
            unsigned sum = 0;
            for (unsigned i = 0; i < 7; ++i) {
                sum += ((x >> i) & 1u) * (i + 1);
            }
            t[x] = uint8_t(sum);
        }
        return t;
    }();

    // Sum of the places (bit index + 1) of the bits of a set of matches.
    inline int placeSum(uint32_t x)
    {
        const uint32_t high = (x >> 7) & 127u;
        // The upper seven matches are looked up as places 1 to 7, so each is short by 7. Bit 8
        // alone gives 2 + 7 = 9.
        return HalfPlaceSums[x & 127u] + HalfPlaceSums[high] + 7 * bitCount(high);
    }

    inline int sameAsPrevious(const Sequence& s)
    {
        int n = 0;
        for (uint32_t q : s.q) {
            n += bitCount(q & (q >> 1));
        }
        return n;
    }

    // Places of the digits of at least 1, 2 and 3: a digit is the number of these it belongs to,
    // so sums of differences and products become sums of bit counts.
    struct Levels
    {
        uint32_t g1, g2, g3;
    };

    inline Levels levelsOf(const Sequence& s)
    {
        return {s.q[1] | s.q[2] | s.q[3], s.q[2] | s.q[3], s.q[3]};
    }

    // |a - b| is the number of levels that separate a and b.
    int neighbourDistanceSum(const Sequence& s)
    {
        const Levels g = levelsOf(s);
        // A pair adds 1 at each level that only one of its digits reaches: 3 beside 1 differs at
        // levels 2 and 3 and adds 2.
        return classChanges(g.g1, s.len) + classChanges(g.g2, s.len) + classChanges(g.g3, s.len);
    }

    // a x b = sum over level pairs (u, v) of [a >= u][b >= v].
    int neighbourProductSum(const Sequence& s)
    {
        const Levels g = levelsOf(s);
        const uint32_t next = (g.g1 >> 1);
        const uint32_t next2 = (g.g2 >> 1);
        const uint32_t next3 = (g.g3 >> 1);
        int sum = 0;
        for (uint32_t cur : {g.g1, g.g2, g.g3}) {
            // The shifts bring the following place onto the current one. 3 beside 2 meets at three
            // levels of the first and two of the second, so it adds 6; the last place has no
            // successor and adds nothing.
            sum += bitCount(cur & next) + bitCount(cur & next2) + bitCount(cur & next3);
        }
        return sum;
    }

    // Digit x place, the place counted among the matches inside the bet: the sum over the
    // levels 1..3 of the places of the digits that reach the level.
    int placeWeightedSum(const Positions& pos, uint32_t used, uint32_t counted)
    {
        // Places are numbered over the whole bet, so an unflagged match still takes up its place:
        // digits 3, 1, 3 with the second unflagged give 3 x 1 + 3 x 3 = 12. Slot 0 stays unset and
        // must not be read; digit 0 would add nothing.
        std::array<uint32_t, 4> r;
        if ((used & (used + 1)) == 0) {
            for (int d = 1; d < 4; ++d) {
                r[d] = pos[d] & counted;
            }
        } else {
            const Compressor c(used);
            for (int d = 1; d < 4; ++d) {
                r[d] = c(pos[d] & counted);
            }
        }
        return placeSum(r[1] | r[2] | r[3]) + placeSum(r[2] | r[3]) + placeSum(r[3]);
    }

    // The longest run of places holding only the two digits and both of them.
    int pairRun(const Sequence& s, int a, int b)
    {
        uint32_t rest = s.q[a] | s.q[b];
        int best = 0;
        while (rest != 0) {
            // Adding the lowest bit carries through the lowest run and clears it. For 110110 the
            // sum is 111000, so run is 110 and rest becomes 110000 for the next round.
            const uint32_t carry = rest + (rest & (0u - rest));
            const uint32_t run = rest & ~carry;
            if ((run & s.q[a]) != 0 && (run & s.q[b]) != 0) {
                best = std::max(best, bitCount(run));
            }
            rest &= carry;
        }
        return best;
    }

    int spreadFrom2(const Positions& pos)
    {
        constexpr uint32_t From2 = PackedLine::AllMatchBits & ~1u;
        int maxDigit = 0;
        int minDigit = 3;
        for (int d = 0; d < 4; ++d) {
            if ((pos[d] & From2) != 0) {
                maxDigit = d;
            }
        }
        for (int d = 3; d >= 0; --d) {
            if ((pos[d] & From2) != 0) {
                minDigit = d;
            }
        }
        return maxDigit - minDigit;
    }

    // The largest of the distances from each counted digit to its nearest other counted digit.
    int nearestDistanceMax(const Positions& pos, uint32_t counted)
    {
        std::array<int, 4> c;
        for (int d = 0; d < 4; ++d) {
            c[d] = bitCount(pos[d] & counted);
        }
        int result = 0;
        for (int d = 0; d < 4; ++d) {
            if (c[d] == 0) {
                continue;
            }
            int nearest = 1000;
            // A digit that occurs twice has an equal partner at distance 0. With 1, 1 and 3
            // counted, the ones give 0 and the 3 gives 2, so the result is 2.
            if (c[d] >= 2) {
                nearest = 0;
            } else {
                for (int e = 0; e < 4; ++e) {
                    if (e != d && c[e] > 0) {
                        nearest = std::min(nearest, std::abs(d - e));
                    }
                }
            }
            result = std::max(result, nearest);
        }
        return result;
    }

    // Distinct differences of the digits of all pairs of matches inside the bet.
    int distinctDifferences(const Positions& pos, uint32_t used)
    {
        std::array<int, 4> c;
        for (int d = 0; d < 4; ++d) {
            c[d] = bitCount(pos[d] & used);
        }
        // Bit n stands for the difference n, so repeats fall together. Digits 3, 3 and 1 set bits
        // 0 and 2, giving 2; four is the highest result.
        unsigned diffs = 0;
        for (int d = 0; d < 4; ++d) {
            if (c[d] >= 2) {
                diffs |= 1u;
            }
            for (int e = d + 1; e < 4; ++e) {
                if (c[d] > 0 && c[e] > 0) {
                    diffs |= 1u << (e - d);
                }
            }
        }
        return bitCount(diffs);
    }

    // The masked calls get 0 for codes 47, 48, 49, 61 and 63, whose calculations do not look at
    // the flags. Callers without flags pass all match bits and masked = false.
    int indicator(int code, const Positions& pos, uint32_t used, uint32_t flags, bool masked)
    {
        const uint32_t counted = used & flags;
        auto count = [&](int d) {
            return bitCount(uint32_t(pos[d]) & counted);
        };
        switch (code) {
        case 1:
            return count(0);
        case 2:
            return count(1);
        case 4:
            return count(3);
        case 5:
            return count(3) + count(1);
        case 6:
            return count(3) + count(0);
        case 7:
            return count(1) + count(0);
        case 8:
            return count(3) - count(1);
        case 9:
            return count(3) - count(0);
        case 10:
            return count(1) - count(0);
        case 21:
            return count(1) + 2 * count(2) + 3 * count(3);
        case 25:
            return neighbourDistanceSum(sequenceOf(pos, counted));
        case 26:
            return placeWeightedSum(pos, used, counted);
        case 27:
            return neighbourProductSum(sequenceOf(pos, counted));
        case 41:
        case 42:
        case 44:
            // The offset is the digit: 41, 42 and 44 pick 0, 1 and 3. Codes 81, 82 and 84 below
            // work the same way.
            return longestRun(sequenceOf(pos, counted).q[code - 41]);
        case 45:
            return sameAsPrevious(sequenceOf(pos, counted));
        case 47:
            return masked ? 0 : pairRun(sequenceOf(pos, used), 3, 1);
        case 48:
            return masked ? 0 : pairRun(sequenceOf(pos, used), 3, 0);
        case 49:
            return masked ? 0 : pairRun(sequenceOf(pos, used), 1, 0);
        case 51: {
            const Sequence s = sequenceOf(pos, counted);
            // The pairs that are not equal are the breaks: 3, 3, 1, 0, 0 has four pairs, two of
            // them equal, and gives 2. Without the test an empty sequence would give -1.
            return s.len > 0 ? s.len - 1 - sameAsPrevious(s) : 0;
        }
        case 53: {
            const Sequence s = sequenceOf(pos, counted);
            // Digits 1 and 3 form one side, so a step from 1 to 3 is no change; code 54 puts 2 and
            // 3 together instead, and there it is one.
            return classChanges(s.q[1] | s.q[3], s.len);
        }
        case 54: {
            const Sequence s = sequenceOf(pos, counted);
            return classChanges(s.q[2] | s.q[3], s.len);
        }
        case 61:
            return masked ? 0 : spreadFrom2(pos);
        case 62:
            return nearestDistanceMax(pos, counted);
        case 63:
            return masked ? 0 : distinctDifferences(pos, used);
        case 81:
        case 82:
        case 84:
            return longestInnerGap(sequenceOf(pos, counted).q[code - 81]);
        default:
            return 0;
        }
    }

    struct DigitPositions
    {
        Positions pos{};
        uint32_t used = 0;
    };

    DigitPositions positionsOf(const TBinChipD& d)
    {
        DigitPositions p;
        for (int k = 0; k < MatchCount; ++k) {
            // A value above 3 marks a match outside the bet: it enters no set and so stays out of
            // used. The test also keeps the index inside pos.
            if (d[k] <= 3) {
                p.pos[d[k]] |= uint16_t(1u << k);
            }
        }
        p.used = p.pos[0] | p.pos[1] | p.pos[2] | p.pos[3];
        return p;
    }

    // Score of a chip match against a bet match: the share of the chip's outcomes the bet holds.
    constexpr auto ScoreTable = [] {
        std::array<std::array<int16_t, 16>, 16> t{};
        for (unsigned c = 1; c < 16; ++c) {
            const int den = std::popcount(c);
            for (unsigned b = 0; b < 16; ++b) {
                const int num = std::popcount(c & b);
                // Adding den before the division rounds to the nearest whole number: two of three
                // outcomes give 40003 / 6 = 6667. Row 0 is not filled, so a match without chip
                // outcomes scores 0 and den is never 0.
                t[c][b] = int16_t((num * 20000 + den) / (2 * den));
            }
        }
        return t;
    }();

} // namespace

int TLotFunc::NameToCode(QStringView name)
{
    for (const NameCode& e : NameTable) {
        if (name == QStringView(e.name)) {
            return e.code;
        }
    }
    return -1;
}

std::optional<TValueRange> TLotFunc::GetValueRange(int code, int matchCount, bool flag)
{
    if (code < 1) {
        return std::nullopt;
    }
    const int n = matchCount < 1 ? MatchCount : matchCount;
    switch (code) {
    case 8:
    case 9:
    case 10:
        return TValueRange{-n, n};
    case 21:
        return TValueRange{0, 3 * n};
    case 25:
        // n matches have n - 1 neighbour pairs, each at most 3 apart: 39 for 14 matches.
        return TValueRange{0, 3 * (n - 1)};
    case 26:
        // Threes everywhere give 3 times the sum of the places, 315 for 14 matches.
        return TValueRange{0, 3 * n * (n + 1) / 2};
    case 27:
        return TValueRange{0, 9 * (n - 1)};
    case 45:
    case 51:
    case 53:
    case 54:
        return TValueRange{0, n - 1};
    case 61:
    case 62:
        return TValueRange{0, 3};
    case 63:
        return TValueRange{flag ? 1 : 0, 4};
    default:
        // Any other code from 1 up lands here, even a filter kind such as 501, so a returned range
        // does not prove that the code has an indicator.
        return TValueRange{0, n};
    }
}

int TLotFunc::GetValue(int code, const TBinChipD& d)
{
    const DigitPositions p = positionsOf(d);
    return indicator(code, p.pos, p.used, PackedLine::AllMatchBits, false);
}

int TLotFunc::GetValue(int code, const TBetView& v)
{
    return indicator(code, v.pos, v.used, PackedLine::AllMatchBits, false);
}

namespace {

    // One function per code, each with its case of the indicator folded in.
    template <int Code> [[gnu::flatten]] int valueOf(const TBetView& v)
    {
        // Code is a constant here and flatten asks for the helpers to be inlined, so the switch
        // can be settled at compile time.
        return indicator(Code, v.pos, v.used, PackedLine::AllMatchBits, false);
    }

    int noValue(const TBetView&)
    {
        return 0;
    }

} // namespace

// The cases are written out because a template argument must be a constant. They repeat those of
// indicator; a code added only there would have its value through GetValue but 0 through this
// function.
TLotFunc::TValueFunc TLotFunc::ValueFunction(int code)
{
    switch (code) {
    case 1:
        return valueOf<1>;
    case 2:
        return valueOf<2>;
    case 4:
        return valueOf<4>;
    case 5:
        return valueOf<5>;
    case 6:
        return valueOf<6>;
    case 7:
        return valueOf<7>;
    case 8:
        return valueOf<8>;
    case 9:
        return valueOf<9>;
    case 10:
        return valueOf<10>;
    case 21:
        return valueOf<21>;
    case 25:
        return valueOf<25>;
    case 26:
        return valueOf<26>;
    case 27:
        return valueOf<27>;
    case 41:
        return valueOf<41>;
    case 42:
        return valueOf<42>;
    case 44:
        return valueOf<44>;
    case 45:
        return valueOf<45>;
    case 47:
        return valueOf<47>;
    case 48:
        return valueOf<48>;
    case 49:
        return valueOf<49>;
    case 51:
        return valueOf<51>;
    case 53:
        return valueOf<53>;
    case 54:
        return valueOf<54>;
    case 61:
        return valueOf<61>;
    case 62:
        return valueOf<62>;
    case 63:
        return valueOf<63>;
    case 81:
        return valueOf<81>;
    case 82:
        return valueOf<82>;
    case 84:
        return valueOf<84>;
    default:
        return noValue;
    }
}

int TLotFunc::GetValueMasked(int code, const TBinChipD& d, const TMatchFlags& f)
{
    const DigitPositions p = positionsOf(d);
    return indicator(code, p.pos, p.used, PackedLine::flagsToMatchBits(f), true);
}

int TLotFunc::GetValueMasked(int code, const TBetView& v, uint32_t flagBits)
{
    return indicator(code, v.pos, v.used, flagBits & PackedLine::AllMatchBits, true);
}

int TLotFunc::DigitSum(const TBinChipD& d)
{
    return GetValue(21, d);
}

int TLotFunc::DigitSumMasked(const TBinChipD& d, const TMatchFlags& f)
{
    return GetValueMasked(21, d, f);
}

int TLotFunc::CountSubstr(QStringView text, QStringView sub)
{
    // An empty sub would be found again and again without moving from forward, and the loop would
    // not end.
    if (sub.isEmpty()) {
        return 0;
    }
    QVarLengthArray<QChar, 64> kept;
    for (QChar c : text) {
        // Outcomes on both sides of a "#" become neighbours, so "3#1" contains "31". A sub that
        // itself holds "#" is never found.
        if (c != u'#') {
            kept.append(c);
        }
    }
    // After each occurrence the search goes on in at most 500 further characters.
    constexpr qsizetype Window = 500;
    qsizetype from = 0;
    qsizetype end = kept.size();
    int n = 0;
    for (;;) {
        const qsizetype at = QStringView(kept.constData(), end).indexOf(sub, from);
        if (at < 0) {
            break;
        }
        ++n;
        // Going on behind the occurrence keeps finds from overlapping: "333" holds "33" once. end
        // can only move down, so the reach set at the first occurrence also limits the later ones.
        from = at + sub.size();
        end = std::min(end, from + Window);
    }
    return n;
}

int TLotFunc::FindBet(std::span<const TBinChipF> bets, const TBinChipF& bet, int low, int high)
{
    // An empty list gives last = -1 and the loop is not entered; a low beyond high likewise finds
    // nothing. Among equal bets the index found need not be the first.
    const int last = int(bets.size()) - 1;
    int lo = low < 0 ? 0 : low;
    int hi = high < 0 ? last : std::min(high, last);
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareBets(bets[mid], bet);
        if (c == 0) {
            return mid;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}

void TLotFunc::SortBets(std::span<TBinChipF> bets, bool descending)
{
    if (descending) {
        std::sort(bets.begin(), bets.end(), [](const TBinChipF& a, const TBinChipF& b) {
            // Swapping the operands, rather than negating a < b, keeps the comparison false for
            // equal bets, as std::sort requires.
            return b < a;
        });
    } else {
        std::sort(bets.begin(), bets.end());
    }
}

void TLotFunc::SortBetsWith(std::span<TBinChipF> bets, TIntArrayChip& tags, bool descending)
{
    tags.resize(bets.size());
    std::vector<std::pair<TBinChipF, uint32_t>> rows(bets.size());
    for (size_t i = 0; i < bets.size(); ++i) {
        rows[i] = {bets[i], tags[i]};
    }
    // Only the lines are compared and the sort is stable, so tags of equal lines keep their
    // earlier order in both directions. Comparing whole pairs would reorder them by tag.
    std::stable_sort(rows.begin(), rows.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    for (size_t i = 0; i < bets.size(); ++i) {
        bets[i] = rows[i].first;
        tags[i] = rows[i].second;
    }
}

int TLotFunc::PairsInSet(const TBinChipD& d, const TValueSet& s, const std::array<uint8_t, 7>& f7)
{
    int n = 0;
    for (int i = 0; i < 7; ++i) {
        // Pair i covers matches 2i + 1 and 2i + 2, so f7[6] governs matches 13 and 14. Digits 3
        // and 1 make 31; digits 0 and 3 make 3.
        if (f7[i] != 0 && s.contains(10 * d[2 * i] + d[2 * i + 1])) {
            ++n;
        }
    }
    return n;
}

int TLotFunc::SameDigits(const TBinChipD& a, const TBinChipD& b)
{
    return SameDigitsMasked(a, b, AllMatchFlags);
}

int TLotFunc::SameDigitsMasked(const TBinChipD& a, const TBinChipD& b, const TMatchFlags& f)
{
    int n = 0;
    for (int k = 0; k < MatchCount; ++k) {
        // Testing a alone is enough, since an equal digit in b is then inside the bet too.
        n += (a[k] <= 3 && f[k] != 0 && a[k] == b[k]) ? 1 : 0;
    }
    return n;
}

int64_t TLotFunc::HitScore(const TBinChipF& chip, const TBinChipF& bet)
{
    int64_t sum = 0;
    for (int k = 0; k < MatchCount; ++k) {
        // Masking keeps both indices inside the 16 x 16 table. A chip with outcomes in all 14
        // matches reaches 140000 when the bet holds every one of them.
        sum += ScoreTable[chip[k] & 15u][bet[k] & 15u];
    }
    return sum;
}

int TLotFunc::HitCountByType(const TBinChipF& a, const TBinChipF& b, const TBinChipF& c, int kind)
{
    const uint64_t pa = PackedLine::fromMasks(a);
    const uint64_t pb = PackedLine::fromMasks(b);
    const uint64_t pc = PackedLine::fromMasks(c);
    switch (kind) {
    case 1:
        return PackedLine::missBoth(pa, pb, pc);
    case 2:
        return PackedLine::hitAll(pa, pb, pc) + PackedLine::missBoth(pa, pb, pc);
    default:
        return PackedLine::hitAll(pa, pb, pc);
    }
}

int TLotFunc::DigitSetCount(const TBinChipD& d, uint8_t setBits)
{
    return DigitSetCountMasked(d, setBits, AllMatchFlags);
}

int TLotFunc::DigitSetCountMasked(const TBinChipD& d, uint8_t setBits, const TMatchFlags& f)
{
    int n = 0;
    for (int k = 0; k < MatchCount; ++k) {
        // The range test must stand before the shift, which a large value would push beyond the
        // width of int. setBits 1010 counts the digits 1 and 3.
        n += (d[k] <= 3 && f[k] != 0 && ((setBits >> d[k]) & 1u) != 0) ? 1 : 0;
    }
    return n;
}

int TLotFunc::DigitSetCount(const TBetView& v, uint8_t setBits, uint32_t flagBits)
{
    int n = 0;
    for (int d = 0; d < 4; ++d) {
        if ((setBits >> d) & 1u) {
            // The view already has the matches sorted by digit, so at most four bit counts replace
            // the walk over 14 matches.
            n += PackedLine::countMatches(uint32_t(v.pos[d]) & flagBits);
        }
    }
    return n;
}

uint8_t TLotFunc::MaxDigitFrom2(const TBinChipD& d)
{
    uint8_t m = 0;
    // k starts at 1 to pass over match 1, as code 61 does.
    for (int k = 1; k < MatchCount; ++k) {
        if (d[k] <= 3 && d[k] > m) {
            m = d[k];
        }
    }
    return m;
}

uint8_t TLotFunc::MinDigitFrom2(const TBinChipD& d)
{
    // When matches 2 to 14 are all outside the bet, 3 remains, while MaxDigitFrom2 gives 0, so the
    // smallest can then exceed the largest.
    uint8_t m = 3;
    for (int k = 1; k < MatchCount; ++k) {
        if (d[k] <= 3 && d[k] < m) {
            m = d[k];
        }
    }
    return m;
}
