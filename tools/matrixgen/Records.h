#pragma once

// Codes of the matrix method found by the long searches of `matrixgen --search`, kept here so that a
// run of the generator stays short. The builder takes them as candidate tables and as codes to
// extend blockwise; each is checked like every table. Every entry names the command that finds it
// again: the searches have fixed seeds and step counts.

#include <cstdint>
#include <vector>

#include "Blockwise.h"
#include "Matrix.h"

namespace matrixgen {

    struct Record
    {
        MatrixCode code;
        int r = 1;
        // The search that found it.
        const char* command = "";
    };

    const std::vector<Record>& records();

    // Seeds of the split search for blockwise extensions of a table where the builder's own seed
    // finds no split: the first seed, counted from 1, that `matrixgen --split-seed` finds.
    struct SplitSeed
    {
        // The extended shape and its radius.
        Shape shape;
        int r = 2;
        Tails tails = Tails::Triples;
        uint64_t seed = 1;
        const char* command = "";
    };

    const std::vector<SplitSeed>& splitSeeds();

} // namespace matrixgen
