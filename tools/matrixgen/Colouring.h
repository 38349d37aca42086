#pragma once

// The blockwise extension by whole triples, searched with patch words. Every word w of a code D of
// radius r - L gets a colour (one of Y0, Y1, Y2 per added triple, L triples) and becomes the 3^L
// words (w's ternary digits, y_1, ..., y_L, w's binary digits) with y_i in its colour's set. A triple
// u lies at distance 0 from the one set holding it and 2 from the other two when its digit sum is 0,
// and at distance 1 from all three otherwise, so the covering of the extension comes down to one
// condition per point x of D's shape and class (Y0, Y1, Y2 or "off") of each triple: some word w
// with d(x, w) plus the distances of the classes to w's colour at most r. Simulated annealing
// colours the words against the violated conditions; a greedy set cover adds patch words for the
// points that the best colouring leaves open.

#include <cstdint>
#include <optional>
#include <vector>

#include "Space.h"

namespace matrixgen {

    struct ColouringSearch
    {
        // The extended shape and radius, and the number of triples added (1 or 2).
        Shape shape;
        int r = 3;
        int levels = 2;
        uint64_t seed = 1;
        // Annealing steps of an attempt, and the attempts.
        uint64_t moves = 2000000;
        int attempts = 1;
        // The temperature falls geometrically from the first to the second.
        double hot = 10.0;
        double cold = 0.2;
    };

    struct Colouring
    {
        // One colour a word of D, in D's order: digit i (0..2) of the colour is the set of triple i.
        std::vector<uint8_t> colours;
        Code patches;
        // The extended code, sorted.
        Code code;
    };

    // The best colouring of base (a code of radius r - levels on the shape less 3 x levels ternary
    // matches, its ternary matches first) found by the attempts, completed by patch words into a code
    // of radius r. Nothing when base is not such a code.
    std::optional<Colouring> searchColouring(const ColouringSearch& search, const Code& base);

    // The extension of base by colours (without patches), in the extended shape's order: the base's
    // ternary matches, the triples, the base's binary matches.
    Code extendColoured(const Shape& shape, int levels, const Code& base, const std::vector<uint8_t>& colours);

} // namespace matrixgen
