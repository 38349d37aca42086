/*
 * Counts for each bet how many others agree with it in a given number of matches or differ from it
 * in one, and selects the bets whose counts fit. PackRecords makes a 64-bit word of each record,
 * the counting methods fill an array, the Select methods turn counts into keep flags, and
 * WriteKept copies the flagged records. Bets, counts and flags share the order of the list, so an
 * index means the same bet throughout. The threaded counts merge repeated bets into weighted
 * distinct ones and then either look up changed bets or compare all pairs.
 */
#include "analysis/NeighbourCheck.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/base/Progress.h"
#include "engine/base/ThreadRegistry.h"
#include "engine/model/LotChip.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStreamBase.h"

namespace {

    // Outcome bits of a nibble: "0", "1", "3".
    constexpr uint64_t Outcomes[3] = {1, 2, 8};

    // A positive number is taken as it is. hardware_concurrency may return 0 when the number of
    // cores is unknown, hence the fallback to one thread.
    int threadCount(int wanted)
    {
        if (wanted > 0) {
            return wanted;
        }
        const unsigned n = std::thread::hardware_concurrency();
        return n == 0 ? 1 : int(n);
    }

    // Open addressing over packed lines; ~0 never is one (the top byte of a packed line is 0).
    class TLineTable
    {
    public:
        static constexpr uint64_t Empty = ~uint64_t(0);

        // The capacity is a power of two of at least twice the entries and never grows: 100
        // entries give 256 places, mask 255 and shift 56. At least half the places stay empty,
        // which is what ends a search, so no more distinct keys may be added than announced here.
        explicit TLineTable(size_t entries)
        {
            size_t cap = 16;
            while (cap < entries * 2) {
                cap <<= 1;
            }
            m_mask = cap - 1;
            m_shift = 64 - std::countr_zero(cap);
            m_keys.assign(cap, Empty);
            m_values.assign(cap, 0);
        }
        // The slot of the key, added with value 0 when missing.
        int32_t& at(uint64_t key)
        {
            // The reference returned stays valid while further keys are added, since the vectors
            // keep their size.
            size_t i = slot(key);
            while (m_keys[i] != key) {
                if (m_keys[i] == Empty) {
                    m_keys[i] = key;
                    break;
                }
                i = (i + 1) & m_mask;
            }
            return m_values[i];
        }
        // Follows the same path as at but writes nothing, so several threads can search one table
        // at the same time. An empty place on the path proves the key absent, because at would
        // have used it and keys are never removed.
        int32_t find(uint64_t key, int32_t missing) const
        {
            size_t i = slot(key);
            while (true) {
                const uint64_t k = m_keys[i];
                if (k == key) {
                    return m_values[i];
                }
                if (k == Empty) {
                    return missing;
                }
                i = (i + 1) & m_mask;
            }
        }

    private:
        size_t slot(uint64_t key) const
        {
            // The multiplication carries the low bits of the key into the high ones, and the shift
            // keeps just the top bits: 8 of them for 256 places.
            return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask;
        }
        size_t m_mask = 0;
        int m_shift = 60;
        std::vector<uint64_t> m_keys;
        std::vector<int32_t> m_values;
    };

    // The distinct bets of a list with how often each occurs, and each bet's distinct index.
    struct TDistinct
    {
        std::vector<uint64_t> keys;
        std::vector<int32_t> weights;
        std::vector<int32_t> index;

        // The table stores the distinct index plus one, because 0 is what a new key starts with.
        // The bets A, B, A give keys A, B, weights 2, 1 and index 0, 1, 0.
        explicit TDistinct(std::span<const uint64_t> bets)
            : table(bets.size())
        {
            index.resize(bets.size());
            for (size_t i = 0; i < bets.size(); ++i) {
                int32_t& slot = table.at(bets[i]);
                if (slot == 0) {
                    keys.push_back(bets[i]);
                    weights.push_back(0);
                    slot = int32_t(keys.size());
                }
                index[i] = slot - 1;
                ++weights[size_t(slot - 1)];
            }
        }
        // The weight of a bet, 0 when the list lacks it.
        int32_t weight(uint64_t key) const
        {
            const int32_t slot = table.find(key, 0);
            return slot == 0 ? 0 : weights[size_t(slot - 1)];
        }
        TLineTable table;
    };

    // Runs body(first, last) over rows 0..rows-1 in chunks on the threads, while the calling thread
    // moves the progress bar and watches the stop flag. False when stopped.
    bool runRows(int64_t rows, int threads, const std::function<void(int64_t, int64_t, int)>& body)
    {
        // next counts the rows handed out and done the rows finished. They are separate because a
        // chunk that is taken is not yet complete, and the progress bar follows the finished ones.
        std::atomic<int64_t> next{0};
        std::atomic<int64_t> done{0};
        // Aims at about 16 chunks per thread, with 1 to 64 rows each: 1000 rows on 4 threads give
        // 1000 / 64 + 1 = 16, while 100000 rows reach the cap of 64. Small chunks spread uneven
        // work and let a stop take effect soon, as the flag is read between chunks.
        const int64_t chunk = std::max<int64_t>(1, std::min<int64_t>(64, rows / (int64_t(threads) * 16) + 1));
        const auto work = [&](int t) {
            while (!StopRequested()) {
                // fetch_add gives every caller a different first row, so no row is handled twice
                // and a body can write to its own rows without a lock.
                const int64_t first = next.fetch_add(chunk);
                if (first >= rows) {
                    return;
                }
                const int64_t last = std::min(rows, first + chunk);
                body(first, last, t);
                done.fetch_add(last - first);
            }
        };
        Progress().SetMax(rows);
        if (threads <= 1) {
            work(0);
        } else {
            std::vector<std::thread> pool;
            pool.reserve(size_t(threads));
            for (int t = 0; t < threads; ++t) {
                pool.emplace_back([&work, t] {
                    const TThreadRegistration registration("TNeighbourCheck", "CheckHelper");
                    work(t);
                });
            }
            // Leaves on a stop as well, since done may then never reach rows.
            while (done.load() < rows && !StopRequested()) {
                Progress().SetPosition(std::max<int64_t>(1, done.load()));
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            // The workers use next, done and body by reference, so they must have ended before
            // this function returns, after a stop too.
            for (std::thread& t : pool) {
                t.join();
            }
        }
        // Workers leave without a message on a stop, so the flag is asked again here. A stop that
        // arrives after the last row also gives false, and the caller drops the finished work.
        if (StopRequested()) {
            return false;
        }
        Progress().SetPosition(rows);
        return true;
    }

    // The nibble positions a single bet uses, when every bet is single at the same matches.
    std::vector<int> usedPositions(uint64_t bet)
    {
        std::vector<int> p;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            if ((bet >> (4 * k)) & 0x0F) {
                p.push_back(k);
            }
        }
        return p;
    }

    // Multiplying before dividing keeps each step whole, because r is itself a binomial after
    // every round: C(14, 2) goes 13, then 13 * 14 / 2 = 91. A k outside 0 to n gives 0, so an
    // impossible distance costs nothing.
    int64_t binomial(int n, int k)
    {
        if (k < 0 || k > n) {
            return 0;
        }
        int64_t r = 1;
        for (int i = 1; i <= k; ++i) {
            r = r * (n - k + i) / i;
        }
        return r;
    }

    // Adds the weights of the bets that differ from key at exactly `left` of positions[from..].
    int64_t sumAtDistance(const TDistinct& d, const std::vector<int>& positions, size_t from, int left, uint64_t key)
    {
        // Nothing is left to change, so key is a finished candidate and counts with its weight,
        // which is 0 when the list lacks it.
        if (left == 0) {
            return d.weight(key);
        }
        int64_t sum = 0;
        // Further changes are made at later positions only, so each set of positions comes up
        // once. The bound leaves enough positions for the remaining changes. Two changes over 14
        // positions make 91 * 4 = 364 look-ups.
        for (size_t i = from; i + size_t(left) <= positions.size(); ++i) {
            const int shift = 4 * positions[i];
            const uint64_t own = (key >> shift) & 0x0F;
            const uint64_t cleared = key & ~(uint64_t(0x0F) << shift);
            for (uint64_t o : Outcomes) {
                // In a single bet own is one of the three outcomes, so two others are tried. An
                // empty or compound nibble would let all three through, which is why callers make
                // sure of single outcomes first.
                if (o != own) {
                    sum += sumAtDistance(d, positions, i + 1, left - 1, cleared | (o << shift));
                }
            }
        }
        return sum;
    }

} // namespace

std::vector<uint64_t> TNeighbourCheck::PackRecords(const TChipStreamBase& list)
{
    // A negative record count is raised to 0 before the cast, which would otherwise turn it into a
    // huge size. bets[i] comes from record i, and WriteKept relies on that.
    std::vector<uint64_t> bets(size_t(std::max(0, list.RecordCount())));
    for (size_t i = 0; i < bets.size(); ++i) {
        TBinChipF m;
        // size() counts elements while memcpy takes bytes, so this holds as long as an element of
        // TBinChipF is one byte. The record has to supply at least that many bytes.
        std::memcpy(m.data(), list.RecordData(qint64(i)), m.size());
        bets[i] = PackedLine::fromMasks(m);
    }
    return bets;
}

// When all bets fill the same matches with one outcome each, agreeing in k of them is the same as
// differing in all the rest, and CountAgreements builds its look-ups on this. An empty list passes
// too, so bets[0] may not be read on the strength of the answer alone.
bool TNeighbourCheck::SameMatches(std::span<const uint64_t> bets)
{
    if (bets.empty()) {
        return true;
    }
    const uint64_t used = PackedLine::nonZeroNibbles(bets[0]);
    for (uint64_t b : bets) {
        if (PackedLine::nonZeroNibbles(b) != used || PackedLine::hasCompoundNibble(b)) {
            return false;
        }
    }
    return true;
}

// Tests each pair once and credits both bets, n * (n - 1) / 2 tests on the calling thread. counts
// is flat, with condition c of bet i at i * nk + c. Repeats of a bet form pairs like any others.
void TNeighbourCheck::CountAgreementsPlain(std::span<const uint64_t> bets,
                                           std::span<const int> ks,
                                           std::vector<int32_t>& counts)
{
    const size_t nk = ks.size();
    counts.assign(bets.size() * nk, 0);
    for (size_t i = 0; i < bets.size(); ++i) {
        for (size_t j = i + 1; j < bets.size(); ++j) {
            const int m = PackedLine::sharedMatches(bets[i], bets[j]);
            for (size_t c = 0; c < nk; ++c) {
                if (ks[c] == m) {
                    ++counts[i * nk + c];
                    ++counts[j * nk + c];
                }
            }
        }
    }
}

// Counts per distinct bet and then copies the numbers to all its repeats. After a stop counts
// holds zeros, because it is filled only once all rows are done.
bool TNeighbourCheck::CountAgreements(std::span<const uint64_t> bets,
                                      std::span<const int> ks,
                                      std::vector<int32_t>& counts,
                                      int threads)
{
    threads = threadCount(threads);
    const size_t nk = ks.size();
    counts.assign(bets.size() * nk, 0);
    if (bets.empty() || nk == 0) {
        return true;
    }
    const TDistinct d(bets);
    const size_t n = d.keys.size();
    // Slot of each agreement count: 0 for a count no condition asks, else condition + 1.
    std::array<int, CurLotDef::MatchCount + 1> slotOf{};
    for (size_t c = 0; c < nk; ++c) {
        // The first condition with a given k owns the slot. With ks 13, 12, 13, slotOf[13] is 1
        // and slotOf[12] is 2, and the third column is copied from slot 1 at the end.
        if (ks[c] >= 0 && ks[c] <= CurLotDef::MatchCount && slotOf[size_t(ks[c])] == 0) {
            slotOf[size_t(ks[c])] = int(c) + 1;
        }
    }
    // The extra column 0 collects the agreement counts no condition asks for, so the pair loop can
    // add to its row without a test.
    const size_t stride = nk + 1;
    std::vector<int64_t> perDistinct(n * stride, 0);

    bool enumerate = false;
    std::vector<int> positions;
    if (SameMatches(bets)) {
        positions = usedPositions(bets[0]);
        const int used = int(positions.size());
        int64_t cost = 0;
        for (size_t c = 0; c < nk; ++c) {
            // Agreeing in k of the used matches means differing in used - k, and that takes
            // C(used, dist) * 2^dist look-ups. With 14 used and k 13 these are 14 * 2 = 28, so
            // look-ups are chosen from 112 distinct bets on; k 12 needs 364 and thus 1456 bets.
            const int dist = used - ks[c];
            cost += dist >= 0 ? binomial(used, dist) << dist : 0;
        }
        // A hash look-up costs about as much as a few pair tests.
        enumerate = cost * 4 <= int64_t(n);
    }

    bool ok = false;
    if (enumerate) {
        const int used = int(positions.size());
        ok = runRows(int64_t(n), threads, [&](int64_t first, int64_t last, int) {
            for (int64_t u = first; u < last; ++u) {
                for (size_t c = 0; c < nk; ++c) {
                    if (slotOf[size_t(std::clamp(ks[c], 0, CurLotDef::MatchCount))] != int(c) + 1) {
                        continue; // a repeated k counts in its first slot only
                    }
                    const int dist = used - ks[c];
                    if (dist < 0) {
                        continue;
                    }
                    int64_t sum = sumAtDistance(d, positions, 0, dist, d.keys[size_t(u)]);
                    // At distance 0 the candidate is the bet itself with its full weight, so a bet
                    // that occurs 3 times is left with 2 partners.
                    if (dist == 0) {
                        sum -= 1; // the bet itself
                    }
                    perDistinct[size_t(u) * stride + c + 1] = sum;
                }
            }
        });
    } else {
        // Pair loop over the distinct bets: each row is counted in full by its owner, into a
        // histogram of the agreement that stays in the cache.
        ok = runRows(int64_t(n), threads, [&](int64_t first, int64_t last, int) {
            const uint64_t* keys = d.keys.data();
            const int32_t* w = d.weights.data();
            for (int64_t u = first; u < last; ++u) {
                const uint64_t a = keys[u];
                std::array<int64_t, CurLotDef::MatchCount + 1> hist{};
                // Runs over all v and not just those after u. Each pair is compared twice, but in
                // return a row has a single writer and the threads share no counter. The weight
                // adds all repeats of a bet in one step.
                for (size_t v = 0; v < n; ++v) {
                    hist[size_t(PackedLine::sharedMatches(a, keys[v]))] += w[v];
                }
                // The bet itself is no pair; its repeats are.
                hist[size_t(PackedLine::usedMatches(a))] -= 1;
                int64_t* row = perDistinct.data() + size_t(u) * stride;
                for (int m = 0; m <= CurLotDef::MatchCount; ++m) {
                    row[slotOf[size_t(m)]] += hist[size_t(m)];
                }
            }
        });
    }
    if (!ok) {
        return false;
    }
    // Back from distinct bets to list order: repeats of a bet read the same row and get equal
    // counts.
    for (size_t i = 0; i < bets.size(); ++i) {
        const int64_t* row = perDistinct.data() + size_t(d.index[i]) * stride;
        for (size_t c = 0; c < nk; ++c) {
            // A repeated k takes the count of its first slot.
            const int s = slotOf[size_t(std::clamp(ks[c], 0, CurLotDef::MatchCount))];
            counts[i * nk + c] = s == 0 ? 0 : int32_t(row[s]);
        }
    }
    return true;
}

// Masking one side is enough, because a match that is empty in either bet cannot be shared. For an
// empty group g - 1 is -1, which no pair reaches, so the counts stay 0.
void TNeighbourCheck::CountGroupNeighboursPlain(std::span<const uint64_t> bets,
                                                uint32_t matches,
                                                std::vector<int32_t>& counts)
{
    counts.assign(bets.size(), 0);
    const uint64_t group = PackedLine::matchBitsToNibbles(matches);
    const int g = PackedLine::countMatches(matches & PackedLine::AllMatchBits);
    for (size_t j = 0; j < bets.size(); ++j) {
        for (size_t k = j + 1; k < bets.size(); ++k) {
            if (PackedLine::sharedMatches(bets[j] & group, bets[k]) == g - 1) {
                ++counts[j];
                ++counts[k];
            }
        }
    }
}

// Gives the same kind of counts through distinct bets and threads. As in CountAgreements, a stop
// returns false and leaves zeros in counts.
bool TNeighbourCheck::CountGroupNeighbours(std::span<const uint64_t> bets,
                                           uint32_t matches,
                                           std::vector<int32_t>& counts,
                                           int threads)
{
    threads = threadCount(threads);
    counts.assign(bets.size(), 0);
    if (bets.empty()) {
        return true;
    }
    // Bits beyond the matches are dropped first, so that the nibble mask, g and the positions
    // below all describe the same group.
    matches &= PackedLine::AllMatchBits;
    const uint64_t group = PackedLine::matchBitsToNibbles(matches);
    const int g = PackedLine::countMatches(matches);
    // With one outcome at every match of the group in every bet, agreeing in all but one of the
    // group's matches is differing there in exactly one: look the 2g neighbours up.
    bool single = true;
    for (uint64_t b : bets) {
        const uint64_t part = b & group;
        // Two things are tested: that each match of the group is filled, and that none holds more
        // than one outcome. One exception sends the whole list to the pair loop.
        if (PackedLine::nonZeroNibbles(part) != PackedLine::matchBitsToLowBits(matches) ||
            PackedLine::hasCompoundNibble(part)) {
            single = false;
            break;
        }
    }
    if (single) {
        std::vector<uint64_t> parts(bets.size());
        for (size_t i = 0; i < bets.size(); ++i) {
            parts[i] = bets[i] & group;
        }
        // Bets that are equal within the group are merged here even if they differ outside it.
        // With the parts "310", "311", "311" the first bet has 2 neighbours and the others 1 each,
        // since equal parts agree in all of the group and not in all but one.
        const TDistinct d(parts);
        std::vector<int32_t> perDistinct(d.keys.size(), 0);
        std::vector<int> positions;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            if (matches & (1u << k)) {
                positions.push_back(k);
            }
        }
        const bool ok = runRows(int64_t(d.keys.size()), threads, [&](int64_t first, int64_t last, int) {
            for (int64_t u = first; u < last; ++u) {
                perDistinct[size_t(u)] = int32_t(sumAtDistance(d, positions, 0, 1, d.keys[size_t(u)]));
            }
        });
        if (!ok) {
            return false;
        }
        for (size_t i = 0; i < bets.size(); ++i) {
            counts[i] = perDistinct[size_t(d.index[i])];
        }
        return true;
    }
    // Otherwise the pair loop over the distinct bets, each row counted in full by its owner.
    const TDistinct d(bets);
    const size_t n = d.keys.size();
    std::vector<int32_t> perDistinct(n, 0);
    const bool ok = runRows(int64_t(n), threads, [&](int64_t first, int64_t last, int) {
        for (int64_t u = first; u < last; ++u) {
            const uint64_t a = d.keys[size_t(u)] & group;
            int64_t sum = 0;
            for (size_t v = 0; v < n; ++v) {
                const bool hit = PackedLine::sharedMatches(a, d.keys[v]) == g - 1;
                // A bet that leaves one match of the group empty shares exactly g - 1 matches with
                // itself. Taking 1 off its weight removes that false pair and keeps its true
                // repeats.
                sum += hit ? (v == size_t(u) ? d.weights[v] - 1 : d.weights[v]) : 0;
            }
            perDistinct[size_t(u)] = int32_t(sum);
        }
    });
    if (!ok) {
        return false;
    }
    for (size_t i = 0; i < bets.size(); ++i) {
        counts[i] = perDistinct[size_t(d.index[i])];
    }
    return true;
}

// Looks neighbours up in a set, so a neighbour that occurs several times counts once, while the
// weighted counts above take every repeat. It runs on the calling thread.
bool TNeighbourCheck::CountDirectNeighbours(std::span<const uint64_t> bets, std::vector<int32_t>& counts)
{
    counts.assign(bets.size(), 0);
    if (bets.empty()) {
        return true;
    }
    // The set holds bets by their base-3 number, "#" reading as "0".
    const auto code = [](uint64_t nibble) {
        return nibble == 2 ? 1 : (nibble == 8 ? 2 : 0);
    };
    std::array<int, CurLotDef::MatchCount> power{};
    int p = 1;
    // The first match is the highest digit: the powers run from 1 at the last match to 3^13 =
    // 1594323 at the first, so an index stays below 3^14 = 4782969.
    for (int k = CurLotDef::MatchCount - 1; k >= 0; --k) {
        power[size_t(k)] = p;
        p *= 3;
    }
    const auto indexOf = [&](uint64_t b) {
        int index = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            index += code((b >> (4 * k)) & 0x0F) * power[size_t(k)];
        }
        return index;
    };
    TLotChip set;
    std::vector<int> indexes(bets.size());
    for (size_t i = 0; i < bets.size(); ++i) {
        indexes[i] = indexOf(bets[i]);
        set.Include(indexes[i]);
    }
    // The positions are taken from the first bet alone, so the counts hold for a list in which all
    // bets use the same matches. SameMatches tells whether that is so; it is not checked here.
    const std::vector<int> positions = usedPositions(bets[0]);
    Progress().SetMax(int64_t(bets.size()));
    for (size_t i = 0; i < bets.size(); ++i) {
        // The stop flag is read at every 200th bet. After a stop counts is filled up to this bet
        // and 0 from there on.
        if (i % 200 == 0) {
            if (StopRequested()) {
                return false;
            }
            Progress().SetPosition(std::max<int64_t>(1, int64_t(i)));
        }
        int c = 0;
        for (int k : positions) {
            const int own = code((bets[i] >> (4 * k)) & 0x0F);
            // Removing the share of the own digit leaves the index with digit 0 at this match, to
            // which each other digit is added. With index 50, power 9 and own digit 2 the base is
            // 50 - 18 = 32, and the neighbours are 32 and 41.
            const int base = indexes[i] - own * power[size_t(k)];
            for (int other = 0; other < 3; ++other) {
                if (other != own && set.Contains(base + other * power[size_t(k)])) {
                    ++c;
                }
            }
        }
        counts[i] = c;
    }
    return true;
}

bool TNeighbourCheck::SelectStandard(std::span<const uint64_t> bets,
                                     const std::vector<TShotCondition>& conditions,
                                     const TCheckTolerance& tolerance,
                                     std::vector<uint8_t>& keep,
                                     int threads)
{
    // Column c of the counts belongs to ordered[c], so the limits further down have to be read
    // from this sorted copy and not from conditions.
    std::vector<TShotCondition> ordered = conditions;
    std::stable_sort(ordered.begin(), ordered.end(), [](const TShotCondition& a, const TShotCondition& b) {
        return a.K < b.K;
    });
    std::vector<int> ks;
    for (const TShotCondition& c : ordered) {
        ks.push_back(c.K);
    }
    std::vector<int32_t> counts;
    if (!CountAgreements(bets, ks, counts, threads)) {
        return false;
    }
    const size_t nk = ks.size();
    keep.assign(bets.size(), 0);
    for (size_t i = 0; i < bets.size(); ++i) {
        int failures = 0;
        for (size_t c = 0; c < nk; ++c) {
            const int32_t v = counts[i * nk + c];
            failures += (v < ordered[c].Min || v > ordered[c].Max) ? 1 : 0;
        }
        // With the tolerance on, the number of failed conditions itself must lie in its range, so
        // a bet that fails none is dropped when the range starts at 1. SelectGrouped keeps such a
        // bet. Without conditions and tolerance all bets are kept.
        keep[i] = tolerance.On ? (failures >= tolerance.Min && failures <= tolerance.Max) : failures == 0;
    }
    return true;
}

bool TNeighbourCheck::SelectGrouped(std::span<const uint64_t> bets,
                                    const std::vector<TGroupCondition>& conditions,
                                    const TCheckTolerance& tolerance,
                                    std::vector<uint8_t>& keep,
                                    int threads)
{
    // Failures add up over the conditions, while counts is refilled for each one. keep is not
    // touched until all of them are counted, so a stop leaves the caller's flags as they were.
    std::vector<int32_t> failures(bets.size(), 0);
    std::vector<int32_t> counts;
    for (const TGroupCondition& c : conditions) {
        if (!CountGroupNeighbours(bets, c.Matches, counts, threads)) {
            return false;
        }
        for (size_t i = 0; i < bets.size(); ++i) {
            failures[i] += (counts[i] < c.Min || counts[i] > c.Max) ? 1 : 0;
        }
    }
    keep.assign(bets.size(), 0);
    for (size_t i = 0; i < bets.size(); ++i) {
        // A bet without failures is kept whatever the tolerance says; the tolerance can only add
        // bets. With a range of 1 to 2, bets with 0, 1 or 2 failures stay.
        keep[i] = failures[i] == 0 || (tolerance.On && failures[i] >= tolerance.Min && failures[i] <= tolerance.Max);
    }
    return true;
}

// Both limits are included. The conditions CountDirectNeighbours sets for its bets apply here too,
// and after a stop keep is unchanged.
bool TNeighbourCheck::SelectFast(std::span<const uint64_t> bets, int min, int max, std::vector<uint8_t>& keep)
{
    std::vector<int32_t> counts;
    if (!CountDirectNeighbours(bets, counts)) {
        return false;
    }
    keep.assign(bets.size(), 0);
    for (size_t i = 0; i < bets.size(); ++i) {
        keep[i] = counts[i] >= min && counts[i] <= max;
    }
    return true;
}

// keep has to be in the order of PackRecords. The records are copied from the list and not rebuilt
// from the packed words, and the loop ends with the shorter of the two.
void TNeighbourCheck::WriteKept(const TChipStreamBase& list, std::span<const uint8_t> keep, TArrBinChipF& out)
{
    out.clear();
    for (size_t i = 0; i < keep.size() && i < size_t(list.RecordCount()); ++i) {
        if (keep[i]) {
            TBinChipF m;
            std::memcpy(m.data(), list.RecordData(qint64(i)), m.size());
            out.push_back(m);
        }
    }
}

QString TNeighbourCheck::StatisticsPage(std::span<const int32_t> counts, int min, int max)
{
    // A bet has two other outcomes at each of its matches, so 2 * 14 = 28 is the most distinct
    // neighbours it can have.
    constexpr int Top = 2 * CurLotDef::MatchCount;
    std::array<int64_t, Top + 1> histogram{};
    for (int32_t c : counts) {
        // Counts that take repeats into account can exceed the last row. They are left out of the
        // histogram, and so out of the total, but still belong to the base of the percentages.
        if (c >= 0 && c <= Top) {
            ++histogram[size_t(c)];
        }
    }
    // The base is 1 for an empty list, so the page then shows 0.00% and no division by zero takes
    // place.
    const double bets = counts.empty() ? 1.0 : double(counts.size());
    const auto percent = [&](int64_t n) {
        return QString::asprintf("%0.2f%%", double(n) * 100.0 / bets);
    };
    const QString red = QStringLiteral("<font color=\"#FF0000\">%1</font>");
    QString html =
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                       "<style>body,td{font-size:12px;color:#666666;font-family:宋体;}</style></head><body>"
                       "<table width=\"92%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" align=\"center\" "
                       "bordercolor=\"#ffffff\" bordercolorlight=\"#6699ff\">"
                       "<tr bgcolor=\"#F3F3F3\"><td rowspan=\"2\" height=\"24\" align=\"center\">错一场注数</td>"
                       "<td colspan=\"2\" align=\"center\">对应的投注结果数</td></tr>"
                       "<tr bgcolor=\"#F3F3F3\"><td align=\"center\">注数</td><td align=\"center\">百分比</td></tr>");
    int64_t total = 0;
    int64_t inRange = 0;
    for (int c = 0; c <= Top; ++c) {
        const int64_t n = histogram[size_t(c)];
        const bool marked = c >= min && c <= max;
        total += n;
        inRange += marked ? n : 0;
        QString count = QString::number(n);
        QString share = percent(n);
        if (marked) {
            count = red.arg(count);
            share = red.arg(share);
        }
        // The first arg fills %1 with the row number; the call with two strings then fills %2 and
        // %3 in one pass.
        html += QStringLiteral("<tr><td align=\"center\"><b>%1</b></td><td align=\"center\">%2</td>"
                               "<td align=\"center\">%3</td></tr>")
                    .arg(c)
                    .arg(count, share);
    }
    html += QStringLiteral("<tr><td align=\"center\">合计</td><td align=\"center\">%1</td>"
                           "<td align=\"center\">%2</td></tr>")
                .arg(total)
                .arg(percent(total));
    html += QStringLiteral("<tr><td align=\"center\">符合条件注</td><td align=\"center\">%1</td>"
                           "<td align=\"center\">%2</td></tr>")
                .arg(red.arg(inRange), red.arg(percent(inRange)));
    html += QStringLiteral("</table></body></html>");
    return html;
}

// Reads a mask and a range such as "YYNNNNNNNNNNNN:1~3", which gives Matches 3 (bits 0 and 1), Min
// 1 and Max 3. Small letters work as well. Without a colon or with other than one "~" the
// condition is left alone, but a number that cannot be read gives false after the fields have been
// written.
bool TNeighbourCheck::ParseGroupLine(const QString& line, TGroupCondition& condition)
{
    const QString upper = line.trimmed().toUpper();
    const qsizetype colon = upper.indexOf(u':');
    if (colon < 0) {
        return false;
    }
    const QString mask = upper.left(colon);
    const QStringList range = upper.mid(colon + 1).split(u'~');
    if (range.size() != 2) {
        return false;
    }
    bool okMin = false;
    bool okMax = false;
    condition.Min = range[0].trimmed().toInt(&okMin);
    condition.Max = range[1].trimmed().toInt(&okMax);
    condition.Matches = 0;
    // Character k stands for bit k, the numbering CountGroupNeighbours uses for its positions. A
    // short mask leaves the remaining matches out, characters past the last match are ignored, and
    // anything but "Y" means not chosen.
    for (int k = 0; k < CurLotDef::MatchCount && k < mask.size(); ++k) {
        if (mask[k] == u'Y') {
            condition.Matches |= 1u << k;
        }
    }
    return okMin && okMax;
}
