#pragma once

// The matrix method. A shape's points are mapped onto a small abelian group G = Z3^m x Z2^k: a
// ternary coordinate with digit v adds v times its column (an element of Z3^m), a binary one adds
// its column (an element of Z2^k) when its digit is 1. The code {x : syndrome(x) in S} has
// covering radius r when every element of G is within r column moves of S, and it has
// |S| x 3^(t-m) x 2^(b-k) words. S = {0} gives the linear codes (Hamming, Golay); S found by
// annealing on G gives most of the record codes; m = t, k = b is a search on the whole space.

#include <cstdint>
#include <optional>
#include <vector>

#include "Rng.h"
#include "Space.h"

namespace matrixgen {

    class Group
    {
    public:
        Group(int m, int k);

        int m() const
        {
            return m_m;
        }
        int k() const
        {
            return m_k;
        }
        uint32_t size() const
        {
            return m_size;
        }
        uint32_t ternarySize() const
        {
            return m_p3;
        }
        uint32_t add(uint32_t x, uint32_t y) const;
        uint32_t neg(uint32_t x) const;
        uint32_t times(uint32_t x, int factor) const;
        // Unit vectors: trit i of the ternary part, bit j of the binary part.
        uint32_t ternaryUnit(int i) const;
        uint32_t binaryUnit(int j) const;

    private:
        int m_m;
        int m_k;
        uint32_t m_p3;
        uint32_t m_size;
        // The addition table of the ternary part when it is small enough to keep.
        const std::vector<uint16_t>* m_ternary;
        // Every element split into its ternary and binary parts.
        std::vector<uint32_t> m_part3;
        std::vector<uint32_t> m_part2;
    };

    struct MatrixCode
    {
        Shape shape;
        int m = 0;
        int k = 0;
        // One column per coordinate: the first m ternary and the first k binary ones are unit vectors.
        std::vector<uint32_t> columns;
        std::vector<uint32_t> syndromes;

        uint64_t words() const;
    };

    // Unit columns first, the remaining ternary columns distinct projective points (then repeats),
    // the remaining binary columns distinct non-zero vectors (then repeats), drawn with rng.
    std::vector<uint32_t> randomColumns(const Shape& shape, const Group& g, Rng& rng);

    // The elements within r column moves of 0, without repeats, 0 first.
    std::vector<uint32_t> moveBall(const Shape& shape, const Group& g, const std::vector<uint32_t>& columns, int r);

    // Every word of the code, sorted (any columns; the unit ones need not come first).
    Code expand(const MatrixCode& mc);

    struct MatrixSearch
    {
        Shape shape;
        int r = 1;
        int m = 0;
        int k = 0;
        // The number of syndromes wanted.
        int count = 1;
        uint64_t seed = 1;
        // Steps of the search.
        uint64_t moves = 100000;
        // Steps without progress before the tabu search changes a column; 0 for its default.
        uint64_t stall = 0;
        // Steps an element that left the set stays out (at least; up to twice as many); 0 for the
        // tabu search's default.
        uint64_t tenure = 0;
        // The columns; drawn with the seed when empty.
        std::vector<uint32_t> columns;
    };

    // Local search for `count` syndromes whose balls cover the group: the centre that alone covers
    // the least weight is moved next to a random open element, to the place that takes the most open
    // weight, and every element left open grows heavier. Nothing when the steps ran out first.
    std::optional<MatrixCode> searchMatrix(const MatrixSearch& search);
    // Simulated annealing on the syndromes and the columns after the unit vectors: better than the
    // weighted search when the group is tiny and the columns are what matters.
    std::optional<MatrixCode> annealMatrix(const MatrixSearch& search);
    // Tabu search on the syndromes with the columns fixed: each step covers a random open element by
    // the exchange of one syndrome for an element of its ball that leaves the fewest elements open;
    // an element that left the set may not come back for a while unless that gives the best set yet.
    // After `moves` steps without a covering the columns are drawn anew, `restarts` times; the first
    // columns are search.columns when given. closest, when given, receives the fewest elements left
    // open at any time.
    std::optional<MatrixCode> tabuMatrix(const MatrixSearch& search, int restarts, uint32_t* closest = nullptr);
    // The linear codes: the single syndrome 0 and annealing on the columns after the unit vectors
    // until the ball alone is the whole group.
    std::optional<MatrixCode> searchColumns(const MatrixSearch& search);

} // namespace matrixgen
