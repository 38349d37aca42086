/*
 * Lengthens a covering code by one or two groups of three ternary matches: a colour on each base
 * word picks a set of three triples per group, and the word is repeated with each of them. The
 * search anneals the colours on base points and classes of triples, which is far smaller work than
 * on the extended shape. It then expands the best colouring and covers what that leaves open with
 * greedy patch words. Colours are matched to base words by index, so the base must keep its order
 * between the search and the expansion.
 */
#include "Colouring.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace matrixgen {

    namespace {

        // The distance of a triple of class c from the set Y_j.
        int classDistance(int j, int c)
        {
            // Classes 0 to 2 are the sets themselves, class 3 the other 18 triples. The sets hold
            // the nine triples with digit sum 0 modulo 3, and changing one digit breaks that sum,
            // so the 3 x 6 neighbours of any Y_j are exactly class 3. Triples of two different
            // sets differ in two digits, as 000 and 012 do.
            return c == 3 ? 1 : c == j ? 0 : 2;
        }

        int colourDigit(int colour, int level)
        {
            // The first level is the low base-3 digit: colour 5 means set 2 for the first triple
            // and set 1 for the second.
            return level == 0 ? colour % 3 : colour / 3;
        }

        int distance(const Shape& shape, uint32_t a, uint32_t b)
        {
            uint8_t da[32];
            uint8_t db[32];
            decode(shape, a, da);
            decode(shape, b, db);
            int d = 0;
            for (int i = 0; i < shape.n(); ++i) {
                d += da[i] != db[i];
            }
            return d;
        }

        // A point of the extended shape from a point of the base and the triples' digits.
        uint32_t joined(const Shape& shape, const Shape& base, uint32_t x, const uint8_t* triples, int levels)
        {
            uint8_t bd[32];
            uint8_t digits[32];
            decode(base, x, bd);
            int i = 0;
            for (int c = 0; c < base.t; ++c) {
                digits[i++] = bd[c];
            }
            // The new digits go between the base's ternary and binary ones, because a shape keeps
            // its ternary digits first.
            for (int c = 0; c < 3 * levels; ++c) {
                digits[i++] = triples[c];
            }
            for (int c = base.t; c < base.n(); ++c) {
                digits[i++] = bd[c];
            }
            return encode(shape, digits);
        }

    } // namespace

    Code extendColoured(const Shape& shape, int levels, const Code& base, const std::vector<uint8_t>& colours)
    {
        // Row j is Y_j. The distances in classDistance hold only for these rows, so the two must
        // change together.
        static const uint8_t cosets[3][3][3] = {
            {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}, {{0, 2, 1}, {1, 0, 2}, {2, 1, 0}}};
        const Shape from{shape.t - 3 * levels, shape.b};
        Code code;
        for (size_t w = 0; w < base.size(); ++w) {
            const int j = colourDigit(colours[w], 0);
            const int k = levels > 1 ? colourDigit(colours[w], 1) : 0;
            for (int a = 0; a < 3; ++a) {
                // With one level this runs once and the second triple is filled but not read, so a
                // base word gives 3 words, or 9 with two levels.
                for (int b = 0; b < (levels > 1 ? 3 : 1); ++b) {
                    uint8_t triples[6];
                    std::copy(cosets[j][a], cosets[j][a] + 3, triples);
                    std::copy(cosets[k][b], cosets[k][b] + 3, triples + 3);
                    code.push_back(joined(shape, from, base[w], triples, levels));
                }
            }
        }
        std::sort(code.begin(), code.end());
        return code;
    }

    std::optional<Colouring> searchColouring(const ColouringSearch& search, const Code& base)
    {
        const int levels = search.levels;
        const Shape& shape = search.shape;
        const Shape from{shape.t - 3 * levels, shape.b};
        const int r = search.r;
        const int r0 = r - levels;
        // A base word within r - levels of a point reaches class 3 in every triple at a cost of 1
        // each, so that condition holds under any colouring. The same cover ensures that every
        // point has a word near it, which the choice of moves below relies on.
        if ((levels != 1 && levels != 2) || from.t < 0 || r0 < 0 || base.empty() || !covers(from, base, r0)) {
            return std::nullopt;
        }
        const int classes = levels == 1 ? 4 : 16;
        const int colourCount = levels == 1 ? 3 : 9;
        const uint32_t points = from.size();
        // The class tuples a word of a colour at distance d satisfies, as bit masks.
        std::vector<uint32_t> satisfied(size_t(colourCount) * size_t(r + 1), 0);
        for (int col = 0; col < colourCount; ++col) {
            for (int d = 0; d <= r; ++d) {
                // Bit c is set when the distance in the base plus the distances of the triples
                // stays within r. For one level, r = 3 and colour 0, the mask is 1111 at d = 1,
                // 1001 at d = 2 (its own class and class 3) and 0001 at d = 3.
                uint32_t mask = 0;
                for (int c = 0; c < classes; ++c) {
                    int total = d + classDistance(colourDigit(col, 0), c % 4);
                    if (levels > 1) {
                        total += classDistance(colourDigit(col, 1), c / 4);
                    }
                    if (total <= r) {
                        mask |= 1u << c;
                    }
                }
                satisfied[size_t(col) * size_t(r + 1) + size_t(d)] = mask;
            }
        }
        // The weight of a condition: the points of its classes, in units of 3^levels.
        std::vector<int64_t> classWeight(size_t(classes), 1);
        for (int c = 0; c < classes; ++c) {
            // Class 3 has 18 triples against 3 for the others, hence 6 to 1. With two levels,
            // class 3 beside class 0 is 18 x 3 = 54 points, or 6 units of 9.
            classWeight[size_t(c)] = (c % 4 == 3 ? 6 : 1) * (levels > 1 && c / 4 == 3 ? 6 : 1);
        }
        // The points near each word, with their distances, and the words near each point.
        struct Near
        {
            uint32_t x;
            uint32_t d;
        };
        std::vector<std::vector<Near>> near(base.size());
        std::vector<std::vector<uint32_t>> wordsNear(points);
        for (size_t w = 0; w < base.size(); ++w) {
            // The radius is r, not r - levels, since a word at distance r still serves the class
            // of its own set.
            forEachInBall(from, base[w], r, [&](uint32_t x) {
                near[w].push_back({x, uint32_t(distance(from, x, base[w]))});
                wordsNear[x].push_back(uint32_t(w));
            });
        }

        Rng rng(search.seed);
        // Condition x * classes + c asks for a word that covers point x joined with triples of
        // class c. Its count is the number of such words, and it is violated at 0.
        const size_t conditions = size_t(points) * size_t(classes);
        std::vector<uint32_t> count(conditions, 0);
        std::vector<uint32_t> pos(conditions, 0);
        std::vector<uint32_t> violated;
        std::vector<uint8_t> colours(base.size(), 0);
        std::vector<uint8_t> bestColours;
        int64_t bestCost = INT64_MAX;
        const auto maskOf = [&](int col, uint32_t d) {
            return satisfied[size_t(col) * size_t(r + 1) + d];
        };
        for (int attempt = 0; attempt < search.attempts; ++attempt) {
            for (uint8_t& c : colours) {
                c = uint8_t(rng.below(uint32_t(colourCount)));
            }
            std::fill(count.begin(), count.end(), 0u);
            for (size_t w = 0; w < base.size(); ++w) {
                for (const Near& n : near[w]) {
                    uint32_t mask = maskOf(colours[w], n.d);
                    while (mask) {
                        const int c = __builtin_ctz(mask);
                        mask &= mask - 1;
                        ++count[size_t(n.x) * size_t(classes) + size_t(c)];
                    }
                }
            }
            violated.clear();
            int64_t cost = 0;
            for (size_t i = 0; i < conditions; ++i) {
                if (count[i] == 0) {
                    // pos gives the place of a condition in violated and has meaning only while
                    // its count is 0.
                    pos[i] = uint32_t(violated.size());
                    violated.push_back(uint32_t(i));
                    cost += classWeight[i % size_t(classes)];
                }
            }
            if (cost < bestCost) {
                bestCost = cost;
                bestColours = colours;
            }
            // Cooling is geometric, from hot to cold over the moves; rejected moves cool too, as
            // the factor is applied in the loop header.
            const double ratio =
                search.moves > 1 ? std::pow(search.cold / search.hot, 1.0 / double(search.moves)) : 1.0;
            double temperature = search.hot;
            for (uint64_t it = 0; it < search.moves && cost > 0; ++it, temperature *= ratio) {
                uint32_t w = 0;
                if (!violated.empty() && rng.below(2) == 0) {
                    // A word near a violated condition.
                    const uint32_t x = violated[rng.below(uint32_t(violated.size()))] / uint32_t(classes);
                    const std::vector<uint32_t>& ws = wordsNear[x];
                    w = ws[rng.below(uint32_t(ws.size()))];
                } else {
                    w = rng.below(uint32_t(base.size()));
                }
                const int was = colours[w];
                int now = int(rng.below(uint32_t(colourCount - 1)));
                // Skips the present colour: with was = 1, the draws 0 and 1 become 0 and 2.
                now += now >= was ? 1 : 0;
                int64_t delta = 0;
                for (const Near& n : near[w]) {
                    const uint32_t before = maskOf(was, n.d);
                    const uint32_t after = maskOf(now, n.d);
                    const size_t at = size_t(n.x) * size_t(classes);
                    for (uint32_t lost = before & ~after; lost; lost &= lost - 1) {
                        const int c = __builtin_ctz(lost);
                        // A word counts at most once in a condition, so a count of 1 means this
                        // word alone holds it and the change opens it. This gives the exact change
                        // in cost before anything is modified.
                        delta += count[at + size_t(c)] == 1 ? classWeight[size_t(c)] : 0;
                    }
                    for (uint32_t gained = after & ~before; gained; gained &= gained - 1) {
                        const int c = __builtin_ctz(gained);
                        delta -= count[at + size_t(c)] == 0 ? classWeight[size_t(c)] : 0;
                    }
                }
                if (delta > 0 && rng.unit() >= std::exp(-double(delta) / temperature)) {
                    continue;
                }
                for (const Near& n : near[w]) {
                    const uint32_t before = maskOf(was, n.d);
                    const uint32_t after = maskOf(now, n.d);
                    const size_t at = size_t(n.x) * size_t(classes);
                    for (uint32_t lost = before & ~after; lost; lost &= lost - 1) {
                        const size_t i = at + size_t(__builtin_ctz(lost));
                        if (--count[i] == 0) {
                            pos[i] = uint32_t(violated.size());
                            violated.push_back(uint32_t(i));
                        }
                    }
                    for (uint32_t gained = after & ~before; gained; gained &= gained - 1) {
                        const size_t i = at + size_t(__builtin_ctz(gained));
                        if (count[i]++ == 0) {
                            const uint32_t p = pos[i];
                            // The last entry fills the gap, so removal takes constant time; its
                            // pos must be updated before the list shrinks.
                            violated[p] = violated.back();
                            pos[violated[p]] = p;
                            violated.pop_back();
                        }
                    }
                }
                colours[w] = uint8_t(now);
                cost += delta;
                if (cost < bestCost) {
                    bestCost = cost;
                    bestColours = colours;
                }
            }
            if (bestCost == 0) {
                break;
            }
        }

        // The points the best colouring leaves open, covered greedily by patch words.
        Colouring result;
        result.colours = bestColours;
        Code code = extendColoured(shape, levels, base, bestColours);
        std::vector<uint8_t> open(shape.size(), 0);
        // Covered points are marked 2 here, then the next loop turns the marks round in place, so
        // that 1 means open and 0 covered. After a colouring of cost 0 nothing is open and no
        // patches follow.
        for (const uint32_t c : code) {
            forEachInBall(shape, c, r, [&](uint32_t p) {
                open[p] = 2;
            });
        }
        Code left;
        for (uint32_t p = 0; p < shape.size(); ++p) {
            if (open[p] == 0) {
                open[p] = 1;
                left.push_back(p);
            } else {
                open[p] = 0;
            }
        }
        std::vector<uint32_t> score(left.empty() ? 0 : shape.size(), 0);
        Code candidates;
        for (const uint32_t p : left) {
            forEachInBall(shape, p, r, [&](uint32_t y) {
                // The score of y is the number of open points a patch at y would cover; only
                // points with a score above 0 become candidates.
                if (score[y]++ == 0) {
                    candidates.push_back(y);
                }
            });
        }
        size_t remaining = left.size();
        while (remaining > 0) {
            uint32_t pick = candidates.front();
            for (const uint32_t y : candidates) {
                // Ties go to the lowest point, so the pick does not depend on the order of the
                // candidates. While a point is open some score is above 0, so each round makes
                // progress.
                if (score[y] > score[pick] || (score[y] == score[pick] && y < pick)) {
                    pick = y;
                }
            }
            result.patches.push_back(pick);
            forEachInBall(shape, pick, r, [&](uint32_t p) {
                if (open[p]) {
                    open[p] = 0;
                    --remaining;
                    // Every centre that could have covered p loses one, which keeps the scores
                    // equal to the open points still in reach.
                    forEachInBall(shape, p, r, [&](uint32_t y) {
                        --score[y];
                    });
                }
            });
        }
        code.insert(code.end(), result.patches.begin(), result.patches.end());
        std::sort(code.begin(), code.end());
        // A patch covers an open point, so it is never a word already in the code; duplicates can
        // come only from repeated base words.
        code.erase(std::unique(code.begin(), code.end()), code.end());
        result.code = std::move(code);
        return result;
    }

} // namespace matrixgen
