// The searches of the generator on shapes whose best codes are known.

#include <algorithm>

#include "Colouring.h"
#include "Cover.h"
#include "Matrix.h"

#include <gtest/gtest.h>

using namespace matrixgen;

namespace {

    Code expandOrbits(const OrbitGroup& group, const std::vector<uint32_t>& representatives)
    {
        Code code;
        for (const uint32_t rep : representatives) {
            const Code orbit = orbitOf(group, rep);
            code.insert(code.end(), orbit.begin(), orbit.end());
        }
        std::sort(code.begin(), code.end());
        return code;
    }

    // Every point of the shape within radius 1.
    CoverProblem balls(const Shape& shape, int r)
    {
        CoverProblem problem;
        problem.elements = shape.size();
        for (uint32_t x = 0; x < shape.size(); ++x) {
            std::vector<uint32_t> ball;
            forEachInBall(shape, x, r, [&](uint32_t y) {
                ball.push_back(y);
            });
            problem.sets.push_back(std::move(ball));
            problem.costs.push_back(1);
        }
        return problem;
    }

} // namespace

TEST(MatrixgenOrbits, OrbitsPartitionTheSpace)
{
    struct Case
    {
        OrbitGroup group;
        size_t orbits;
    };
    // Binary 7 under shift and complementation: {0000000, 1111111} and nine orbits of 14; ternary 4
    // under shift and translation: 8 orbits (Burnside: (81 + 3 + 9 + 3) / 12); binary 6 under the
    // shift alone: the 14 binary necklaces.
    for (const Case& c : {Case{{{0, 7}, true}, 10}, Case{{{4, 0}, true}, 8}, Case{{{0, 6}, false}, 14}}) {
        const Orbits o = orbits(c.group);
        uint64_t total = 0;
        for (size_t i = 0; i < o.representatives.size(); ++i) {
            const Code orbit = orbitOf(c.group, o.representatives[i]);
            EXPECT_EQ(orbit.size(), o.sizes[i]);
            EXPECT_EQ(orbit.front(), o.representatives[i]);
            for (const uint32_t p : orbit) {
                EXPECT_EQ(o.orbitOfPoint[p], i);
            }
            total += orbit.size();
        }
        EXPECT_EQ(total, c.group.shape.size());
        EXPECT_EQ(o.representatives.size(), c.orbits) << c.group.shape.t << " " << c.group.shape.b;
    }
}

TEST(MatrixgenOrbits, FindsTheCyclicHammingCodeAndTheRecordOnThirteen)
{
    struct Case
    {
        Shape shape;
        int r;
        uint64_t budget;
    };
    // The perfect Hamming code of length 7 is cyclic and holds 1111111; 704 is the best known size on
    // thirteen binary matches, and the group of the recorded code reaches it.
    for (const Case& c : {Case{{0, 7}, 1, 16}, Case{{0, 13}, 1, 704}}) {
        const OrbitGroup group{c.shape, true};
        const std::optional<std::vector<uint32_t>> reps = searchOrbits(group, c.r, {c.budget, 1, 500000});
        ASSERT_TRUE(reps) << c.shape.b;
        const Code code = expandOrbits(group, *reps);
        EXPECT_LE(code.size(), c.budget);
        EXPECT_TRUE(covers(c.shape, code, c.r));
    }
    // Below the sphere-covering bound there is nothing to find, and the search must not claim it.
    uint32_t closest = 0;
    EXPECT_FALSE(searchOrbits({{0, 7}, true}, 1, {15, 1, 20000}, &closest));
    EXPECT_GT(closest, 0u);
}

TEST(MatrixgenCover, FindsPerfectCodesOnTheWholeSpace)
{
    struct Case
    {
        Shape shape;
        int r;
        uint64_t budget;
    };
    // The ternary Hamming code on four matches, the binary one on seven, and the binary repetition code
    // of length 5 with radius 2: all perfect.
    for (const Case& c : {Case{{4, 0}, 1, 9}, Case{{0, 7}, 1, 16}, Case{{0, 5}, 2, 2}}) {
        const CoverProblem problem = balls(c.shape, c.r);
        const std::optional<std::vector<uint32_t>> chosen = coverTabu(problem, {c.budget, 3, 200000});
        ASSERT_TRUE(chosen) << c.shape.t << " " << c.shape.b;
        EXPECT_EQ(chosen->size(), c.budget);
        EXPECT_TRUE(covers(c.shape, *chosen, c.r));
    }
}

TEST(MatrixgenMatrixTabu, FindsTheHammingCodeAsOneSyndrome)
{
    MatrixSearch search;
    search.shape = {4, 0};
    search.r = 1;
    search.m = 2;
    search.count = 1;
    search.moves = 20000;
    const std::optional<MatrixCode> found = tabuMatrix(search, 20);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->words(), 9u);
    EXPECT_TRUE(covers(search.shape, expand(*found), 1));
}

TEST(MatrixgenColouring, ExtensionsCoverAndCountTheirWords)
{
    // The ternary Hamming code on four matches (radius 1), and the whole space of two ternary and one
    // binary match (radius 0).
    Code hamming;
    for (uint32_t x = 0; x < 81; ++x) {
        uint8_t d[4];
        decode({4, 0}, x, d);
        if ((d[0] + d[1] + d[2]) % 3 == 0 && (d[0] + 2 * d[1] + d[3]) % 3 == 0) {
            hamming.push_back(x);
        }
    }
    ASSERT_TRUE(covers({4, 0}, hamming, 1));
    ASSERT_EQ(hamming.size(), 9u);
    Code all;
    for (uint32_t x = 0; x < Shape{2, 1}.size(); ++x) {
        all.push_back(x);
    }
    struct Case
    {
        Shape shape;
        int r;
        int levels;
        const Code* base;
    };
    for (const Case& c : {Case{{7, 0}, 2, 1, &hamming}, Case{{10, 0}, 3, 2, &hamming}, Case{{8, 1}, 2, 2, &all}}) {
        ColouringSearch search;
        search.shape = c.shape;
        search.r = c.r;
        search.levels = c.levels;
        search.moves = 200000;
        const std::optional<Colouring> found = searchColouring(search, *c.base);
        ASSERT_TRUE(found) << c.shape.t;
        EXPECT_TRUE(covers(c.shape, found->code, c.r)) << c.shape.t;
        Code plain = extendColoured(c.shape, c.levels, *c.base, found->colours);
        EXPECT_EQ(plain.size(), c.base->size() * (c.levels == 1 ? 3 : 9));
        plain.insert(plain.end(), found->patches.begin(), found->patches.end());
        std::sort(plain.begin(), plain.end());
        plain.erase(std::unique(plain.begin(), plain.end()), plain.end());
        EXPECT_EQ(plain, found->code);
    }
    // A base that does not have the radius is refused.
    ColouringSearch search;
    search.shape = {10, 0};
    search.r = 2;
    EXPECT_FALSE(searchColouring(search, hamming));
}
