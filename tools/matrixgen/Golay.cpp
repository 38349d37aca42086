#include "Golay.h"

namespace matrixgen {

    std::optional<MatrixCode> golayCode(const Shape& shape, int r)
    {
        const bool extended = shape == Shape{12, 0} && r == 3;
        if (!extended && !(shape == Shape{11, 0} && r == 2)) {
            return std::nullopt;
        }
        // x^i mod g for i = 0..10, as 5 trits (lowest degree first); g = 2 + x^2 + 2x^3 + x^4 + x^5.
        constexpr int G[5] = {2, 0, 1, 2, 1};
        MatrixCode mc;
        mc.shape = shape;
        mc.m = extended ? 6 : 5;
        mc.k = 0;
        int rem[5] = {1, 0, 0, 0, 0};
        for (int i = 0; i < 11; ++i) {
            uint32_t column = 0;
            for (int j = 4; j >= 0; --j) {
                column = column * 3 + uint32_t(rem[j]);
            }
            if (extended) {
                column += 243; // the parity trit
            }
            mc.columns.push_back(column);
            // rem := rem * x mod g: x^5 = -(2 + x^2 + 2x^3 + x^4) mod 3.
            const int top = rem[4];
            for (int j = 4; j > 0; --j) {
                rem[j] = rem[j - 1];
            }
            rem[0] = 0;
            for (int j = 0; j < 5; ++j) {
                rem[j] = ((rem[j] - top * G[j]) % 3 + 3) % 3;
            }
        }
        if (extended) {
            mc.columns.push_back(243);
        }
        mc.syndromes = {0};
        return mc;
    }

} // namespace matrixgen
