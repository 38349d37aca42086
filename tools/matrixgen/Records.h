#pragma once

// Codes of the matrix method found by the long searches of `matrixgen --search`, kept here so that a
// run of the generator stays short. The builder takes them as candidate tables and as codes to
// extend blockwise; each is checked like every table. Every entry names the command that finds it
// again: the searches have fixed seeds and step counts.

#include <cstdint>
#include <string>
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

    // Codes recorded in other short forms, each with the number of words it must have. Words are
    // written one digit a match in the shape's order: the ternary matches, then the binary ones.

    // A code of a pure shape that the cyclic shift of all its matches and, with translate, adding 1
    // to every digit (complementation for binary matches) map onto itself: the union of the orbits of
    // the representatives.
    struct OrbitRecord
    {
        Shape shape;
        int r = 1;
        uint64_t words = 0;
        std::vector<const char*> representatives;
        bool translate = true;
    };

    // A code with no shorter description: its points (bit i of a point is match i).
    struct WordRecord
    {
        Shape shape;
        int r = 1;
        std::vector<uint32_t> points;
    };

    // The blockwise extension by whole triples: every word w of a code D of radius r - levels on the
    // shape less 3 x levels ternary matches (its ternary matches first) gets a colour (j, k) and
    // becomes the nine words (w's ternary digits, y, y', w's binary digits) for y in Y_j and y' in
    // Y_k, the cosets of the repetition code inside the parity code on three matches (one level: the
    // three words with y in Y_j); a few patch words cover what the colouring leaves open.
    struct BlockRecord
    {
        Shape shape;
        int r = 3;
        uint64_t words = 0;
        // The digits of a word of D followed by j (and k).
        std::vector<const char*> coloured;
        std::vector<const char*> patches;
        int levels = 2;
    };

    const std::vector<OrbitRecord>& orbitRecords();
    const std::vector<WordRecord>& wordRecords();
    const std::vector<BlockRecord>& blockRecords();

    struct RecordedCode
    {
        Shape shape;
        int r = 1;
        // The number of words the short form promises.
        uint64_t words = 0;
        Code code;
        // How it is made, for the report.
        std::string method;
    };

    // Every code of the short forms above, expanded and sorted; each is checked like every table.
    const std::vector<RecordedCode>& recordedCodes();

} // namespace matrixgen
