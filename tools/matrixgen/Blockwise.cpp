/*
 * Turns a covering code of radius r into one of radius r + 1 on two or three more ternary matches,
 * by putting each code word in one of three parts and appending that part's tails. findSplit lists
 * the points at distance exactly r as constraints, tabulates in a Rule which mixes of nearby parts
 * satisfy one, and runs a tabu search that moves words between parts until no constraint is
 * violated. State keeps its counters and its list of violated constraints in step with the moves.
 * extend then builds the new words, reading the split in the order of the code.
 */
#include "Blockwise.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "Rng.h"

namespace matrixgen {

    namespace {

        // The longest tail. A pair leaves its third digit at 0, and the loops stop at the set's
        // length, so that digit is neither compared nor encoded.
        constexpr int MaxTail = 3;

        // No tail belongs to two parts, so a tail tells which part its word came from.
        struct TailSet
        {
            int length = 0;
            std::array<std::vector<std::array<uint8_t, MaxTail>>, 3> parts;
        };

        TailSet tailSet(Tails tails)
        {
            TailSet set;
            if (tails == Tails::Triples) {
                // Yj = {(a, a + j, a + 2j)}.
                set.length = 3;
                for (uint8_t j = 0; j < 3; ++j) {
                    for (uint8_t a = 0; a < 3; ++a) {
                        // For a = 2 and j = 2 the digits are 2, 4 % 3 = 1 and 6 % 3 = 0, the tail
                        // 210. The casts are needed because the sums are int and would narrow
                        // inside the braces.
                        set.parts[j].push_back({a, uint8_t((a + j) % 3), uint8_t((a + 2 * j) % 3)});
                    }
                }
            } else {
                set.length = 2;
                set.parts[0] = {{0, 0, 0}, {1, 1, 0}};
                set.parts[1] = {{0, 1, 0}, {1, 0, 0}};
                // One tail instead of two makes part 2 the cheap one, so findSplit tries to give
                // it the largest share of the words.
                set.parts[2] = {{2, 2, 0}};
            }
            return set;
        }

        // Whether a word at distance R from the code is within R + 1 of the extension for every tail,
        // given the parts at distance R (nearR) and those within R + 1 (nearR1), as bit masks.
        struct Rule
        {
            // Indexed [nearR][nearR1], with bit j for part j. The pairs of masks that ruleOf skips
            // stay false.
            std::array<std::array<bool, 8>, 8> ok{};
        };

        // Takes each possible tail in turn and asks whether some part serves it. For the triples,
        // 000 is 0 from one part and 2 from the others, while 001 is 1 from all three, so a
        // constraint holds when nearR1 is 7 and nearR is not 0. For the pairs, nearR = 1 with
        // nearR1 = 5 is enough: part 0 is within 1 of each tail except 22, and 22 belongs to part
        // 2.
        Rule ruleOf(const TailSet& set)
        {
            Rule rule;
            std::vector<std::array<int, 3>> tailDistance;
            const int words = int(power(3, set.length));
            for (int w = 0; w < words; ++w) {
                // The digits of w in base 3, lowest first: w = 5 starts with 2, 1.
                uint8_t z[MaxTail] = {};
                int v = w;
                for (int i = 0; i < set.length; ++i) {
                    z[i] = uint8_t(v % 3);
                    v /= 3;
                }
                std::array<int, 3> d{};
                for (int j = 0; j < 3; ++j) {
                    // More than any tail can differ, so the first tail of the part replaces it.
                    d[j] = MaxTail + 1;
                    for (const auto& y : set.parts[size_t(j)]) {
                        int e = 0;
                        for (int i = 0; i < set.length; ++i) {
                            e += z[i] != y[size_t(i)];
                        }
                        d[j] = std::min(d[j], e);
                    }
                }
                tailDistance.push_back(d);
            }
            for (int nearR = 0; nearR < 8; ++nearR) {
                for (int nearR1 = 0; nearR1 < 8; ++nearR1) {
                    // A part at R is also within R + 1, so State::ok never asks for such a pair of
                    // masks.
                    if ((nearR & nearR1) != nearR) {
                        continue;
                    }
                    bool all = true;
                    for (const auto& d : tailDistance) {
                        bool some = false;
                        for (int j = 0; j < 3; ++j) {
                            // A part whose tails are 2 or more away gives nothing: it is at
                            // distance R at best, and the sum would pass R + 1.
                            some = some || (d[size_t(j)] == 0 && (nearR1 >> j & 1)) ||
                                   (d[size_t(j)] == 1 && (nearR >> j & 1));
                        }
                        all = all && some;
                    }
                    rule.ok[size_t(nearR)][size_t(nearR1)] = all;
                }
            }
            return rule;
        }

        // f(point, distance) for every point within r of centre, each once.
        template <typename F>
        void ballByDistance(const Shape& s,
                            const uint32_t* weight,
                            const uint8_t* digits,
                            uint32_t point,
                            int from,
                            int depth,
                            int r,
                            F& f)
        {
            // Changes one coordinate, then recurses only on later ones, so a set of changed
            // coordinates comes up in one order and no point is visited twice. The digits stay
            // those of the centre, which is right for the coordinates still to come because none
            // of them has changed yet.
            for (int i = from; i < s.n(); ++i) {
                // The point with digit i set to 0. That digit is contained in point, so the
                // unsigned subtraction cannot wrap.
                const uint32_t base = point - digits[i] * weight[i];
                for (int v = 0; v < s.radix(i); ++v) {
                    if (v == digits[i]) {
                        continue;
                    }
                    const uint32_t p = base + uint32_t(v) * weight[i];
                    f(p, depth + 1);
                    if (depth + 1 < r) {
                        ballByDistance(s, weight, digits, p, i + 1, depth + 1, r, f);
                    }
                }
            }
        }

        template <typename F> void forEachByDistance(const Shape& s, uint32_t centre, int r, F&& f)
        {
            // weight[i] is what one unit of digit i adds to a point, the product of the radices
            // before it: radices 3, 3, 2 give 1, 3, 9. This has to match the digit order of
            // decode. The arrays allow at most 32 coordinates.
            uint32_t weight[32];
            uint32_t x = 1;
            for (int i = 0; i < s.n(); ++i) {
                weight[i] = x;
                x *= uint32_t(s.radix(i));
            }
            uint8_t digits[32];
            decode(s, centre, digits);
            f(centre, 0);
            // The recursion reports points at depth 1 before it looks at r, so radius 0 must not
            // enter it.
            if (r > 0) {
                ballByDistance(s, weight, digits, centre, 0, 0, r, f);
            }
        }

        // The words at distance exactly R from the code (the constraints) and, for each, the code words
        // within R + 1 with their level (0: at R, 1: at R + 1).
        struct Constraints
        {
            uint32_t count = 0;
            // By code word: the constraints it takes part in.
            std::vector<uint32_t> wordStart;
            // The entries of word w run from wordStart[w] up to, but not including, wordStart[w +
            // 1]; wordLevel uses the same positions.
            std::vector<uint32_t> wordEdge;
            std::vector<uint8_t> wordLevel;
            // By constraint: its code words.
            std::vector<uint32_t> edgeStart;
            // The same links turned round, without the levels.
            std::vector<uint32_t> edgeWord;
        };

        // Goes over the balls of the code words twice: first to find how far each point is from
        // the code, then to record the links to the points at exactly r. The passes cannot be
        // merged, since a point's distance is final only after the last word.
        Constraints constraintsOf(const Shape& s, const Code& code, int r)
        {
            // Stands for any distance beyond r + 1, which the balls do not reach.
            const uint8_t far = uint8_t(r + 2);
            std::vector<uint8_t> dist(s.size(), far);
            for (const uint32_t c : code) {
                forEachByDistance(s, c, r + 1, [&](uint32_t p, int d) {
                    dist[p] = std::min(dist[p], uint8_t(d));
                });
            }
            std::vector<int32_t> edgeOf(s.size(), -1);
            Constraints k;
            for (uint32_t p = 0; p < s.size(); ++p) {
                // All other points keep -1 in edgeOf, and the second pass skips them by it.
                if (dist[p] == r) {
                    edgeOf[p] = int32_t(k.count++);
                }
            }
            k.wordStart.push_back(0);
            std::vector<uint32_t> perEdge(k.count, 0);
            for (const uint32_t c : code) {
                forEachByDistance(s, c, r + 1, [&](uint32_t p, int d) {
                    if (edgeOf[p] >= 0 && d >= r) {
                        k.wordEdge.push_back(uint32_t(edgeOf[p]));
                        k.wordLevel.push_back(uint8_t(d - r));
                        ++perEdge[size_t(edgeOf[p])];
                    }
                });
                // A word that touches no constraint still gets its end here, so wordStart has one
                // entry more than the code has words.
                k.wordStart.push_back(uint32_t(k.wordEdge.size()));
            }
            k.edgeStart.assign(size_t(k.count) + 1, 0);
            for (uint32_t e = 0; e < k.count; ++e) {
                k.edgeStart[e + 1] = k.edgeStart[e] + perEdge[e];
            }
            k.edgeWord.resize(k.wordEdge.size());
            // The next free place of each constraint, starting at its first. Words are taken in
            // rising order, so each constraint lists them in that order.
            std::vector<uint32_t> fill(k.edgeStart.begin(), k.edgeStart.end() - 1);
            for (uint32_t w = 0; w + 1 < k.wordStart.size(); ++w) {
                for (uint32_t j = k.wordStart[w]; j < k.wordStart[w + 1]; ++j) {
                    k.edgeWord[fill[k.wordEdge[j]]++] = w;
                }
            }
            return k;
        }

        // The counts of the parts near each constraint, and the violated constraints.
        class State
        {
        public:
            State(const Constraints& k, const Rule& rule, std::vector<uint8_t> parts)
                : m_k(k)
                , m_rule(rule)
                , m_parts(std::move(parts))
                , m_count(size_t(k.count) * 6, 0)
                , m_pos(k.count, 0)
                , m_weight(k.count, 1)
            {
                // Reads m_parts, because the argument has been moved from by now.
                for (uint32_t w = 0; w < m_parts.size(); ++w) {
                    for (uint32_t j = k.wordStart[w]; j < k.wordStart[w + 1]; ++j) {
                        // Six counters a constraint, two a part: constraint 4, part 2, level 1 is
                        // at 4 * 6 + 2 * 2 + 1 = 29.
                        ++m_count[size_t(k.wordEdge[j]) * 6 + m_parts[w] * 2u + k.wordLevel[j]];
                    }
                }
                for (uint32_t e = 0; e < k.count; ++e) {
                    if (!ok(e, nullptr)) {
                        m_pos[e] = uint32_t(m_open.size());
                        m_open.push_back(e);
                    }
                }
            }

            const std::vector<uint32_t>& open() const
            {
                return m_open;
            }
            const std::vector<uint8_t>& parts() const
            {
                return m_parts;
            }

            // The change of the number of violated constraints when word w moves to part q.
            // The change of the number of violated constraints when word w moves to part q, and of
            // their weight.
            std::pair<int, int64_t> delta(uint32_t w, uint8_t q) const
            {
                // Changes nothing: each constraint of w is judged once as it stands and once as if
                // the move had been made.
                int d = 0;
                int64_t weighted = 0;
                const uint8_t from = m_parts[w];
                for (uint32_t j = m_k.wordStart[w]; j < m_k.wordStart[w + 1]; ++j) {
                    const uint32_t e = m_k.wordEdge[j];
                    const Change change{from, q, m_k.wordLevel[j]};
                    // 1 when the move breaks the constraint, -1 when it mends it, otherwise 0.
                    const int c = int(!ok(e, &change)) - int(!ok(e, nullptr));
                    d += c;
                    weighted += c * int64_t(m_weight[e]);
                }
                return {d, weighted};
            }

            // The constraints left violated weigh more from now on.
            void bump()
            {
                // Weights only grow, so a constraint that stays violated for many steps comes to
                // outweigh several others, and the search is drawn to mend it.
                for (const uint32_t e : m_open) {
                    ++m_weight[e];
                }
            }

            void move(uint32_t w, uint8_t q)
            {
                const uint8_t from = m_parts[w];
                m_parts[w] = q;
                for (uint32_t j = m_k.wordStart[w]; j < m_k.wordStart[w + 1]; ++j) {
                    const uint32_t e = m_k.wordEdge[j];
                    // Must be taken before the counters change, as only a switch between satisfied
                    // and violated touches the list.
                    const bool before = ok(e, nullptr);
                    --m_count[size_t(e) * 6 + from * 2u + m_k.wordLevel[j]];
                    ++m_count[size_t(e) * 6 + q * 2u + m_k.wordLevel[j]];
                    const bool after = ok(e, nullptr);
                    if (before && !after) {
                        m_pos[e] = uint32_t(m_open.size());
                        m_open.push_back(e);
                    } else if (!before && after) {
                        // The last entry fills the gap, so removal takes constant time but does
                        // not keep the order: taking index 1 out of 5, 8, 9 leaves 5, 9, and
                        // m_pos[9] becomes 1.
                        const uint32_t i = m_pos[e];
                        m_open[i] = m_open.back();
                        m_pos[m_open[i]] = i;
                        m_open.pop_back();
                    }
                }
            }

        private:
            // A move not yet made, as one constraint sees it; the level says which of the part's
            // two counters shifts.
            struct Change
            {
                uint8_t from;
                uint8_t to;
                uint8_t level;
            };

            // Judges constraint e from its six counters. A null change means the counters as they
            // stand; otherwise the move is applied to local copies.
            bool ok(uint32_t e, const Change* change) const
            {
                const uint16_t* c = m_count.data() + size_t(e) * 6;
                int nearR = 0;
                int nearR1 = 0;
                for (int j = 0; j < 3; ++j) {
                    int atR = c[j * 2];
                    int atR1 = c[j * 2 + 1];
                    if (change) {
                        const int dR = change->level == 0 ? 1 : 0;
                        atR += (j == change->to ? dR : 0) - (j == change->from ? dR : 0);
                        atR1 += (j == change->to ? 1 - dR : 0) - (j == change->from ? 1 - dR : 0);
                    }
                    // The second mask includes the first: counts 1, 0, 0, 0, 0, 2 give nearR = 1
                    // and nearR1 = 5, which fails for the triples and holds for the pairs.
                    nearR |= (atR > 0) << j;
                    nearR1 |= (atR + atR1 > 0) << j;
                }
                return m_rule.ok[size_t(nearR)][size_t(nearR1)];
            }

            // Held by reference, like the rule, so both must outlive the State.
            const Constraints& m_k;
            const Rule& m_rule;
            std::vector<uint8_t> m_parts;
            std::vector<uint16_t> m_count;
            // The index in m_open, meaningful only while the constraint is violated.
            std::vector<uint32_t> m_pos;
            std::vector<uint32_t> m_open;
            std::vector<uint32_t> m_weight;
        };

        // Tabu search on the parts: a violated constraint is picked at random and one of its words
        // moves to the part that leaves the fewest violated constraints; a word may not return to the
        // part it left for a while, unless that gives the best split yet.
        std::optional<std::vector<uint8_t>>
        searchParts(const Constraints& k, const Rule& rule, std::vector<uint8_t> start, uint64_t seed, uint64_t moves)
        {
            State state(k, rule, std::move(start));
            if (state.open().empty()) {
                return state.parts();
            }
            Rng rng(seed);
            const size_t words = state.parts().size();
            // The last step on which moving word w to part q is barred, kept at w * 3 + q. 0 bars
            // nothing, since steps start at 1.
            std::vector<uint64_t> tabu(words * 3, 0);
            size_t best = state.open().size();
            for (uint64_t step = 1; step <= moves; ++step) {
                // Only a move of one of its own words can mend a violated constraint, so no other
                // words are tried.
                const uint32_t e = state.open()[rng.below(uint32_t(state.open().size()))];
                int64_t bestDelta = INT64_MAX;
                uint32_t pickWord = 0;
                uint8_t pickPart = 0;
                uint32_t ties = 0;
                for (uint32_t j = k.edgeStart[e]; j < k.edgeStart[e + 1]; ++j) {
                    const uint32_t w = k.edgeWord[j];
                    for (uint8_t q = 0; q < 3; ++q) {
                        if (q == state.parts()[w]) {
                            continue;
                        }
                        const auto [plain, d] = state.delta(w, q);
                        // Aspiration goes by the plain count of violated constraints, while the
                        // choice between moves below goes by the weighted change.
                        const bool aspired = int64_t(state.open().size()) + plain < int64_t(best);
                        if (tabu[w * 3 + q] >= step && !aspired) {
                            continue;
                        }
                        if (d < bestDelta) {
                            bestDelta = d;
                            pickWord = w;
                            pickPart = q;
                            ties = 1;
                        } else if (d == bestDelta && rng.below(++ties) == 0) {
                            // Gives equal moves an equal chance without storing them: the second
                            // replaces the first with chance 1/2, the third replaces the pick with
                            // chance 1/3, and so on.
                            pickWord = w;
                            pickPart = q;
                        }
                    }
                }
                // Each move was barred. The step is spent, and the next one may draw another
                // constraint.
                if (ties == 0) {
                    continue;
                }
                // Must come before the move, while parts() still names the part being left. At
                // step 10 the value is 17 to 24, so the way back is barred for 7 to 14 steps.
                tabu[pickWord * 3 + state.parts()[pickWord]] = step + 7 + rng.below(8);
                state.move(pickWord, pickPart);
                best = std::min(best, state.open().size());
                // Comes after the move, so a constraint it has just mended gains no weight.
                state.bump();
                if (state.open().empty()) {
                    return state.parts();
                }
            }
            return std::nullopt;
        }

    } // namespace

    int tailLength(Tails tails)
    {
        return tailSet(tails).length;
    }

    // Counts without building the code: parts 0, 1, 2, 2 give 2 + 2 + 1 + 1 = 6 words for the
    // pairs and 12 for the triples.
    uint64_t extendedWords(Tails tails, const std::vector<uint8_t>& parts)
    {
        const TailSet set = tailSet(tails);
        uint64_t words = 0;
        for (const uint8_t p : parts) {
            words += set.parts[p].size();
        }
        return words;
    }

    std::optional<std::vector<uint8_t>> findSplit(const SplitSearch& search, const Code& code)
    {
        const Shape& s = search.shape;
        const Constraints k = constraintsOf(s, code, search.r);
        // Without constraints any split works. Returning here also keeps the averages below from
        // dividing by zero.
        if (k.count == 0 || code.empty()) {
            return std::vector<uint8_t>(code.size(), 0);
        }
        const Rule rule = ruleOf(tailSet(search.tails));
        // A step looks at the constraints of every word of one constraint, for two other parts.
        const double perWord = double(k.wordEdge.size()) / double(code.size());
        const double perEdge = double(k.wordEdge.size()) / double(k.count);
        const double step = std::max(1.0, 2 * perWord * perEdge);
        const int attempts = std::max(1, search.attempts);
        // With a work of 4000000000, two attempts and a step of 20000 this is 100000 moves. When
        // steps are very costly the lower limit of 1000 applies, and the work can then be
        // exceeded.
        const uint64_t moves = std::clamp<uint64_t>(uint64_t(double(search.work) / attempts / step), 1000, 200000);
        std::optional<std::vector<uint8_t>> found;
        Rng rng(search.seed);
        for (int attempt = 0; attempt < attempts && !found; ++attempt) {
            std::vector<uint8_t> start(code.size());
            uint8_t digits[32];
            for (size_t i = 0; i < code.size(); ++i) {
                if (attempt == 0) {
                    // The split that works for linear codes such as the Golay.
                    decode(s, code[i], digits);
                    int sum = 0;
                    for (int j = 0; j < s.n(); ++j) {
                        sum += digits[j];
                    }
                    start[i] = uint8_t(sum % 3);
                } else {
                    start[i] = uint8_t(rng.below(3));
                }
            }
            found = searchParts(k, rule, start, rng.next(), moves);
        }
        // With the triples each part has three tails, so relabelling could not change the size.
        if (!found || search.tails == Tails::Triples) {
            return found;
        }
        // The pairs give part 2 one tail: of the three relabellings that keep the split valid, the one
        // with the most words in part 2.
        std::optional<std::vector<uint8_t>> best;
        // Only the choice of part 2 matters, since parts 0 and 1 trade places when digits 0 and 1
        // of one new match are swapped. two = 2 leaves the found split as it is, so at least one
        // candidate is valid and best gets set.
        for (uint8_t two = 0; two < 3; ++two) {
            std::vector<uint8_t> parts = *found;
            for (uint8_t& p : parts) {
                p = p == two ? 2 : p == 2 ? two : p;
            }
            State state(k, rule, parts);
            // Part 2 follows another rule than parts 0 and 1, so a relabelled split has to be
            // judged again. Part sizes 10, 12, 20 give 20 + 24 + 20 = 64 words, against 74 with
            // the ten words in part 2.
            if (state.open().empty() &&
                (!best || extendedWords(search.tails, parts) < extendedWords(search.tails, *best))) {
                best = std::move(parts);
            }
        }
        return best;
    }

    // parts is read by position, so it needs one entry from 0 to 2 for each word of code, in the
    // same order.
    Code extend(const Shape& shape, const Code& code, const std::vector<uint8_t>& parts, Tails tails)
    {
        const TailSet set = tailSet(tails);
        const Shape to{shape.t + set.length, shape.b};
        Code out;
        uint8_t from[32];
        uint8_t d[32];
        for (size_t i = 0; i < code.size(); ++i) {
            decode(shape, code[i], from);
            for (int j = 0; j < shape.t; ++j) {
                d[j] = from[j];
            }
            for (int j = 0; j < shape.b; ++j) {
                // The binary digits move up by the tail's length, because a word holds all its
                // ternary digits first.
                d[to.t + j] = from[shape.t + j];
            }
            for (const auto& y : set.parts[parts[i]]) {
                for (int j = 0; j < set.length; ++j) {
                    d[shape.t + j] = y[size_t(j)];
                }
                out.push_back(encode(to, d));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

} // namespace matrixgen
