#pragma once

// The ternary Golay code [11, 6] (perfect, covering radius 2) and its extension [12, 6] (covering
// radius 3), as matrix codes: the syndrome of a word is its polynomial modulo the generator
// 2 + x^2 + 2x^3 + x^4 + x^5 of the cyclic code (and, extended, the sum of all digits).

#include <optional>

#include "Matrix.h"

namespace matrixgen {

    // The Golay code for (11 ternary, radius 2) or (12 ternary, radius 3); nothing for other shapes.
    std::optional<MatrixCode> golayCode(const Shape& shape, int r);

} // namespace matrixgen
