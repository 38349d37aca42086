/*
 * Searches for covering codes given by a matrix: every coordinate has a column in the group Z3^m x
 * Z2^k, the syndrome of a word is the sum of its digits times the columns, and the code holds the
 * words whose syndrome is in a chosen list. Changing up to r digits moves a syndrome within
 * moveBall's ball, so a code covers with radius r once the ball's translates at the chosen
 * syndromes (the centres) fill the group. The searches therefore work on group elements, which are
 * far fewer than words. They differ in how they move centres and columns, and expand turns a
 * result into its words. A group element is numbered as its ternary part plus 3^m times its binary
 * part.
 */
#include "Matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace matrixgen {

    namespace {

        // 3^5, the highest power of three whose residues (0 to 242) fit in a byte; the sum table
        // takes 243 x 243 bytes.
        constexpr uint32_t P5 = 243;

    } // namespace

    namespace {

        // Trit-wise sum of two 5-trit numbers.
        const std::vector<uint8_t>& sum5()
        {
            // A function-local static is built once on first use, even if several threads arrive
            // together.
            static const std::vector<uint8_t> table = [] {
                std::vector<uint8_t> t(P5 * P5);
                for (uint32_t a = 0; a < P5; ++a) {
                    for (uint32_t b = 0; b < P5; ++b) {
                        uint32_t x = a;
                        uint32_t y = b;
                        uint32_t s = 0;
                        uint32_t w = 1;
                        for (int i = 0; i < 5; ++i) {
                            // Each trit is added modulo 3 without a carry: 5 (trits 2, 1 from the
                            // lowest) plus 4 (trits 1, 1) gives trits 0, 2, which is 6 and not 9.
                            s += ((x % 3 + y % 3) % 3) * w;
                            x /= 3;
                            y /= 3;
                            w *= 3;
                        }
                        t[a * P5 + b] = uint8_t(s);
                    }
                }
                return t;
            }();
            return table;
        }

        // Adds numbers of any length five trits at a time. Since no carry passes between trits,
        // the blocks are independent table lookups.
        uint32_t addTrits(uint32_t a, uint32_t b)
        {
            const std::vector<uint8_t>& t = sum5();
            uint32_t s = 0;
            uint32_t w = 1;
            while (a | b) {
                s += t[(a % P5) * P5 + b % P5] * w;
                a /= P5;
                b /= P5;
                w *= P5;
            }
            return s;
        }

        // Whole addition tables of Z3^m for the small m that the searches use most.
        constexpr int TabledTrits = 7;

        // Valid for m from 0 to TabledTrits. Each table is built on first demand under its own
        // once_flag and not resized afterwards, so the reference handed out stays valid and may be
        // shared by groups in several threads. The largest has 2187 x 2187 two-byte entries, about
        // 9.6 MB.
        const std::vector<uint16_t>& ternaryTable(int m)
        {
            static std::vector<uint16_t> tables[TabledTrits + 1];
            static std::once_flag once[TabledTrits + 1];
            std::call_once(once[m], [m] {
                const uint32_t p = uint32_t(power(3, m));
                std::vector<uint16_t>& t = tables[m];
                t.resize(size_t(p) * p);
                for (uint32_t a = 0; a < p; ++a) {
                    for (uint32_t b = 0; b < p; ++b) {
                        t[size_t(a) * p + b] = uint16_t(addTrits(a, b));
                    }
                }
            });
            return tables[m];
        }

    } // namespace

    Group::Group(int m, int k)
        : m_m(m)
        , m_k(k)
        , m_p3(uint32_t(power(3, m)))
        , m_size(uint32_t(power(3, m) * power(2, k)))
        , m_ternary(m <= TabledTrits ? &ternaryTable(m) : nullptr)
        , m_part3(m_size)
        , m_part2(m_size)
    {
        // The split of every element is stored because add runs in the innermost loops and would
        // otherwise divide each time. With m = 2 and k = 1 there are 18 elements, and 14 splits
        // into 5 and 1.
        for (uint32_t x = 0; x < m_size; ++x) {
            m_part3[x] = x % m_p3;
            m_part2[x] = x / m_p3;
        }
    }

    // Both arguments must be below the group's size, as they index the tables directly. With m = 2
    // and k = 1, 14 + 13 splits into 5 + 4 = 6 for the trits and 1 ^ 1 = 0 for the bit, so the sum
    // is 6.
    uint32_t Group::add(uint32_t x, uint32_t y) const
    {
        const uint32_t a = m_part3[x];
        const uint32_t b = m_part3[y];
        const uint32_t sum = m_ternary ? (*m_ternary)[size_t(a) * m_p3 + b] : addTrits(a, b);
        return sum + m_p3 * (m_part2[x] ^ m_part2[y]);
    }

    // Doubling negates the trits, since 2 = -1 modulo 3, but clears the bits, which are their own
    // negatives; they are put back from x. With m = 2 and k = 1, the negative of 14 is 7 + 9 = 16,
    // and 14 + 16 gives 0.
    uint32_t Group::neg(uint32_t x) const
    {
        return add(x, x) % m_p3 + m_p3 * (x / m_p3);
    }

    // Repeated addition suffices because the factors are digits. A factor of 0 gives the neutral
    // element.
    uint32_t Group::times(uint32_t x, int factor) const
    {
        uint32_t s = 0;
        for (int i = 0; i < factor; ++i) {
            s = add(s, x);
        }
        return s;
    }

    uint32_t Group::ternaryUnit(int i) const
    {
        return uint32_t(power(3, i));
    }

    uint32_t Group::binaryUnit(int j) const
    {
        return m_p3 << j;
    }

    // Each syndrome has the same number of words when the columns generate the whole group, as
    // they do when they include all unit vectors. Twelve ternary coordinates with m = 6 and one
    // syndrome give 3^6 = 729 words. The listed syndromes must be distinct for the product to
    // hold.
    uint64_t MatrixCode::words() const
    {
        return uint64_t(syndromes.size()) * power(3, shape.t - m) * power(2, shape.b - k);
    }

    namespace {

        // Projective points of Z3^m: the non-zero vectors whose highest non-zero trit is 1; a column
        // and its double give the same moves.
        std::vector<uint32_t> projectivePoints(const Group& g)
        {
            std::vector<uint32_t> out;
            for (uint32_t a = 1; a < g.ternarySize(); ++a) {
                uint32_t x = a;
                uint32_t last = 0;
                // The trits are read from the lowest up, so last ends as the highest non-zero one.
                // For m = 2 this keeps 1, 3, 4 and 5, half of the eight non-zero vectors.
                while (x) {
                    if (x % 3) {
                        last = x % 3;
                    }
                    x /= 3;
                }
                if (last == 1) {
                    out.push_back(a);
                }
            }
            return out;
        }

    } // namespace

    // Puts the ternary columns first and the binary ones after them, each part opening with its
    // unit vectors so that every syndrome can be reached. The remaining columns are drawn without
    // repetition while the pool lasts, because two equal columns give the same single moves and
    // make the ball smaller.
    std::vector<uint32_t> randomColumns(const Shape& shape, const Group& g, Rng& rng)
    {
        std::vector<uint32_t> columns;
        std::vector<uint32_t> points;
        for (const uint32_t a : projectivePoints(g)) {
            bool unit = false;
            for (int i = 0; i < g.m(); ++i) {
                unit = unit || a == g.ternaryUnit(i);
            }
            // The unit vectors are placed directly below, so leaving them in the pool could repeat
            // them too early.
            if (!unit) {
                points.push_back(a);
            }
        }
        for (int i = 0; i < shape.t; ++i) {
            if (i < g.m()) {
                columns.push_back(g.ternaryUnit(i));
            } else if (g.m() == 0) {
                // No ternary part: the coordinate is free, the code takes all its values.
                columns.push_back(0);
            } else if (!points.empty()) {
                const uint32_t j = rng.below(uint32_t(points.size()));
                columns.push_back(points[j]);
                points.erase(points.begin() + j);
            } else {
                // The pool is used up, so an earlier column has to be repeated.
                columns.push_back(columns[rng.below(uint32_t(columns.size()))]);
            }
        }
        std::vector<uint32_t> vectors;
        for (uint32_t c = 1; c < (1u << g.k()); ++c) {
            // c & (c - 1) clears the lowest set bit and is zero for a single bit, so the unit
            // vectors are left out. With k = 2 just c = 3 remains.
            if ((c & (c - 1)) != 0) {
                vectors.push_back(c * g.ternarySize());
            }
        }
        for (int j = 0; j < shape.b; ++j) {
            if (j < g.k()) {
                columns.push_back(g.binaryUnit(j));
            } else if (g.k() == 0) {
                columns.push_back(0);
            } else if (!vectors.empty()) {
                const uint32_t i = rng.below(uint32_t(vectors.size()));
                columns.push_back(vectors[i]);
                vectors.erase(vectors.begin() + i);
            } else {
                // The draw starts at shape.t to stay among the binary columns: a ternary column
                // has order 3 and does not suit a coordinate with two values.
                columns.push_back(columns[size_t(shape.t) + rng.below(uint32_t(j))]);
            }
        }
        return columns;
    }

    namespace {

        // Collects the sums for up to r changed coordinates, with r at least 1. Coordinates are
        // taken in ascending order, so each combination is built once and not in every
        // permutation.
        void ballRec(const Shape& shape,
                     const Group& g,
                     const std::vector<uint32_t>& columns,
                     uint32_t x,
                     int from,
                     int r,
                     std::vector<uint8_t>& seen,
                     std::vector<uint32_t>& out)
        {
            for (int i = from; i < shape.n(); ++i) {
                uint32_t y = x;
                // Each turn adds the column again, so y is x plus v times the column, for every
                // digit change v other than 0.
                for (int v = 1; v < shape.radix(i); ++v) {
                    y = g.add(y, columns[size_t(i)]);
                    if (!seen[y]) {
                        seen[y] = 1;
                        out.push_back(y);
                    }
                    // The recursion goes on even when y was seen before. It may have been reached
                    // earlier through other coordinates or with fewer changes left, and stopping
                    // here would lose elements.
                    if (r > 1) {
                        ballRec(shape, g, columns, y, i + 1, r - 1, seen, out);
                    }
                }
            }
        }

    } // namespace

    // Returns the distinct syndromes of all changes in at most r coordinates, 0 first and the rest
    // in order of discovery. One ternary and one binary unit column with r = 1 give the four
    // elements 0, 1, 2, 3. The ball holds the negative of each of its elements, because every
    // digit change has an opposite one; the searches rely on this.
    std::vector<uint32_t> moveBall(const Shape& shape, const Group& g, const std::vector<uint32_t>& columns, int r)
    {
        std::vector<uint8_t> seen(g.size(), 0);
        std::vector<uint32_t> out{0};
        seen[0] = 1;
        if (r > 0) {
            ballRec(shape, g, columns, 0, 0, r, seen, out);
        }
        return out;
    }

    // Lists all words of the code in ascending order by visiting every point of the shape, so the
    // time grows with the size of the space and not with that of the code. A syndrome listed twice
    // adds no word twice, as it just sets the same flag.
    Code expand(const MatrixCode& mc)
    {
        const Shape& s = mc.shape;
        const Group g(mc.m, mc.k);
        std::vector<uint8_t> wanted(g.size(), 0);
        for (const uint32_t x : mc.syndromes) {
            wanted[x] = 1;
        }
        // Walk the points in order like an odometer, keeping the syndrome of every prefix.
        const int n = s.n();
        // partial[i] is the syndrome of the digits from i to the last one, so partial[0] belongs
        // to the whole word and partial[n] stays 0.
        std::vector<uint32_t> partial(size_t(n) + 1, 0);
        uint8_t digits[32] = {};
        Code code;
        const uint32_t size = s.size();
        for (uint32_t point = 0; point < size; ++point) {
            if (wanted[partial[0]]) {
                code.push_back(point);
            }
            // Next point: the lowest digit that does not wrap goes up; the syndromes of the digits
            // above it are kept in partial[i + 1].
            int i = 0;
            // Digits 2, 2, 1 of a ternary shape, lowest first, become 0, 0, 2. Just the column of
            // digit 2 is multiplied, and its product is added to partial[3].
            while (i < n && digits[i] + 1 == s.radix(i)) {
                digits[i] = 0;
                ++i;
            }
            if (i == n) {
                break;
            }
            ++digits[i];
            uint32_t syndrome = g.add(partial[size_t(i) + 1], g.times(mc.columns[size_t(i)], digits[i]));
            partial[size_t(i)] = syndrome;
            // The digits below i have just become 0 and add nothing, so they all share the new
            // syndrome.
            for (int j = i - 1; j >= 0; --j) {
                partial[size_t(j)] = syndrome;
            }
        }
        return code;
    }

    // Keeps the number of centres fixed and relocates one per move: the centre with the least
    // weight of its own is lifted and placed where it takes the most open weight around a random
    // open element. Returns nothing when the count does not fit the group or the moves run out
    // with elements still open.
    std::optional<MatrixCode> searchMatrix(const MatrixSearch& search)
    {
        const Shape& shape = search.shape;
        if (search.count <= 0) {
            return std::nullopt;
        }
        const Group g(search.m, search.k);
        Rng rng(search.seed);
        std::vector<uint32_t> columns = search.columns.empty() ? randomColumns(shape, g, rng) : search.columns;
        const uint32_t n = g.size();
        // The centres are kept distinct, so more of them than elements could not be placed, and
        // the drawing loop below would not end.
        if (uint64_t(search.count) > n) {
            return std::nullopt;
        }
        // Columns that may change when the search stalls: those after the unit vectors.
        std::vector<int> freeColumns;
        // Given columns stay fixed. Otherwise the unit vectors stay, which keeps every syndrome
        // reachable, and the rest may change; a part with m or k equal to 0 has nothing but zero
        // columns and no other values to try.
        if (search.columns.empty()) {
            for (int i = search.m; i < shape.t && search.m > 0; ++i) {
                freeColumns.push_back(i);
            }
            for (int j = search.k; j < shape.b && search.k > 0; ++j) {
                freeColumns.push_back(shape.t + j);
            }
        }
        const std::vector<uint32_t> points = projectivePoints(g);
        std::vector<uint32_t> ball;
        size_t nb = 0;
        std::vector<uint32_t> table;
        // Row x of the table lists the elements covered by a centre at x. It takes n times nb
        // entries and is worth it because rows are read far more often than columns change.
        const auto makeTable = [&] {
            ball = moveBall(shape, g, columns, search.r);
            nb = ball.size();
            table.resize(size_t(n) * nb);
            for (uint32_t x = 0; x < n; ++x) {
                for (size_t j = 0; j < nb; ++j) {
                    table[x * nb + j] = g.add(x, ball[j]);
                }
            }
        };
        makeTable();
        const auto ballOf = [&](uint32_t x) {
            return table.data() + size_t(x) * nb;
        };
        // The ball is symmetric: the centres whose ball holds x are the elements of x's ball.
        std::vector<int32_t> at(n, -1);
        // at, count, owners, loss, pos and open describe one state together and are changed
        // through place, lift and recount. at[x] is the index of the centre at x, or -1.
        std::vector<uint32_t> count(n, 0);
        std::vector<uint64_t> weight(n, 1);
        std::vector<uint32_t> pos(n, 0);
        std::vector<uint32_t> open;
        for (uint32_t x = 0; x < n; ++x) {
            pos[x] = uint32_t(open.size());
            open.push_back(x);
        }
        std::vector<uint32_t> s;
        // The weight of the elements that only centre i covers: what removing it costs.
        std::vector<int64_t> loss(static_cast<size_t>(search.count), 0);
        // The sum of the indices of the centres that cover an element: the one centre, when only one
        // does.
        std::vector<uint64_t> owners(n, 0);
        // owners is read before the new index is added, as it must still name the former single
        // centre. Centre 0 adds nothing to the sum, which is harmless: a count of 1 with a sum of
        // 0 means centre 0.
        const auto place = [&](uint32_t c, int32_t index) {
            const uint32_t* bl = ballOf(c);
            for (size_t j = 0; j < nb; ++j) {
                const uint32_t y = bl[j];
                const uint32_t before = count[y]++;
                if (before == 0) {
                    const uint32_t i = pos[y];
                    const uint32_t last = open.back();
                    open[i] = last;
                    pos[last] = i;
                    open.pop_back();
                    loss[size_t(index)] += int64_t(weight[y]);
                } else if (before == 1) {
                    loss[size_t(owners[y])] -= int64_t(weight[y]);
                }
                owners[y] += uint64_t(index);
            }
            at[c] = index;
        };
        // Undoes place with the same index. The table must not have changed in between, or other
        // elements would be uncounted than were counted; that is why a column change needs a full
        // recount.
        const auto lift = [&](uint32_t c, int32_t index) {
            at[c] = -1;
            const uint32_t* bl = ballOf(c);
            for (size_t j = 0; j < nb; ++j) {
                const uint32_t y = bl[j];
                owners[y] -= uint64_t(index);
                const uint32_t after = --count[y];
                if (after == 0) {
                    pos[y] = uint32_t(open.size());
                    open.push_back(y);
                    loss[size_t(index)] -= int64_t(weight[y]);
                } else if (after == 1) {
                    loss[size_t(owners[y])] += int64_t(weight[y]);
                }
            }
        };
        for (int i = 0; i < search.count; ++i) {
            uint32_t c = rng.below(n);
            while (at[c] >= 0) {
                c = rng.below(n);
            }
            s.push_back(c);
            place(c, i);
        }
        // The move at which each centre was last placed, and below it the move at which each
        // element last lost its centre. Moves are numbered from 1, so 0 in removedAt matches no
        // move.
        std::vector<uint64_t> changed(s.size(), 0);
        std::vector<uint64_t> removedAt(n, 0);
        uint64_t totalWeight = n;
        // Recounts everything for the current columns, keeping the centres and the weights.
        const auto recount = [&] {
            // The old counts belong to the old table and cannot be corrected step by step. Every
            // element must be back in open with a valid pos before the first place, which removes
            // elements through both.
            std::fill(count.begin(), count.end(), 0u);
            std::fill(owners.begin(), owners.end(), 0u);
            std::fill(at.begin(), at.end(), -1);
            std::fill(loss.begin(), loss.end(), 0);
            open.clear();
            for (uint32_t x = 0; x < n; ++x) {
                pos[x] = uint32_t(open.size());
                open.push_back(x);
            }
            for (size_t i = 0; i < s.size(); ++i) {
                place(s[i], int32_t(i));
            }
        };
        uint32_t bestOpen = uint32_t(open.size());
        uint64_t bestAt = 0;
        // With 10 centres, 200 + 20 x 10 = 400 moves may pass without a new best before a column
        // is changed.
        const uint64_t stall = 200 + 20 * uint64_t(s.size());
        for (uint64_t it = 1; it <= search.moves && !open.empty(); ++it) {
            if (open.size() < bestOpen) {
                bestOpen = uint32_t(open.size());
                bestAt = it;
            } else if (!freeColumns.empty() && it - bestAt > stall) {
                // Stuck: another column for one coordinate, and the centres carry on from there.
                const int c = freeColumns[rng.below(uint32_t(freeColumns.size()))];
                // A ternary coordinate takes a random projective point, a binary one a non-zero
                // bit vector shifted above the trits: for k = 2 it is 3^m times 1, 2 or 3.
                columns[size_t(c)] = c < shape.t ? points[rng.below(uint32_t(points.size()))]
                                                 : g.ternarySize() * (1 + rng.below((1u << g.k()) - 1));
                makeTable();
                recount();
                // The new columns may leave more elements open than the old best, so progress is
                // measured afresh from here.
                bestOpen = uint32_t(open.size());
                bestAt = it;
                continue;
            }
            // Remove the centre whose own cover weighs least, not the one placed last.
            size_t out = 0;
            int64_t least = INT64_MAX;
            uint32_t ties = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                if (changed[i] + 1 == it && s.size() > 1) {
                    continue;
                }
                if (loss[i] < least) {
                    least = loss[i];
                    out = i;
                    ties = 1;
                } else if (loss[i] == least && rng.below(++ties) == 0) {
                    out = i;
                }
            }
            const uint32_t gone = s[out];
            // Lifting comes before the choice of the new place, so that the elements opened by it
            // count as open weight below.
            lift(gone, int32_t(out));
            removedAt[gone] = it;
            // Cover a random open element by the place around it whose ball takes the most open weight.
            const uint32_t p = open[rng.below(uint32_t(open.size()))];
            const uint32_t* around = ballOf(p);
            uint32_t pick = gone;
            int64_t most = -1;
            ties = 0;
            for (size_t j = 0; j < nb; ++j) {
                const uint32_t y = around[j];
                // Two centres at one place would waste one, and the place just left is barred for
                // this move so that the step does not simply undo itself. If nothing else
                // qualifies, pick is still gone and the centre goes back.
                if (at[y] >= 0 || removedAt[y] == it) {
                    continue;
                }
                const uint32_t* bl = ballOf(y);
                int64_t w = 0;
                for (size_t q = 0; q < nb; ++q) {
                    // Open elements are the ones that count: those covered already gain nothing
                    // from another centre.
                    if (count[bl[q]] == 0) {
                        w += int64_t(weight[bl[q]]);
                    }
                }
                if (w > most) {
                    most = w;
                    pick = y;
                    ties = 1;
                } else if (w == most && rng.below(++ties) == 0) {
                    pick = y;
                }
            }
            s[out] = pick;
            loss[out] = 0;
            place(pick, int32_t(out));
            changed[out] = it;
            // Elements left open grow heavier; when the weights grow large they are scaled down, so
            // that old history counts less than new.
            for (const uint32_t x : open) {
                // No loss needs an update, because loss counts elements with exactly one centre
                // and these have none.
                ++weight[x];
            }
            totalWeight += open.size();
            if (totalWeight > uint64_t(n) * 64) {
                totalWeight = 0;
                for (uint32_t x = 0; x < n; ++x) {
                    // Rounding up keeps every weight at least 1: 1 stays 1 and 5 becomes 3.
                    weight[x] = (weight[x] + 1) / 2;
                    totalWeight += weight[x];
                }
                // The losses are summed again and not halved, because rounding acts on each
                // weight: 1 and 3 add up to 4 but become 1 and 2, which add up to 3.
                std::fill(loss.begin(), loss.end(), 0);
                for (uint32_t x = 0; x < n; ++x) {
                    if (count[x] == 1) {
                        loss[size_t(owners[x])] += int64_t(weight[x]);
                    }
                }
            }
        }
        if (!open.empty()) {
            return std::nullopt;
        }
        std::sort(s.begin(), s.end());
        return MatrixCode{shape, search.m, search.k, columns, s};
    }

} // namespace matrixgen

namespace matrixgen {

    namespace {

        // e^-x from its series with + * / only: the same bits on every IEEE machine, unlike libm.
        double expNeg(double x)
        {
            // Sums e^x and inverts it at the end. For x >= 0 all terms are positive, so nothing
            // cancels as it would in the alternating series of e^-x. For large x the cut series
            // falls short of e^x, but the result is still negligible as a probability: at x = 300
            // it is below 1e-60.
            double term = 1.0;
            double sum = 1.0;
            for (int i = 1; i < 60; ++i) {
                term = term * x / double(i);
                sum += term;
            }
            return 1.0 / sum;
        }

    } // namespace

    // Simulated annealing with the number of open elements as its energy. A move takes a random
    // centre to a random place that covers a random open element, or now and then changes a
    // column, and worse states are accepted less and less often as the temperature falls. Centres
    // may coincide here, since count keeps track of repeated covers.
    std::optional<MatrixCode> annealMatrix(const MatrixSearch& search)
    {
        const Shape& shape = search.shape;
        const Group g(search.m, search.k);
        const uint32_t n = g.size();
        if (search.count <= 0 || uint64_t(search.count) > n) {
            return std::nullopt;
        }
        Rng rng(search.seed);
        std::vector<uint32_t> columns = search.columns.empty() ? randomColumns(shape, g, rng) : search.columns;
        std::vector<int> freeColumns;
        if (search.columns.empty()) {
            for (int i = search.m; i < shape.t && search.m > 0; ++i) {
                freeColumns.push_back(i);
            }
            for (int j = search.k; j < shape.b && search.k > 0; ++j) {
                freeColumns.push_back(shape.t + j);
            }
        }
        const std::vector<uint32_t> points = projectivePoints(g);
        std::vector<uint32_t> ball;
        // Translates of the ball, rebuilt when a column changes.
        std::vector<uint32_t> table;
        size_t nb = 0;
        std::vector<uint32_t> count(n, 0);
        std::vector<uint32_t> pos(n, 0);
        std::vector<uint32_t> open;
        // Keeps just counts and the open list. The energy is open.size(), so the owners and losses
        // of the other searches are not needed.
        const auto place = [&](uint32_t c) {
            const uint32_t* row = table.data() + size_t(c) * nb;
            for (size_t j = 0; j < nb; ++j) {
                const uint32_t y = row[j];
                if (count[y]++ == 0) {
                    const uint32_t i = pos[y];
                    open[i] = open.back();
                    pos[open[i]] = i;
                    open.pop_back();
                }
            }
        };
        const auto lift = [&](uint32_t c) {
            const uint32_t* row = table.data() + size_t(c) * nb;
            for (size_t j = 0; j < nb; ++j) {
                const uint32_t y = row[j];
                if (--count[y] == 0) {
                    pos[y] = uint32_t(open.size());
                    open.push_back(y);
                }
            }
        };
        std::vector<uint32_t> s(static_cast<size_t>(search.count));
        for (uint32_t& c : s) {
            c = rng.below(n);
        }
        // Computes table, counts and open list afresh from columns and s. It also serves to take
        // back a rejected column change, since the state depends on nothing else.
        const auto rebuild = [&] {
            ball = moveBall(shape, g, columns, search.r);
            nb = ball.size();
            table.resize(size_t(n) * nb);
            for (uint32_t x = 0; x < n; ++x) {
                for (size_t j = 0; j < nb; ++j) {
                    table[x * nb + j] = g.add(x, ball[j]);
                }
            }
            std::fill(count.begin(), count.end(), 0u);
            open.clear();
            for (uint32_t x = 0; x < n; ++x) {
                pos[x] = uint32_t(open.size());
                open.push_back(x);
            }
            for (const uint32_t c : s) {
                place(c);
            }
        };
        rebuild();
        // The temperature falls geometrically from 1.2 to 0.08 in 256 steps.
        constexpr int Steps = 256;
        // Rises above 24 are refused outright; even at the starting temperature a rise of 24 has a
        // chance of just e^-20.
        constexpr int MaxDelta = 24;
        // With 2000000 moves each temperature lasts 7812 moves. Below 256 moves it changes at
        // every move, and the final temperature is not reached.
        const uint64_t perStep = std::max<uint64_t>(1, search.moves / Steps);
        // q = (0.08 / 1.2)^(1 / 256) by eight square roots, which IEEE rounds the same everywhere.
        double q = 0.08 / 1.2;
        // Each root halves the exponent, and eight of them divide it by 2^8 = 256.
        for (int i = 0; i < 8; ++i) {
            q = std::sqrt(q);
        }
        double temp = 1.2;
        double accept[MaxDelta + 1];
        // States that are equal or better pass without a random draw. A rise of d passes with
        // probability e^(-d / temp), read from the table of the current temperature.
        const auto accepted = [&](size_t before, size_t after) {
            if (after <= before) {
                return true;
            }
            const size_t d = after - before;
            return d <= size_t(MaxDelta) && rng.unit() < accept[d];
        };
        // A column change costs a rebuild; it is tried about once per `columnEvery` moves.
        const uint32_t columnEvery = std::max<uint32_t>(32, 4 * uint32_t(search.count));
        for (uint64_t move = 0; move < search.moves && !open.empty(); ++move) {
            // Also true at move 0, which fills accept before its first use; cooling starts with
            // the second step.
            if (move % perStep == 0) {
                if (move > 0) {
                    temp *= q;
                }
                for (int d = 0; d <= MaxDelta; ++d) {
                    accept[d] = expNeg(double(d) / temp);
                }
            }
            const size_t before = open.size();
            // A change is judged like any other move, but costs one rebuild when accepted and two
            // when refused. It uses up the move, and the centres stay where they are.
            if (!freeColumns.empty() && rng.below(columnEvery) == 0) {
                const int c = freeColumns[rng.below(uint32_t(freeColumns.size()))];
                const uint32_t old = columns[size_t(c)];
                columns[size_t(c)] = c < shape.t ? points[rng.below(uint32_t(points.size()))]
                                                 : g.ternarySize() * (1 + rng.below((1u << g.k()) - 1));
                rebuild();
                if (!accepted(before, open.size())) {
                    columns[size_t(c)] = old;
                    rebuild();
                }
                continue;
            }
            const uint32_t p = open[rng.below(uint32_t(open.size()))];
            // The ball is symmetric: the places whose ball holds p are the elements of p's ball.
            const uint32_t y = table[size_t(p) * nb + rng.below(uint32_t(nb))];
            // The centre to move is drawn without regard to what it covers. A bad choice shows up
            // as a higher open count and is mostly refused once it is cold.
            const uint32_t i = rng.below(uint32_t(s.size()));
            const uint32_t old = s[i];
            if (old == y) {
                continue;
            }
            // `before` was taken ahead of both steps, so the comparison sees the net effect of the
            // relocation. s[i] is written on acceptance alone, which keeps s in step with the
            // counts.
            lift(old);
            place(y);
            if (accepted(before, open.size())) {
                s[i] = y;
            } else {
                // Restores every count. The order of open may differ from before, which matters
                // just for later random picks.
                lift(y);
                place(old);
            }
        }
        if (!open.empty()) {
            return std::nullopt;
        }
        std::sort(s.begin(), s.end());
        return MatrixCode{shape, search.m, search.k, columns, s};
    }

} // namespace matrixgen

namespace matrixgen {

    // Searches for a linear code, whose one syndrome is 0: it has radius r when the ball itself is
    // the whole group. The columns are the sole unknowns, and search.count and search.columns are
    // not used. Returns nothing if the moves run out, or at once if the unit vectors fill all
    // coordinates and do not suffice.
    std::optional<MatrixCode> searchColumns(const MatrixSearch& search)
    {
        const Shape& shape = search.shape;
        const Group g(search.m, search.k);
        const uint32_t n = g.size();
        Rng rng(search.seed);
        std::vector<uint32_t> columns = randomColumns(shape, g, rng);
        std::vector<int> freeColumns;
        for (int i = search.m; i < shape.t && search.m > 0; ++i) {
            freeColumns.push_back(i);
        }
        for (int j = search.k; j < shape.b && search.k > 0; ++j) {
            freeColumns.push_back(shape.t + j);
        }
        const auto done = [&]() -> std::optional<MatrixCode> {
            // columns is captured by reference, so the result holds the matrix as it is at the
            // moment of the call.
            return MatrixCode{shape, search.m, search.k, columns, {0}};
        };
        // One centre at 0 covers exactly the ball, so the elements outside it are the open ones.
        uint32_t open = n - uint32_t(moveBall(shape, g, columns, search.r).size());
        if (open == 0) {
            return done();
        }
        if (freeColumns.empty()) {
            return std::nullopt;
        }
        const std::vector<uint32_t> points = projectivePoints(g);
        // Annealing on the columns alone: the code is linear, so only the ball matters.
        double q = 0.05 / 1.5;
        // Eight square roots give the 256th root, so 256 coolings take the temperature from 1.5 to
        // 0.05.
        for (int i = 0; i < 8; ++i) {
            q = std::sqrt(q);
        }
        const uint64_t perStep = std::max<uint64_t>(1, search.moves / 256);
        double temp = 1.5;
        for (uint64_t move = 0; move < search.moves; ++move) {
            if (move > 0 && move % perStep == 0) {
                temp *= q;
            }
            const int c = freeColumns[rng.below(uint32_t(freeColumns.size()))];
            const uint32_t old = columns[size_t(c)];
            columns[size_t(c)] = c < shape.t ? points[rng.below(uint32_t(points.size()))]
                                             : g.ternarySize() * (1 + rng.below((1u << g.k()) - 1));
            // The whole ball is computed anew for each trial, as one column enters many of its
            // sums. For n = 729 at temperature 1.5 the scale below is 1.5 x 729 / 64, about 17, so
            // 17 more open elements pass with a chance of about 0.37.
            const uint32_t now = n - uint32_t(moveBall(shape, g, columns, search.r).size());
            if (now == 0) {
                return done();
            }
            // The ball changes by whole columns' worth of elements: the temperature is scaled to it.
            if (now <= open || rng.unit() < expNeg(double(now - open) / (temp * double(n) / 64.0))) {
                open = now;
            } else {
                // The refused value is taken back; open still belongs to the restored columns.
                columns[size_t(c)] = old;
            }
        }
        return std::nullopt;
    }

} // namespace matrixgen

namespace matrixgen {

    // Tabu search over whole swaps: a move scores every centre against every free place around a
    // random open element and makes the best one, even if it is worse than staying. There are
    // restarts + 1 rounds from fresh random centres, and the first full cover is returned. closest
    // keeps its minimum over the rounds and drops when a swap sets a new best.
    std::optional<MatrixCode> tabuMatrix(const MatrixSearch& search, int restarts, uint32_t* closest)
    {
        const Shape& shape = search.shape;
        const Group g(search.m, search.k);
        const uint32_t n = g.size();
        const size_t centres = size_t(search.count);
        // Must come before the vectors sized by centres, since a negative count turns into a huge
        // size_t.
        if (search.count <= 0 || uint64_t(search.count) > n) {
            return std::nullopt;
        }
        Rng rng(search.seed);
        if (closest) {
            *closest = n;
        }
        std::vector<uint32_t> columns;
        std::vector<uint32_t> table;
        size_t nb = 0;
        std::vector<uint32_t> count(n, 0);
        std::vector<uint32_t> pos(n, 0);
        std::vector<uint32_t> open;
        // The sum of the indices of the centres that cover an element: the one centre, when only one
        // does.
        std::vector<uint64_t> owners(n, 0);
        std::vector<int32_t> at(n, -1);
        // The elements that only centre i covers: how many, and their weight. An element grows heavier
        // for every step it stays open, so that the search turns to the elements that are hard to
        // cover.
        std::vector<int64_t> loss(centres, 0);
        std::vector<int64_t> lossWeight(centres, 0);
        // Per centre, the elements it alone covers that the place being scored would cover too.
        // All entries are zero between places.
        std::vector<int64_t> bonus(centres, 0);
        std::vector<int64_t> bonusWeight(centres, 0);
        std::vector<int64_t> weight(n, 1);
        int64_t totalWeight = n;
        // Bans belong to group elements and not to centres: a place just left may not be taken
        // again by any centre until its move number is reached.
        std::vector<uint64_t> tabuUntil(n, 0);
        std::vector<uint32_t> s(centres, 0);
        const auto ballOf = [&](uint32_t x) {
            return table.data() + size_t(x) * nb;
        };
        // Keeps loss as a number and lossWeight as a weight side by side: the tabu exception is
        // decided by the number, the choice of a swap by the weight.
        const auto place = [&](uint32_t c, int32_t index) {
            const uint32_t* bl = ballOf(c);
            for (size_t j = 0; j < nb; ++j) {
                const uint32_t y = bl[j];
                const uint32_t before = count[y]++;
                if (before == 0) {
                    const uint32_t i = pos[y];
                    open[i] = open.back();
                    pos[open[i]] = i;
                    open.pop_back();
                    ++loss[size_t(index)];
                    lossWeight[size_t(index)] += weight[y];
                } else if (before == 1) {
                    --loss[size_t(owners[y])];
                    lossWeight[size_t(owners[y])] -= weight[y];
                }
                owners[y] += uint64_t(index);
            }
            at[c] = index;
        };
        // The index leaves the sum before the test, so with one cover left owners[y] is the
        // remaining centre, which now bears the element alone.
        const auto lift = [&](uint32_t c, int32_t index) {
            at[c] = -1;
            const uint32_t* bl = ballOf(c);
            for (size_t j = 0; j < nb; ++j) {
                const uint32_t y = bl[j];
                owners[y] -= uint64_t(index);
                const uint32_t after = --count[y];
                if (after == 0) {
                    pos[y] = uint32_t(open.size());
                    open.push_back(y);
                    --loss[size_t(index)];
                    lossWeight[size_t(index)] -= weight[y];
                } else if (after == 1) {
                    ++loss[size_t(owners[y])];
                    lossWeight[size_t(owners[y])] += weight[y];
                }
            }
        };
        // Twelve centres give 2 + 12 / 6 = 4 by default; the ban set after a swap adds a random 0
        // to 3 moves, which helps to avoid cycles.
        const uint64_t tenure = search.tenure > 0 ? search.tenure : 2 + centres / 6;
        // Columns that may change: those after the unit vectors, unless the columns were given.
        std::vector<int> freeColumns;
        for (int i = search.m; i < shape.t && search.m > 0 && search.columns.empty(); ++i) {
            freeColumns.push_back(i);
        }
        for (int j = search.k; j < shape.b && search.k > 0 && search.columns.empty(); ++j) {
            freeColumns.push_back(shape.t + j);
        }
        const std::vector<uint32_t> points = projectivePoints(g);
        // The translates of the ball for the current columns, and the counts of the current centres.
        const auto rebuild = [&] {
            // Needs columns and s to be final, and fills at again through place. Weights and bans
            // are left alone, so what was learnt about hard elements outlives a column change.
            const std::vector<uint32_t> ball = moveBall(shape, g, columns, search.r);
            nb = ball.size();
            table.resize(size_t(n) * nb);
            for (uint32_t x = 0; x < n; ++x) {
                for (size_t j = 0; j < nb; ++j) {
                    table[x * nb + j] = g.add(x, ball[j]);
                }
            }
            std::fill(count.begin(), count.end(), 0u);
            std::fill(owners.begin(), owners.end(), 0u);
            std::fill(at.begin(), at.end(), -1);
            std::fill(loss.begin(), loss.end(), 0);
            std::fill(lossWeight.begin(), lossWeight.end(), 0);
            open.clear();
            for (uint32_t x = 0; x < n; ++x) {
                pos[x] = uint32_t(open.size());
                open.push_back(x);
            }
            for (size_t i = 0; i < centres; ++i) {
                place(s[i], int32_t(i));
            }
        };
        const uint64_t stall = search.stall > 0 ? search.stall : 200 + 20 * uint64_t(centres);
        // Column values recently left, per coordinate: not taken again for a while.
        std::vector<std::vector<uint64_t>> columnTabu(size_t(shape.n()));
        // seen[y] equals stamp when y was counted in the current trial. A new stamp for each trial
        // saves clearing n entries, and as it is raised before use, the initial zeros match no
        // trial.
        std::vector<uint32_t> seen(n, 0);
        uint32_t stamp = 0;
        // Tries the free columns with their other values and takes the one that leaves the least
        // weight open for the present centres. It alters just columns, so the caller must rebuild
        // before the table or the counts are used again.
        const auto changeColumn = [&](uint64_t it) {
            const uint32_t values = freeColumns.front() < shape.t ? uint32_t(points.size()) : (1u << g.k()) - 1;
            int64_t least = INT64_MAX;
            int pickColumn = -1;
            uint32_t pickValue = 0;
            uint32_t ties = 0;
            for (const int c : freeColumns) {
                const bool ternary = c < shape.t;
                const uint32_t count = ternary ? uint32_t(points.size()) : (1u << g.k()) - 1;
                std::vector<uint64_t>& tabu = columnTabu[size_t(c)];
                tabu.resize(std::max<size_t>(tabu.size(), values), 0);
                const uint32_t old = columns[size_t(c)];
                for (uint32_t v = 0; v < count; ++v) {
                    const uint32_t value = ternary ? points[v] : g.ternarySize() * (1 + v);
                    if (value == old || tabu[v] > it) {
                        continue;
                    }
                    // Written in place for the trial because moveBall reads the whole matrix; the
                    // old value is put back after the last trial of this column.
                    columns[size_t(c)] = value;
                    const std::vector<uint32_t> ball = moveBall(shape, g, columns, search.r);
                    ++stamp;
                    int64_t covered = 0;
                    // The covered weight is summed directly from the centres and the trial ball,
                    // which avoids building a table of n rows for every value tried.
                    for (const uint32_t centre : s) {
                        for (const uint32_t d : ball) {
                            const uint32_t y = g.add(centre, d);
                            if (seen[y] != stamp) {
                                seen[y] = stamp;
                                covered += weight[y];
                            }
                        }
                    }
                    // This is right as long as totalWeight is the exact sum of weight, so every
                    // place that changes weights must keep it up to date.
                    const int64_t left = totalWeight - covered;
                    if (left < least) {
                        least = left;
                        pickColumn = c;
                        pickValue = v;
                        ties = 1;
                    } else if (left == least && rng.below(++ties) == 0) {
                        pickColumn = c;
                        pickValue = v;
                    }
                }
                columns[size_t(c)] = old;
            }
            // Every other value is banned at the moment. The columns stay as they are, and the
            // caller's new stall count gives the bans time to run out.
            if (pickColumn < 0) {
                return;
            }
            const bool ternary = pickColumn < shape.t;
            const uint32_t old = columns[size_t(pickColumn)];
            // Bans are kept by value index, so the index of the value being left is looked up
            // first. At a stall of 400 it is banned for 1600 moves, long enough to outlast several
            // further column changes.
            for (uint32_t v = 0; v < (ternary ? uint32_t(points.size()) : (1u << g.k()) - 1); ++v) {
                if ((ternary ? points[v] : g.ternarySize() * (1 + v)) == old) {
                    columnTabu[size_t(pickColumn)][v] = it + 4 * stall;
                }
            }
            columns[size_t(pickColumn)] = ternary ? points[pickValue] : g.ternarySize() * (1 + pickValue);
        };
        for (int round = 0; round <= restarts; ++round) {
            // Columns given by the caller serve the first round; each later round draws random
            // ones.
            columns = round == 0 && !search.columns.empty() ? search.columns : randomColumns(shape, g, rng);
            std::fill(at.begin(), at.end(), -1);
            for (size_t i = 0; i < centres; ++i) {
                uint32_t c = rng.below(n);
                // Redraws until the place is free, which ends because there are at most n centres.
                while (at[c] >= 0) {
                    c = rng.below(n);
                }
                s[i] = c;
                at[c] = int32_t(i);
            }
            std::fill(weight.begin(), weight.end(), 1);
            totalWeight = n;
            // Move numbers start again at 1 in each round, so bans left over from the last one
            // would block places and column values for far too long.
            std::fill(tabuUntil.begin(), tabuUntil.end(), 0u);
            for (std::vector<uint64_t>& t : columnTabu) {
                std::fill(t.begin(), t.end(), 0u);
            }
            rebuild();
            size_t best = open.size();
            uint64_t bestAt = 0;
            for (uint64_t it = 1; it <= search.moves && !open.empty(); ++it) {
                // best counts from the last column change and not from the start of the round, so
                // each matrix gets its full number of moves.
                if (!freeColumns.empty() && it - bestAt > stall) {
                    // Stuck: the one column change that leaves the least weight open with the
                    // centres as they are, other than going back to a column just left.
                    changeColumn(it);
                    rebuild();
                    best = open.size();
                    bestAt = it;
                    continue;
                }
                const uint32_t p = open[rng.below(uint32_t(open.size()))];
                const uint32_t* around = ballOf(p);
                int64_t bestDelta = INT64_MAX;
                size_t pickIndex = 0;
                uint32_t pick = 0;
                uint32_t ties = 0;
                // A place covers p exactly when it lies in p's ball, so these are all the places
                // that can help. Scoring takes about nb x (nb + centres) steps in all, as the gain
                // of a place is computed once and shared by all centres.
                for (size_t j = 0; j < nb; ++j) {
                    const uint32_t y = around[j];
                    if (at[y] >= 0) {
                        continue;
                    }
                    const uint32_t* bl = ballOf(y);
                    int64_t gain = 0;
                    int64_t gainWeight = 0;
                    for (size_t q = 0; q < nb; ++q) {
                        const uint32_t z = bl[q];
                        if (count[z] == 0) {
                            ++gain;
                            gainWeight += weight[z];
                        } else if (count[z] == 1) {
                            ++bonus[size_t(owners[z])];
                            bonusWeight[size_t(owners[z])] += weight[z];
                        }
                    }
                    const bool tabu = tabuUntil[y] > it;
                    for (size_t i = 0; i < centres; ++i) {
                        // If centre i alone covers 4 elements, the new place takes over 1 of them
                        // and covers 5 open ones, the open count changes by 4 - 1 - 5 = -2.
                        const int64_t opened = loss[i] - bonus[i] - gain;
                        const int64_t delta = lossWeight[i] - bonusWeight[i] - gainWeight;
                        // Reset before the tabu test below, whose continue would otherwise leave
                        // stale values for the next place.
                        bonus[i] = 0;
                        bonusWeight[i] = 0;
                        // A banned place counts if the swap beats the best open count reached with
                        // these columns.
                        if (tabu && int64_t(open.size()) + opened >= int64_t(best)) {
                            continue;
                        }
                        if (delta < bestDelta) {
                            bestDelta = delta;
                            pickIndex = i;
                            pick = y;
                            ties = 1;
                        } else if (delta == bestDelta && rng.below(++ties) == 0) {
                            pickIndex = i;
                            pick = y;
                        }
                    }
                }
                // All swaps were banned. Nothing changes but the move number, which brings the
                // ends of the bans nearer.
                if (ties == 0) {
                    continue;
                }
                const uint32_t gone = s[pickIndex];
                // lift and place use the same index, so the centre keeps its number and just its
                // position in s changes.
                lift(gone, int32_t(pickIndex));
                place(pick, int32_t(pickIndex));
                s[pickIndex] = pick;
                tabuUntil[gone] = it + tenure + rng.below(uint32_t(tenure));
                if (open.size() < best) {
                    best = open.size();
                    bestAt = it;
                    if (closest) {
                        *closest = std::min(*closest, uint32_t(best));
                    }
                }
                // Raised after the swap, so the elements covered by it are spared. None of these
                // has a centre, so no lossWeight changes.
                for (const uint32_t x : open) {
                    ++weight[x];
                }
                totalWeight += int64_t(open.size());
                // For n = 243 this happens once the sum passes 15552, an average weight of 64.
                if (totalWeight > int64_t(n) * 64) {
                    // Old history counts less than new.
                    totalWeight = 0;
                    // Only the weighted loss is rebuilt: the plain loss counts elements and does
                    // not depend on their weights.
                    std::fill(lossWeight.begin(), lossWeight.end(), 0);
                    for (uint32_t x = 0; x < n; ++x) {
                        weight[x] = (weight[x] + 1) / 2;
                        totalWeight += weight[x];
                        if (count[x] == 1) {
                            lossWeight[size_t(owners[x])] += weight[x];
                        }
                    }
                }
            }
            // Also reached with open empty when the random start or a column change already gave a
            // full cover. A copy is sorted, so s still matches the centre indices in at and
            // owners.
            if (open.empty()) {
                std::vector<uint32_t> sorted = s;
                std::sort(sorted.begin(), sorted.end());
                return MatrixCode{shape, search.m, search.k, columns, sorted};
            }
        }
        return std::nullopt;
    }

} // namespace matrixgen
