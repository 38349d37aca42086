/*
 * Builds a table of covering codes for each shape of ternary and binary matches and each radius,
 * level by level up to the requested size. For one table, build compares the sizes that several
 * constructions give, keeps the smallest in bestWords together with its kind, and puts the winning
 * code and its description into the table at the end. The constructions draw on tables made
 * before, on recorded codes and on seeded searches, so the order of levels and shapes in run and
 * buildRadius matters. buildRadius stores a code only after it passes the coverage check, and
 * throws otherwise.
 */
#include "Build.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>

#include "Blockwise.h"
#include "Golay.h"
#include "Matrix.h"
#include "Records.h"

namespace matrixgen {

    namespace {

        // The largest group the matrix searches use.
        constexpr uint32_t MaxGroup = 6561;

        std::string describe(const Shape& s, int r)
        {
            char text[48];
            std::snprintf(text, sizeof text, "(t%d b%d r%d)", s.t, s.b, r);
            return text;
        }

        // The code of radius 0, and the fallback when no construction gives fewer words.
        Code allPoints(const Shape& s)
        {
            Code code(s.size());
            for (uint32_t p = 0; p < s.size(); ++p) {
                code[p] = p;
            }
            return code;
        }

        // The direct sum: the ternary matches of a, then those of b, then the binary ones of a and b.
        Code directSum(const Shape& sa, const Code& a, const Shape& sb, const Code& b)
        {
            // Distances in the two halves add up, so codes of radius ra and rb give one of radius
            // ra + rb.
            const Shape s{sa.t + sb.t, sa.b + sb.b};
            Code out;
            out.reserve(a.size() * b.size());
            uint8_t da[32];
            uint8_t db[32];
            uint8_t d[32];
            for (const uint32_t x : a) {
                decode(sa, x, da);
                for (const uint32_t y : b) {
                    decode(sb, y, db);
                    // A word holds all its ternary digits before its binary ones, so the two words
                    // are interleaved in four runs rather than joined end to end.
                    int i = 0;
                    for (int j = 0; j < sa.t; ++j) {
                        d[i++] = da[j];
                    }
                    for (int j = 0; j < sb.t; ++j) {
                        d[i++] = db[j];
                    }
                    for (int j = 0; j < sa.b; ++j) {
                        d[i++] = da[sa.t + j];
                    }
                    for (int j = 0; j < sb.b; ++j) {
                        d[i++] = db[sb.t + j];
                    }
                    out.push_back(encode(s, d));
                }
            }
            std::sort(out.begin(), out.end());
            return out;
        }

        // A code of (t + 1, b - 1) read on (t, b): the last ternary match becomes the first binary one,
        // its digit 2 read as `to`. Distances do not grow, so the radius is kept.
        Code project(const Shape& from, const Code& code, uint8_t to)
        {
            // Index s.t is the last ternary match of the old shape and the first binary one of the
            // new, so the digits stay where they are.
            const Shape s{from.t - 1, from.b + 1};
            Code out;
            out.reserve(code.size());
            uint8_t d[32];
            for (const uint32_t x : code) {
                decode(from, x, d);
                if (d[s.t] == 2) {
                    d[s.t] = to;
                }
                out.push_back(encode(s, d));
            }
            std::sort(out.begin(), out.end());
            // Words that differed only by a 2 against the value it is read as are now equal, and
            // this is how a projection gets smaller than its source. unique drops only neighbours,
            // so the sort has to come first.
            out.erase(std::unique(out.begin(), out.end()), out.end());
            return out;
        }

        // Words of a code per digit of one coordinate.
        std::vector<std::vector<uint32_t>> classes(const Shape& s, const Code& code, int coordinate)
        {
            // One class for each digit, left empty when no word has that digit.
            std::vector<std::vector<uint32_t>> out(size_t(s.radix(coordinate)));
            uint8_t d[32];
            for (const uint32_t x : code) {
                decode(s, x, d);
                out[d[coordinate]].push_back(x);
            }
            return out;
        }

        // The amalgamated direct sum over one shared match: the words (x, v, y) with (x, v) in a
        // (v at coordinate pa) and (y, perm[v]) in b (at pb). Its radius is at most the sum of the two
        // when the codes are normal; it is checked like every table.
        Code amalgamate(const Shape& sa,
                        const Code& a,
                        int pa,
                        const Shape& sb,
                        const Code& b,
                        int pb,
                        const std::array<uint8_t, 3>& perm)
        {
            // The kind of the shared match is read from pa alone; pb has to be a coordinate of the
            // same kind in sb.
            const bool ternary = pa < sa.t;
            const Shape s{sa.t + sb.t - (ternary ? 1 : 0), sa.b + sb.b - (ternary ? 0 : 1)};
            const auto ca = classes(sa, a, pa);
            const auto cb = classes(sb, b, pb);
            Code out;
            uint8_t da[32];
            uint8_t db[32];
            uint8_t d[32];
            // The result has the sum over v of the size of ca[v] times the size of cb[perm[v]],
            // the figure build works out beforehand from the class sizes.
            for (size_t v = 0; v < ca.size(); ++v) {
                for (const uint32_t x : ca[v]) {
                    decode(sa, x, da);
                    for (const uint32_t y : cb[perm[v]]) {
                        decode(sb, y, db);
                        int i = 0;
                        // Copies a range of digits without the shared match. A range that does not
                        // contain skip is copied whole.
                        const auto part = [&](const uint8_t* digits, int skip, int begin, int end) {
                            for (int j = begin; j < end; ++j) {
                                if (j != skip) {
                                    d[i++] = digits[j];
                                }
                            }
                        };
                        part(da, pa, 0, sa.t);
                        if (ternary) {
                            // The shared match is written once, with a's digit. The words of b had
                            // perm[v] there; renaming digits one to one changes no distance.
                            d[i++] = uint8_t(v);
                        }
                        part(db, pb, 0, sb.t);
                        part(da, pa, sa.t, sa.n());
                        if (!ternary) {
                            d[i++] = uint8_t(v);
                        }
                        part(db, pb, sb.t, sb.n());
                        out.push_back(encode(s, d));
                    }
                }
            }
            std::sort(out.begin(), out.end());
            return out;
        }

        // Folds one value into a seed. The order of the values counts, and unsigned overflow
        // simply wraps.
        uint64_t mix(uint64_t h, uint64_t v)
        {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            return h;
        }

    } // namespace

    // Sizes m_tables once, for the largest slot. The workers of run assign to its elements at the
    // same time, so it must not be resized while they work.
    Builder::Builder(const Options& options)
        : m_options(options)
        , m_tables(slot(Shape{MaxLevel, MaxLevel}, MaxRadius) + 1)
    {
    }

    // Reads t, b and r as the digits of one number, so no two combinations within the limits share
    // a slot.
    size_t Builder::slot(const Shape& shape, int r)
    {
        return (size_t(shape.t) * (MaxLevel + 1) + size_t(shape.b)) * (MaxRadius + 1) + size_t(r);
    }

    // Gives whatever the slot holds, built or not. During a run, callers may ask only for lower
    // levels, or for shapes of the same radius already built in this level.
    const Table& Builder::table(const Shape& shape, int r) const
    {
        return m_tables[slot(shape, r)];
    }

    std::vector<const Table*> Builder::tables(int r) const
    {
        std::vector<const Table*> out;
        for (int level = 1; level <= m_options.maxLevel; ++level) {
            for (int t = level; t >= 0; --t) {
                // The pointers lead into m_tables, so they are good only as long as the Builder.
                // Within a level the shape with the most ternary matches comes first.
                out.push_back(&table(Shape{t, level - t}, r));
            }
        }
        return out;
    }

    // Has to split the cases as codeOf does, since build counts with one and makes the code with
    // the other.
    uint64_t Builder::words(const Shape& shape, int r) const
    {
        if (r == 0) {
            return shape.size();
        }
        // No two points differ in more than n matches, so any single word covers the space once r
        // reaches n.
        if (shape.n() <= r) {
            return 1;
        }
        return table(shape, r).code.size();
    }

    Code Builder::codeOf(const Shape& shape, int r) const
    {
        if (r == 0) {
            return allPoints(shape);
        }
        if (shape.n() <= r) {
            return Code{0};
        }
        return table(shape, r).code;
    }

    void Builder::run()
    {
        for (int level = 1; level <= m_options.maxLevel; ++level) {
            // The radii of one level are independent: each depends on lower levels only, and on the
            // shapes of its own radius built before it in the level.
            std::vector<std::thread> workers;
            std::vector<int> radii;
            for (int r = 1; r <= MaxRadius; ++r) {
                radii.push_back(r);
            }
            // At least one thread, and no more than there are radii to share out.
            const int threads = std::max(1, std::min(m_options.threads, MaxRadius));
            for (int w = 0; w < threads; ++w) {
                // w is captured by value because the loop changes it while the worker runs.
                workers.emplace_back([this, level, w, threads] {
                    // With two threads the first takes radii 1, 3 and so on and the second 2, 4
                    // and so on, up to MaxRadius. No radius goes to two workers, so no two of them
                    // write the same slot.
                    for (int r = 1 + w; r <= MaxRadius; r += threads) {
                        buildRadius(level, r);
                    }
                });
            }
            // The whole level must be finished before the next one starts, because direct sums,
            // amalgams and extensions read lower levels at other radii than their own.
            for (std::thread& worker : workers) {
                worker.join();
            }
        }
    }

    void Builder::buildRadius(int level, int r)
    {
        // Counts down, because the projection reads the table with one more ternary and one fewer
        // binary match from this same level.
        for (int t = level; t >= 0; --t) {
            const Shape shape{t, level - t};
            const auto start = std::chrono::steady_clock::now();
            Table made = build(shape, r);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Checked before it is stored, so later shapes build only on codes that passed.
            if (!covers(shape, made.code, r)) {
                throw std::logic_error("not a covering: " + describe(shape, r) + " " + made.method);
            }
            // Has to come before the move into m_tables, since it still reads the code and the
            // method.
            if (m_options.verbose) {
                std::fprintf(stderr,
                             "%s %.1fs %zu words (bound %llu) %s\n",
                             describe(shape, r).c_str(),
                             seconds,
                             made.code.size(),
                             static_cast<unsigned long long>(sphereBound(shape, r)),
                             made.method.c_str());
            }
            m_tables[slot(shape, r)] = std::move(made);
        }
    }

    Table Builder::build(const Shape& shape, int r) const
    {
        Table best{shape, r, {}, {}};
        // Comes before the search for an earlier table, so such small shapes need no entry there.
        if (shape.n() <= r) {
            best.code = Code{0};
            best.method = "one word";
            return best;
        }
        // The size to beat. Candidates must be strictly smaller, so on a tie the construction
        // tried first stays.
        uint64_t bestWords = shape.size();
        // How to make the best found so far, made at the end.
        enum class Kind
        {
            All,
            Earlier,
            Sum,
            Projection,
            Golay,
            Record,
            Recorded,
            Amalgam,
            Blockwise,
            Matrix
        } kind = Kind::All;
        // What the chosen kind needs to make or describe its code. Several kinds share some of
        // these variables, such as ra, rb, projected and matrix, so they may be set only together
        // with kind.
        Shape sumA{};
        Shape sumB{};
        int ra = 0;
        int rb = 0;
        uint8_t projectTo = 1;
        // The projected or amalgamated code, made while comparing.
        Code projected;
        Shape amalgam{};
        Shape amalgamB{};
        std::optional<MatrixCode> matrix;
        Tails tails = Tails::Triples;
        bool fromRecord = false;
        // With earlier tables given, the earlier code is the one to beat. The direct sums,
        // projections, recorded codes and amalgams still run, but the blockwise and matrix
        // searches are left out.
        const bool update = !m_options.earlier.empty();
        if (update) {
            const auto found = m_options.earlier.find({shape.key(), r});
            if (found == m_options.earlier.end()) {
                throw std::logic_error("no earlier table: " + describe(shape, r));
            }
            bestWords = found->second.first.size();
            kind = Kind::Earlier;
        }

        // Tries each way to cut the shape in two, with each share of the radius. If the table (t4
        // b0 r1) has 9 words, two of them give 9 * 9 = 81 for (t8 b0 r2).
        for (int t1 = 0; t1 <= shape.t; ++t1) {
            for (int b1 = 0; b1 <= shape.b; ++b1) {
                const Shape a{t1, b1};
                const Shape b{shape.t - t1, shape.b - b1};
                // With one half empty the other would be the whole shape, whose table is the one
                // being built.
                if (a.n() == 0 || b.n() == 0) {
                    continue;
                }
                for (int r1 = 0; r1 <= r; ++r1) {
                    const uint64_t w = words(a, r1) * words(b, r - r1);
                    if (w < bestWords) {
                        bestWords = w;
                        kind = Kind::Sum;
                        sumA = a;
                        sumB = b;
                        ra = r1;
                        rb = r - r1;
                    }
                }
            }
        }
        if (shape.b > 0) {
            // Of this same level, and built just before by buildRadius.
            const Shape from{shape.t + 1, shape.b - 1};
            const Code& source = table(from, r).code;
            for (const uint8_t to : {uint8_t(1), uint8_t(0)}) {
                // The code has to be made to be counted, since only then does it show how many
                // words fall together. 1 is tried first, so reading 2 as 0 wins only if it gives
                // fewer words.
                Code code = project(from, source, to);
                if (code.size() < bestWords) {
                    bestWords = code.size();
                    kind = Kind::Projection;
                    projectTo = to;
                    projected = std::move(code);
                }
            }
        }
        if (const std::optional<MatrixCode> golay = golayCode(shape, r); golay && golay->words() < bestWords) {
            bestWords = golay->words();
            kind = Kind::Golay;
            matrix = golay;
        }

        // These are held as matrix codes and expanded only if they win, unlike the recorded codes
        // below, which are lists of words.
        for (const Record& candidate : records()) {
            if (candidate.code.shape == shape && candidate.r == r && candidate.code.words() < bestWords) {
                bestWords = candidate.code.words();
                kind = Kind::Record;
                matrix = candidate.code;
            }
        }

        std::string recordedMethod;
        for (const RecordedCode& candidate : recordedCodes()) {
            if (candidate.shape == shape && candidate.r == r && candidate.code.size() < bestWords) {
                bestWords = candidate.code.size();
                kind = Kind::Recorded;
                projected = candidate.code;
                recordedMethod = candidate.method;
            }
        }

        // Amalgamated direct sums of two smaller tables over one shared match, smallest first; those
        // whose codes are not normal enough fail the check and the next one is tried.
        struct Amalgam
        {
            // Enough to make the code later. The radius of the second table is not kept, as it is
            // r - ra.
            uint64_t words;
            Shape sa;
            int ra;
            int pa;
            Shape sb;
            int pb;
            std::array<uint8_t, 3> perm;
        };
        std::vector<Amalgam> amalgams;
        // The first round shares a ternary match, the second a binary one. Both tables need a
        // radius of at least 1, so r must be 2 or more.
        for (int shared = 0; shared < 2 && r >= 2; ++shared) {
            const bool ternary = shared == 0;
            for (int t1 = 0; t1 <= shape.t + 1; ++t1) {
                for (int b1 = 0; b1 <= shape.b + 1; ++b1) {
                    const Shape sa{t1, b1};
                    // The shared match counts in both shapes, so together they have one match more
                    // than the result. With at least 2 matches each, both are below this level and
                    // already built.
                    const Shape sb{shape.t + (ternary ? 1 : 0) - t1, shape.b + (ternary ? 0 : 1) - b1};
                    if (sb.t < 0 || sb.b < 0 || sa.n() < 2 || sb.n() < 2 ||
                        (ternary ? t1 == 0 || sb.t == 0 : b1 == 0 || sb.b == 0)) {
                        continue;
                    }
                    // ra and rb hide the outer variables of the same name here; those are set only
                    // once an amalgam is chosen.
                    for (int ra = 1; ra < r; ++ra) {
                        const int rb = r - ra;
                        if (sa.n() <= ra || sb.n() <= rb) {
                            continue;
                        }
                        const Code& a = table(sa, ra).code;
                        const Code& b = table(sb, rb).code;
                        const int firstA = ternary ? 0 : sa.t;
                        const int endA = ternary ? sa.t : sa.n();
                        const int firstB = ternary ? 0 : sb.t;
                        const int endB = ternary ? sb.t : sb.n();
                        for (int pa = firstA; pa < endA; ++pa) {
                            std::vector<uint64_t> na;
                            for (const auto& c : classes(sa, a, pa)) {
                                na.push_back(c.size());
                            }
                            for (int pb = firstB; pb < endB; ++pb) {
                                std::vector<uint64_t> nb;
                                for (const auto& c : classes(sb, b, pb)) {
                                    nb.push_back(c.size());
                                }
                                // Tries each pairing of b's digits with a's: six for a ternary
                                // match, two for a binary one, where the third entry stays put and
                                // is not read. Class sizes 2, 1, 1 and 1, 1, 2 give 2 + 1 + 2 = 5
                                // words with 0, 1, 2, but 4 + 1 + 1 = 6 with 2, 0, 1.
                                std::array<uint8_t, 3> perm = {0, 1, 2};
                                do {
                                    uint64_t w = 0;
                                    for (size_t v = 0; v < na.size(); ++v) {
                                        w += na[v] * nb[perm[v]];
                                    }
                                    // A sum of 0 comes from empty classes, as with sizes 1, 0, 0
                                    // against 0, 1, 1; such a code has no words and covers
                                    // nothing.
                                    if (w < bestWords && w > 0) {
                                        amalgams.push_back({w, sa, ra, pa, sb, pb, perm});
                                    }
                                } while (std::next_permutation(perm.begin(), perm.begin() + long(na.size())));
                            }
                        }
                    }
                }
            }
        }
        // Stable, so amalgams of equal size keep the order they were found in and the choice is
        // repeatable.
        std::stable_sort(amalgams.begin(), amalgams.end(), [](const Amalgam& x, const Amalgam& y) {
            return x.words < y.words;
        });
        // Limits how many amalgams are made and checked for one table, as each check goes over a
        // whole code.
        constexpr size_t AmalgamChecks = 24;
        for (size_t i = 0; i < amalgams.size() && i < AmalgamChecks; ++i) {
            const Amalgam& am = amalgams[i];
            if (am.words >= bestWords) {
                break;
            }
            Code code =
                amalgamate(am.sa, table(am.sa, am.ra).code, am.pa, am.sb, table(am.sb, r - am.ra).code, am.pb, am.perm);
            if (covers(shape, code, r)) {
                bestWords = code.size();
                kind = Kind::Amalgam;
                amalgam = am.sa;
                amalgamB = am.sb;
                ra = am.ra;
                rb = r - am.ra;
                projected = std::move(code);
                // The list is sorted by size, so none of the later ones could be smaller.
                break;
            }
        }

        // Blockwise extensions of the table of two or three fewer ternary matches and a radius one
        // less, and of the recorded codes of that shape.
        for (const Tails t : {Tails::Triples, Tails::Pairs}) {
            const Shape from{shape.t - tailLength(t), shape.b};
            // The source has radius r - 1, and tables exist only from radius 1 on, hence r must be
            // at least 2. A shape with too few ternary matches has no source at all.
            if (update || r < 2 || from.t < 0 || from.n() <= r - 1) {
                continue;
            }
            std::vector<std::pair<Code, bool>> sources;
            // The flag marks a recorded source. It decides whether a known seed may be used and
            // how the method is described.
            sources.emplace_back(table(from, r - 1).code, false);
            for (const Record& candidate : records()) {
                if (candidate.code.shape == from && candidate.r == r - 1) {
                    sources.emplace_back(expand(candidate.code), true);
                }
            }
            for (const auto& [source, recorded] : sources) {
                // The pairs give about five words for three.
                const uint64_t least = t == Tails::Triples ? 3 * source.size() : 5 * source.size() / 3;
                // Saves a search that is not expected to pay off: 27 source words give 81 words
                // with the triples and about 45 with the pairs. The figure for the pairs is an
                // estimate, so the real count is compared again after the split.
                if (least >= bestWords) {
                    continue;
                }
                // Derived from the table's own numbers, so a seed does not depend on the thread or
                // on the tables built before.
                uint64_t seed = 0xB10C;
                for (const uint64_t v : {uint64_t(shape.t), uint64_t(shape.b), uint64_t(r), uint64_t(t)}) {
                    seed = mix(seed, v);
                }
                for (const SplitSeed& known : splitSeeds()) {
                    // The known seeds go with the split of the table's own code; a recorded source
                    // keeps the computed seed.
                    if (!recorded && known.shape == shape && known.r == r && known.tails == t) {
                        seed = known.seed;
                    }
                }
                // findSplit wants the radius before the extension, hence r - 1.
                const std::optional<std::vector<uint8_t>> parts = findSplit(SplitSearch{from, r - 1, t, seed}, source);
                if (!parts || extendedWords(t, *parts) >= bestWords) {
                    continue;
                }
                Code code = extend(from, source, *parts, t);
                if (covers(shape, code, r)) {
                    // Lowers the bar for the sources and tails still to come, so a later extension
                    // replaces this one only with fewer words.
                    bestWords = code.size();
                    kind = Kind::Blockwise;
                    tails = t;
                    fromRecord = recorded;
                    projected = std::move(code);
                }
            }
        }

        // Matrix searches on the groups that could beat the best, smallest groups first.
        std::vector<std::pair<uint32_t, std::pair<int, int>>> groups;
        for (int m = 0; m <= shape.t; ++m) {
            for (int k = 0; k <= shape.b; ++k) {
                const uint64_t size = power(3, m) * power(2, k);
                if (size >= 2 && size <= MaxGroup) {
                    // The size comes first in the pair, so the plain sort below orders by size and
                    // then by m and k.
                    groups.push_back({uint32_t(size), {m, k}});
                }
            }
        }
        std::sort(groups.begin(), groups.end());
        for (const auto& [size, mk] : groups) {
            if (update) {
                break;
            }
            const auto [m, k] = mk;
            // The number of words each syndrome stands for: count syndromes make a code of count *
            // factor words.
            const uint64_t factor = power(3, shape.t - m) * power(2, shape.b - k);
            const uint64_t ball = std::min<uint64_t>(ballSize(shape, r), size);
            // A syndrome reaches at most ball elements of the group, so at least size / ball of
            // them are needed, rounded up. For (t4 b0 r1) with m = 2 both size and ball are 9, so
            // low is 1, and a factor of 9 makes 9 words the least this group can give.
            const uint64_t low = (size + ball - 1) / ball;
            if (low * factor >= bestWords) {
                continue;
            }
            // Starts at the largest count that still improves: with 100 words to beat and a factor
            // of 9 it is 11, for 99 words. After a success it goes down by one. low is at least 1,
            // so the unsigned count does not wrap.
            for (uint64_t count = (bestWords - 1) / factor; count >= low; --count) {
                std::optional<MatrixCode> found;
                // The attempt number goes into the seed, so the second attempt does not repeat the
                // first.
                for (int attempt = 0; attempt < 2 && !found; ++attempt) {
                    uint64_t seed = 0x5EED;
                    for (const uint64_t v : {uint64_t(shape.t),
                                             uint64_t(shape.b),
                                             uint64_t(r),
                                             uint64_t(m),
                                             uint64_t(k),
                                             count,
                                             uint64_t(attempt)}) {
                        seed = mix(seed, v);
                    }
                    MatrixSearch search;
                    search.shape = shape;
                    search.r = r;
                    search.m = m;
                    search.k = k;
                    search.count = int(count);
                    search.seed = seed;
                    // A fixed amount of work per attempt: a weighted step costs about ball^2, an
                    // annealing step about ball. The annealing is for the small groups, where the
                    // columns matter more than the syndromes.
                    search.moves = std::clamp<uint64_t>(100000000 / (ball * ball + count), 1000, 200000);
                    // A single syndrome leaves only the columns to vary, so another search takes
                    // over with its own number of moves. The continue leads to the second attempt,
                    // or out of the loop when a code was found.
                    if (count == 1) {
                        search.moves = std::clamp<uint64_t>(100000000 / (ball * 4), 1000, 100000);
                        found = searchColumns(search);
                        continue;
                    }
                    found = searchMatrix(search);
                    // Tried only after the weighted search has failed, and with its own number of
                    // moves, because its steps cost less.
                    if (!found && size <= 243) {
                        search.moves = std::clamp<uint64_t>(30000000 / ball, 10000, 500000);
                        found = annealMatrix(search);
                    }
                }
                // Fewer syndromes would be harder still to make cover the group, so this group is
                // given up and the next one tried.
                if (!found) {
                    break;
                }
                bestWords = count * factor;
                kind = Kind::Matrix;
                matrix = found;
                // The counting bound is reached, so this group has nothing smaller to offer.
                if (count == low) {
                    break;
                }
            }
        }

        char text[160];
        switch (kind) {
        case Kind::Earlier: {
            // The entry is there: kind is Earlier only if the look-up at the start of build found
            // it.
            const auto& [code, method] = m_options.earlier.at({shape.key(), r});
            best.code = code;
            best.method = method;
            break;
        }
        case Kind::All:
            best.code = allPoints(shape);
            best.method = "all points";
            break;
        case Kind::Sum:
            // codeOf treats radius 0 and very small shapes as words does, so the code has the size
            // that was compared.
            best.code = directSum(sumA, codeOf(sumA, ra), sumB, codeOf(sumB, rb));
            std::snprintf(
                text, sizeof text, "direct sum %s + %s", describe(sumA, ra).c_str(), describe(sumB, rb).c_str());
            best.method = text;
            break;
        case Kind::Projection:
            // The code was already made for the comparison, and nothing below reads projected
            // again, so it can be moved out.
            best.code = std::move(projected);
            std::snprintf(text,
                          sizeof text,
                          "%s with a ternary match read as binary (2 -> %d)",
                          describe(Shape{shape.t + 1, shape.b - 1}, r).c_str(),
                          int(projectTo));
            best.method = text;
            break;
        case Kind::Amalgam:
            best.code = std::move(projected);
            std::snprintf(text,
                          sizeof text,
                          "amalgamated direct sum %s + %s",
                          describe(amalgam, ra).c_str(),
                          describe(amalgamB, rb).c_str());
            best.method = text;
            break;
        case Kind::Blockwise:
            best.code = std::move(projected);
            std::snprintf(text,
                          sizeof text,
                          "%s%s split in three, extended by %s ternary matches",
                          fromRecord ? "recorded code " : "",
                          describe(Shape{shape.t - tailLength(tails), shape.b}, r - 1).c_str(),
                          tails == Tails::Triples ? "three" : "two");
            best.method = text;
            break;
        case Kind::Recorded:
            best.code = std::move(projected);
            best.method = recordedMethod;
            break;
        case Kind::Record:
            // matrix has a value here, as it is set wherever kind becomes Record, Golay or Matrix.
            best.code = expand(*matrix);
            std::snprintf(text,
                          sizeof text,
                          "recorded search: %zu syndromes in Z3^%d x Z2^%d",
                          matrix->syndromes.size(),
                          matrix->m,
                          matrix->k);
            best.method = text;
            break;
        case Kind::Golay:
        case Kind::Matrix:
            best.code = expand(*matrix);
            std::snprintf(text,
                          sizeof text,
                          "%s: %zu syndromes in Z3^%d x Z2^%d",
                          kind == Kind::Golay ? "Golay" : "matrix search",
                          matrix->syndromes.size(),
                          matrix->m,
                          matrix->k);
            best.method = text;
            break;
        }
        return best;
    }

    // Looks up the figure for a shape and radius and returns 0 when none is held, so a caller must
    // not read 0 as a bound. The rows go up to 14 matches and radius 3; larger shapes must not be
    // asked for, and MaxRadius must not exceed 3.
    uint64_t knownBound(const Shape& shape, int r)
    {
        // Ternary: K3(t, r) for t = 0..14.
        static const uint64_t ternary[4][15] = {
            {},
            {1, 1, 3, 5, 9, 27, 73, 186, 486, 1269, 3645, 9477, 27702, 59049, 177147},
            {1, 1, 1, 3, 3, 8, 17, 34, 81, 219, 555, 729, 2187, 6561, 19683},
            {1, 1, 1, 1, 3, 3, 6, 12, 27, 54, 105, 243, 657, 1215, 2187},
        };
        // Binary: K2(b, r) for b = 0..14.
        static const uint64_t binary[4][15] = {
            {},
            {1, 1, 2, 2, 4, 7, 12, 16, 32, 62, 120, 192, 380, 704, 1408},
            {1, 1, 1, 2, 2, 2, 4, 7, 12, 16, 30, 44, 78, 128, 248},
            {1, 1, 1, 1, 2, 2, 2, 2, 4, 7, 12, 16, 28, 42, 64},
        };
        // Keeps row 0, which is only filler, from being read, and stops radii past the last row.
        if (r < 1 || r > MaxRadius) {
            return 0;
        }
        // The empty shape ends here too and gives 1.
        if (shape.b == 0) {
            return ternary[r][shape.t];
        }
        if (shape.t == 0) {
            return binary[r][shape.b];
        }
        if (r == 1 && shape == Shape{3, 3}) {
            return 24;
        }
        if (r == 1 && shape == Shape{2, 4}) {
            return 20;
        }
        return 0;
    }

} // namespace matrixgen
