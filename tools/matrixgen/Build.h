#pragma once

// The tables of every shape 2^b x 3^t (b + t <= 14) and radius 1 to 3, built level by level (a
// level is the number of matches with more than one slot). A table is the smallest of:
// - one word, when the radius reaches every match;
// - a direct sum of two smaller tables (radius 0 meaning all points of a part);
// - the table of the same level with one more ternary match, that match read as a binary one;
// - the ternary Golay codes;
// - amalgamated direct sums of two smaller tables over one shared match, when they pass the check;
// - blockwise extensions by two or three ternary matches of a table (or a recorded code) of radius
//   one less, when a split of it into three parts is found;
// - codes of the matrix method found by local search on small groups, or recorded from the long
//   searches of `matrixgen --search`;
// - codes recorded in other short forms: orbits under a group, two-level blockwise extensions with
//   patch words, and word lists where no short form is known.
// Every search step has a fixed seed and a fixed number of steps, so the same program gives the same
// tables on every run, and a run up to level n gives the same tables as the first n levels of a
// full run.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Space.h"

namespace matrixgen {

    constexpr int MaxLevel = 14;
    constexpr int MaxRadius = 3;

    struct Table
    {
        Shape shape;
        int r = 0;
        Code code;
        // How it was made, for the report.
        std::string method;
    };

    class Builder
    {
    public:
        struct Options
        {
            int maxLevel = MaxLevel;
            // Worker threads: one per radius at most.
            int threads = 3;
            // Progress lines on stderr.
            bool verbose = false;
            // An update of tables made before: each shape starts from its earlier table and only the
            // constructions without a search (sums, projections, amalgams, Golay, recorded codes) may
            // replace it, so that new recorded codes reach every shape in minutes instead of hours.
            // The earlier codes and methods by shape and radius.
            std::map<std::pair<int32_t, int>, std::pair<Code, std::string>> earlier;
        };

        explicit Builder(const Options& options);

        void run();

        const Table& table(const Shape& shape, int r) const;
        // The tables of one radius, every shape of the levels built.
        std::vector<const Table*> tables(int r) const;

    private:
        void buildRadius(int level, int r);
        Table build(const Shape& shape, int r) const;
        // The number of words of the table, 3^t 2^b for radius 0, 1 when the radius reaches everything.
        uint64_t words(const Shape& shape, int r) const;
        Code codeOf(const Shape& shape, int r) const;
        static size_t slot(const Shape& shape, int r);

        Options m_options;
        // Indexed by slot(); filled level by level.
        std::vector<Table> m_tables;
    };

    // Best sizes known from the literature, 0 where none is recorded here.
    uint64_t knownBound(const Shape& shape, int r);

} // namespace matrixgen
