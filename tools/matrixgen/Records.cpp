/*
 * Supplies the constant lists of recorded matrix codes and of split seeds. Both functions hand out
 * a reference to a list that is built on the first call and then stays in place until the program
 * ends, so callers may keep references to its elements. The entries are filled by position, so the
 * order of values has to follow the order of the fields in Record and SplitSeed. The
 * --check-records mode of the generator expands the matrix codes and tests their covering.
 */
#include "Records.h"

namespace matrixgen {

    // An entry reads: shape as ternary and binary counts, the two group exponents M and K, one
    // column per match, the syndromes in ascending order, then the radius and the command. The
    // word count follows from these numbers: the syndromes times 3^(t - M) times 2^(b - K). The
    // first entry has 51 syndromes and M = 6 on 9 ternary matches, so 51 * 27 = 1377 words; the
    // fifth has 39 syndromes and K = 11 on 12 binary matches, so 39 * 2 = 78.
    const std::vector<Record>& records()
    {
        // The leading columns are the powers of 3 or of 2 below the group's size, one for each
        // group coordinate, and the remaining columns are what the search had to choose. Columns
        // and syndromes are numbers below 3^M * 2^K, for instance below 729 for M = 6. The command
        // has to agree with its entry: --group repeats M and K, and --count is the number of
        // syndromes. The output of a successful --search run has this same form and can be pasted
        // in whole.
        static const std::vector<Record> list = {
            // 1377 words of radius 1 on 9 ternary matches.
            {{{9, 0}, 6, 0, {1, 3, 9, 27, 81, 243, 355, 322, 452}, {3,   17,  20,  36,  52,  55,  63,  82,  137,
                                                                    142, 147, 154, 161, 175, 182, 197, 199, 210,
                                                                    261, 272, 276, 283, 312, 320, 330, 335, 346,
                                                                    377, 447, 451, 461, 463, 468, 476, 483, 496,
                                                                    509, 519, 547, 554, 560, 561, 599, 610, 612,
                                                                    622, 648, 662, 673, 717, 725}},
             1,
             "matrixgen --search 9 0 1 --group 6 0 --count 51 --moves 300000 --restarts 5 --seed 1"},
            // 10449 words of radius 1 on 11 ternary matches.
            {{{11, 0}, 6, 0, {1, 3, 9, 27, 81, 243, 363, 246, 448, 475, 90}, {25,  48,  63,  64,  65,  96,  104, 108,
                                                                              134, 138, 170, 193, 194, 208, 238, 275,
                                                                              285, 290, 321, 342, 358, 361, 379, 395,
                                                                              417, 418, 419, 432, 466, 479, 486, 487,
                                                                              488, 526, 563, 592, 609, 629, 634, 686,
                                                                              696, 705, 726}},
             1,
             "matrixgen --search 11 0 1 --group 6 0 --count 43 --moves 500000 --restarts 30 --seed 4"},
            // 29160 words of radius 1 on 12 ternary matches.
            {{{12, 0},
              6,
              0,
              {1, 3, 9, 27, 81, 243, 250, 36, 330, 45, 248, 4},
              {3,   12,  21,  37,  53,  107, 126, 142, 158, 181, 195, 202, 218, 240, 272, 285, 301, 306, 347, 354,
               397, 404, 412, 421, 441, 455, 475, 518, 520, 555, 558, 569, 578, 609, 616, 632, 670, 694, 705, 710}},
             1,
             "matrixgen --search 12 0 1 --group 6 0 --count 40 --moves 200000 --restarts 2 --seed 1"},
            // 30 words of radius 2 on 10 binary matches.
            {{{0, 10}, 0, 10, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512}, {8,   55,  57,  130, 156, 206, 241, 255,
                                                                        338, 348, 355, 388, 437, 443, 581, 602,
                                                                        612, 619, 642, 658, 701, 783, 784, 801,
                                                                        814, 877, 969, 982, 999, 1000}},
             2,
             "matrixgen --search 0 10 2 --group 0 10 --count 30 --moves 300000 --restarts 5 --seed 1"},
            // 78 words of radius 2 on 12 binary matches.
            {{{0, 12},
              0,
              11,
              {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 1783},
              {59,   100,  157,  172,  177,  221,  258,  337,  439,  454,  488,  536,  583,
               655,  754,  801,  894,  916,  971,  997,  1033, 1110, 1182, 1251, 1328, 1391,
               1413, 1498, 1524, 1574, 1653, 1725, 1728, 1811, 1868, 1962, 2007, 2026, 2041}},
             2,
             "matrixgen --search 0 12 2 --group 0 11 --count 39 --moves 300000 --restarts 5 --seed 1"},
            // 28 words of radius 3 on 12 binary matches.
            {{{0, 12},
              0,
              11,
              {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2031},
              {75, 124, 289, 413, 694, 761, 855, 1141, 1154, 1519, 1549, 1699, 1834, 2000}},
             3,
             "matrixgen --search 0 12 3 --group 0 11 --count 14 --moves 300000 --restarts 5 --seed 1"},
            // 42 words of radius 3 on 13 binary matches.
            {{{0, 13}, 0, 12, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 2883}, {146,  362,  461,  541,  742,
                                                                                          1070, 1393, 1626, 1697, 2004,
                                                                                          2167, 2212, 2624, 2847, 3000,
                                                                                          3096, 3275, 3334, 3836, 3891,
                                                                                          3979}},
             3,
             "matrixgen --search 0 13 3 --group 0 12 --count 21 --moves 300000 --restarts 5 --seed 1"},
            // 18 words of radius 2 on 6 ternary matches, one more than the table, but with a split: its
            // blockwise extension gives 54 words of radius 3 on 9.
            {{{6, 0}, 5, 0, {1, 3, 9, 27, 81, 127}, {15, 75, 127, 139, 164, 206}},
             2,
             "matrixgen --search 6 0 2 --group 5 0 --count 6 --split triples --tries 100 --moves 20000 --seed 1"},
        };
        return list;
    }

    // An entry gives the extended shape and its radius, not those of the table being split,
    // followed by the kind of tails, the seed and the command. The --split-seed mode prints a line
    // in this order.
    const std::vector<SplitSeed>& splitSeeds()
    {
        // The list is empty, so no shape has a recorded seed. An added entry should carry the
        // first seed that works, counted from 1, because that is what its command finds again.
        static const std::vector<SplitSeed> list = {};
        return list;
    }

} // namespace matrixgen
