#pragma once

// The blockwise extension by ternary matches. A code C of radius R is split into three parts
// C0, C1, C2 and each part gets its own set of tails on new ternary matches:
// - triples: Y0 = {000, 111, 222}, Y1 = {012, 120, 201}, Y2 = {021, 102, 210}, the cosets of the
//   repetition code inside the parity code; 3|C| words;
// - pairs: Z0 = {00, 11}, Z1 = {01, 10}, Z2 = {22}; 2|C0| + 2|C1| + |C2| words.
// The union of the parts with their tails has radius R + 1 when the split suits the tails: every tail
// lies within 2 of every part's tails, so only the words at distance exactly R from C matter, and for
// each of them and each tail some part must be near enough (a part at distance R reaches the tails
// within 1 of its own, a part at R + 1 only its own). The split is searched for; the extended code
// is checked like every table.

#include <cstdint>
#include <optional>
#include <vector>

#include "Space.h"

namespace matrixgen {

    enum class Tails
    {
        Triples,
        Pairs
    };

    // The number of ternary matches the tails add.
    int tailLength(Tails tails);

    // The number of words of the extension for a split.
    uint64_t extendedWords(Tails tails, const std::vector<uint8_t>& parts);

    struct SplitSearch
    {
        Shape shape;
        // The radius of the code before the extension.
        int r = 1;
        Tails tails = Tails::Triples;
        uint64_t seed = 1;
        // Attempts of the local search: the first from the words split by their digit sum, the
        // others from random splits.
        int attempts = 2;
        // The work of all attempts, in constraints looked at; the steps of an attempt follow from it
        // (at most 200000).
        uint64_t work = 4000000000;
    };

    // A part (0, 1 or 2) for every word of the code, in the code's order, such that the extension has
    // radius r + 1; for the pairs, the split with the fewest words of those the search tells apart.
    // Nothing when the steps ran out first.
    std::optional<std::vector<uint8_t>> findSplit(const SplitSearch& search, const Code& code);

    // The extended code: the shape's ternary matches, then the tails, then its binary matches.
    Code extend(const Shape& shape, const Code& code, const std::vector<uint8_t>& parts, Tails tails);

} // namespace matrixgen
