/*
 * Solves a weighted set cover by tabu search and uses it to find covering codes made of whole
 * orbits of a symmetry group. searchOrbits numbers the orbits, makes each one both an element to
 * cover and a set priced by its size, and maps the sets picked by coverTabu back to
 * representatives. coverTabu starts greedily and then adds or swaps sets under a cost budget until
 * no element is open. It draws from one seeded generator, so changing the order of loops or draws
 * changes the result for a given seed.
 */
#include "Cover.h"

#include <algorithm>

#include "Rng.h"

namespace matrixgen {

    // Returns the ascending indices of sets that together cover every element within the budget,
    // or nothing when an element lies in no set or the moves run out. A set must list an element
    // at most once, because count and owners take each listing as a separate cover. When closest
    // is given, it receives the fewest elements left open so far, starting from n.
    std::optional<std::vector<uint32_t>>
    coverTabu(const CoverProblem& problem, const CoverSearch& search, uint32_t* closest)
    {
        const uint32_t n = problem.elements;
        const uint32_t sets = uint32_t(problem.sets.size());
        if (closest) {
            *closest = n;
        }
        // The sets that cover each element.
        std::vector<uint32_t> start(size_t(n) + 1, 0);
        // Counts go one place up so that the prefix sums turn them into range starts. For three
        // elements and the sets {0, 2} and {2}, start becomes 0, 1, 0, 2 and then 0, 1, 1, 3:
        // element 2 owns entries 1 and 2 of coveredBy, element 1 owns none.
        for (const std::vector<uint32_t>& set : problem.sets) {
            for (const uint32_t e : set) {
                ++start[e + 1];
            }
        }
        for (uint32_t e = 0; e < n; ++e) {
            start[e + 1] += start[e];
        }
        std::vector<uint32_t> coveredBy(start[n]);
        {
            std::vector<uint32_t> fill(start.begin(), start.end() - 1);
            for (uint32_t s = 0; s < sets; ++s) {
                for (const uint32_t e : problem.sets[s]) {
                    coveredBy[fill[e]++] = s;
                }
            }
        }
        // An empty range means that no choice of sets can work, so the search is not begun.
        for (uint32_t e = 0; e < n; ++e) {
            if (start[e] == start[e + 1]) {
                return std::nullopt;
            }
        }

        Rng rng(search.seed);
        std::vector<uint32_t> count(n, 0);
        // pos[e] is e's index in open and is valid while e is open. It lets an element leave open
        // in constant time by swapping the last entry into its place.
        std::vector<uint32_t> pos(n, 0);
        std::vector<uint32_t> open;
        // The sum of the chosen sets covering an element: its one owner when only one does.
        std::vector<uint64_t> owners(n, 0);
        // Weights guide the swaps. An element that stays open grows heavier, which pushes the
        // search out of states where every swap looks bad by plain counts.
        std::vector<int64_t> weight(n, 1);
        // For each chosen set the elements only it covers: how many, and their weight.
        std::vector<int64_t> loss(sets, 0);
        std::vector<int64_t> lossWeight(sets, 0);
        // Scratch for scoring one incoming set; both arrays must be all zero again before the next
        // candidate is scored.
        std::vector<int64_t> bonus(sets, 0);
        std::vector<int64_t> bonusWeight(sets, 0);
        std::vector<uint8_t> chosen(sets, 0);
        std::vector<uint32_t> chosenList;
        std::vector<uint64_t> tabuUntil(sets, 0);
        uint64_t cost = 0;
        for (uint32_t e = 0; e < n; ++e) {
            pos[e] = e;
            open.push_back(e);
        }
        // The old owner is read before s is added to the sum. If set 4 alone covers e and set 7
        // joins, owners[e] is still 4 when loss[4] drops, and becomes 11 afterwards.
        const auto add = [&](uint32_t s) {
            for (const uint32_t e : problem.sets[s]) {
                const uint32_t before = count[e]++;
                if (before == 0) {
                    const uint32_t i = pos[e];
                    open[i] = open.back();
                    pos[open[i]] = i;
                    open.pop_back();
                    ++loss[s];
                    lossWeight[s] += weight[e];
                } else if (before == 1) {
                    --loss[owners[e]];
                    lossWeight[owners[e]] -= weight[e];
                }
                owners[e] += s;
            }
            chosen[s] = 1;
            chosenList.push_back(s);
            cost += problem.costs[s];
        };
        // The exact reverse of add: s leaves the sum first, so that when one cover remains
        // owners[e] names it. From 11, taking out 4 leaves 7, and set 7 gets the element back in
        // its loss.
        const auto remove = [&](uint32_t s) {
            for (const uint32_t e : problem.sets[s]) {
                owners[e] -= s;
                const uint32_t after = --count[e];
                if (after == 0) {
                    pos[e] = uint32_t(open.size());
                    open.push_back(e);
                    --loss[s];
                    lossWeight[s] -= weight[e];
                } else if (after == 1) {
                    ++loss[owners[e]];
                    lossWeight[owners[e]] += weight[e];
                }
            }
            chosen[s] = 0;
            chosenList.erase(std::find(chosenList.begin(), chosenList.end(), s));
            cost -= problem.costs[s];
        };

        // A greedy start: the set covering the most open elements for its cost, while one fits.
        for (;;) {
            // A gain of 6 at cost 3 rates 2.0 and beats a gain of 5 at cost 4, which rates 1.25.
            // The tiny random term breaks ties between equal ratios, and the floor of 1 on the
            // cost keeps a free set from dividing by zero.
            double best = 0;
            uint32_t pick = sets;
            for (uint32_t s = 0; s < sets; ++s) {
                if (chosen[s] || cost + problem.costs[s] > search.budget) {
                    continue;
                }
                uint32_t gain = 0;
                for (const uint32_t e : problem.sets[s]) {
                    gain += count[e] == 0;
                }
                const double value = double(gain) / double(std::max<uint32_t>(1, problem.costs[s])) + 1e-9 * rng.unit();
                if (gain > 0 && value > best) {
                    best = value;
                    pick = s;
                }
            }
            if (pick == sets) {
                break;
            }
            add(pick);
        }

        // With 24 sets after the greedy start the default tenure is 2 + 24 / 6 = 6. A set taken
        // out at move 100 then gets a tabuUntil from 106 to 111 and may return from that move on.
        const uint64_t tenure = search.tenure > 0 ? search.tenure : 2 + chosenList.size() / 6;
        size_t best = open.size();
        if (closest) {
            *closest = uint32_t(best);
        }
        for (uint64_t it = 1; it <= search.moves && !open.empty(); ++it) {
            // Each move must cover one random open element, so the candidates are just the sets
            // that hold it. This keeps a move far cheaper than scoring all sets.
            const uint32_t p = open[rng.below(uint32_t(open.size()))];
            int64_t bestDelta = INT64_MAX;
            uint32_t pickIn = sets;
            uint32_t pickOut = sets;
            uint32_t ties = 0;
            for (uint32_t c = start[p]; c < start[p + 1]; ++c) {
                const uint32_t in = coveredBy[c];
                if (chosen[in]) {
                    continue;
                }
                int64_t gain = 0;
                int64_t gainWeight = 0;
                for (const uint32_t e : problem.sets[in]) {
                    if (count[e] == 0) {
                        ++gain;
                        gainWeight += weight[e];
                    } else if (count[e] == 1) {
                        // bonus[o] counts the elements that o alone covers now and that the
                        // incoming set would cover as well: they stay covered if o is swapped out.
                        ++bonus[owners[e]];
                        bonusWeight[owners[e]] += weight[e];
                    }
                }
                const bool tabu = tabuUntil[in] > it;
                const auto consider = [&](uint32_t out, int64_t opened, int64_t delta) {
                    // A tabu set is still allowed when the move would leave fewer elements open
                    // than the best state so far. This test uses plain counts, while the choice
                    // among moves below uses weights.
                    if (tabu && int64_t(open.size()) + opened >= int64_t(best)) {
                        return;
                    }
                    if (delta < bestDelta) {
                        bestDelta = delta;
                        pickIn = in;
                        pickOut = out;
                        ties = 1;
                    } else if (delta == bestDelta && rng.below(++ties) == 0) {
                        pickIn = in;
                        pickOut = out;
                    }
                };
                // While the budget has room a set may come in without another leaving; the index
                // `sets` stands for "none goes out".
                if (cost + problem.costs[in] <= search.budget) {
                    consider(sets, -gain, -gainWeight);
                }
                for (const uint32_t out : chosenList) {
                    if (cost - problem.costs[out] + problem.costs[in] <= search.budget) {
                        // If out alone covers 5 elements, the incoming set takes over 2 of them
                        // and covers 4 open ones, the open count changes by 5 - 2 - 4 = -3.
                        consider(out, loss[out] - bonus[out] - gain, lossWeight[out] - bonusWeight[out] - gainWeight);
                    }
                }
                // Clears the entries touched above by walking the same elements. It must run
                // before any add or remove, while count and owners still lead to the same sets.
                for (const uint32_t e : problem.sets[in]) {
                    if (count[e] == 1) {
                        bonus[owners[e]] = 0;
                        bonusWeight[owners[e]] = 0;
                    }
                }
            }
            // All candidates were tabu or too dear. The move still counts, so the bans run out as
            // it advances.
            if (ties == 0) {
                continue;
            }
            if (pickOut != sets) {
                remove(pickOut);
                tabuUntil[pickOut] = it + tenure + rng.below(uint32_t(tenure));
            }
            add(pickIn);
            if (open.size() < best) {
                best = open.size();
                if (closest) {
                    *closest = uint32_t(best);
                }
            }
            // Open elements belong to no set's loss, so lossWeight stays right without an update
            // here.
            for (const uint32_t e : open) {
                ++weight[e];
            }
        }
        if (!open.empty()) {
            return std::nullopt;
        }
        std::vector<uint32_t> result = chosenList;
        std::sort(result.begin(), result.end());
        return result;
    }

    namespace {

        // Cyclic shift: digit i moves to coordinate i + 1 and the last one to coordinate 0. The
        // result is a point of the shape only if the digits fit their new places, which holds when
        // all coordinates have the same radix.
        uint32_t shifted(const Shape& shape, uint32_t point)
        {
            uint8_t digits[32];
            uint8_t moved[32];
            decode(shape, point, digits);
            const int n = shape.n();
            for (int i = 0; i < n; ++i) {
                moved[(i + 1) % n] = digits[i];
            }
            return encode(shape, moved);
        }

        uint32_t translated(const Shape& shape, uint32_t point)
        {
            uint8_t digits[32];
            decode(shape, point, digits);
            for (int i = 0; i < shape.n(); ++i) {
                digits[i] = uint8_t((digits[i] + 1) % shape.radix(i));
            }
            return encode(shape, digits);
        }

    } // namespace

    // Shifting and adding 1 to all digits commute, so taking all translates of each shift reaches
    // the whole orbit. Symmetric points come up repeatedly and are reduced to one: for three
    // ternary digits, 000 yields nine entries but the orbit 000, 111, 222.
    Code orbitOf(const OrbitGroup& group, uint32_t point)
    {
        const Shape& shape = group.shape;
        Code orbit;
        uint32_t x = point;
        for (int s = 0; s < shape.n(); ++s) {
            uint32_t y = x;
            for (int a = 0; a < (group.translate ? shape.radix(0) : 1); ++a) {
                orbit.push_back(y);
                y = translated(shape, y);
            }
            x = shifted(shape, x);
        }
        std::sort(orbit.begin(), orbit.end());
        orbit.erase(std::unique(orbit.begin(), orbit.end()), orbit.end());
        return orbit;
    }

    Orbits orbits(const OrbitGroup& group)
    {
        const uint32_t size = group.shape.size();
        Orbits out;
        out.orbitOfPoint.assign(size, UINT32_MAX);
        // Points are visited in ascending order, so the representative of an orbit is its smallest
        // point, and representatives come out ascending.
        for (uint32_t x = 0; x < size; ++x) {
            if (out.orbitOfPoint[x] != UINT32_MAX) {
                continue;
            }
            const Code orbit = orbitOf(group, x);
            for (const uint32_t y : orbit) {
                out.orbitOfPoint[y] = uint32_t(out.representatives.size());
            }
            out.representatives.push_back(x);
            out.sizes.push_back(uint32_t(orbit.size()));
        }
        return out;
    }

    // The budget counts codewords here, since a set costs as many words as its orbit holds. The
    // result lists one representative per chosen orbit; orbitOf gives the words themselves.
    std::optional<std::vector<uint32_t>>
    searchOrbits(const OrbitGroup& group, int r, const CoverSearch& search, uint32_t* closest)
    {
        const Orbits o = orbits(group);
        CoverProblem problem;
        problem.elements = uint32_t(o.representatives.size());
        problem.costs = o.sizes;
        // The orbit of w reaches every orbit met by the ball of w: the group moves balls onto balls.
        for (const uint32_t rep : o.representatives) {
            std::vector<uint32_t> reached;
            forEachInBall(group.shape, rep, r, [&](uint32_t y) {
                reached.push_back(o.orbitOfPoint[y]);
            });
            // A ball often meets one orbit in several points, and coverTabu needs each element
            // once per set.
            std::sort(reached.begin(), reached.end());
            reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
            problem.sets.push_back(std::move(reached));
        }
        const std::optional<std::vector<uint32_t>> chosen = coverTabu(problem, search, closest);
        if (!chosen) {
            return std::nullopt;
        }
        std::vector<uint32_t> reps;
        for (const uint32_t s : *chosen) {
            reps.push_back(o.representatives[s]);
        }
        return reps;
    }

    std::string wordText(const Shape& shape, uint32_t point)
    {
        uint8_t digits[32];
        decode(shape, point, digits);
        std::string text;
        for (int i = 0; i < shape.n(); ++i) {
            text += char('0' + digits[i]);
        }
        return text;
    }

} // namespace matrixgen
