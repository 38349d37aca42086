#include "Records.h"

namespace matrixgen {

    const std::vector<Record>& records()
    {
        static const std::vector<Record> list = {
            // 18 words of radius 2 on 6 ternary matches, one more than the table, but with a split: its
            // blockwise extension gives 54 words of radius 3 on 9.
            {{{6, 0}, 5, 0, {1, 3, 9, 27, 81, 127}, {15, 75, 127, 139, 164, 206}},
             2,
             "matrixgen --search 6 0 2 --group 5 0 --count 6 --split triples --tries 100 --moves 20000 --seed 1"},
        };
        return list;
    }

} // namespace matrixgen
