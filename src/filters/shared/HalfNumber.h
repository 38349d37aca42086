#pragma once

// A half of a bet with every match inside, numbered: its 7 matches' outcomes as base-3 digits
// (0 -> 0, 1 -> 1, 3 -> 2), its first match the lowest digit. Kinds that read a whole bet from
// tables over its two halves (matches 1-7 and 8-14) index them by these numbers.

#include <array>
#include <cstdint>

namespace HalfNumber {

    inline constexpr int Matches = 7;
    inline constexpr int Count = 2187;
    // The weight of a half's last match: the left half's last outcome is l / LastWeight.
    inline constexpr int LastWeight = 729;
    // The outcome of a base-3 digit.
    inline constexpr uint8_t DigitOf[3] = {0, 1, 3};

    // The half number of the matches in a 7-bit set, each counted as outcome 1.
    inline constexpr auto Weights = [] {
        std::array<uint16_t, 128> t{};
        for (unsigned m = 0; m < 128; ++m) {
            unsigned w = 1;
            for (unsigned k = 0; k < Matches; ++k) {
                t[m] = uint16_t(t[m] + (((m >> k) & 1u) != 0 ? w : 0));
                w *= 3;
            }
        }
        return t;
    }();

    // The number of a half from the position masks of its outcomes 1 and 3 (the low 7 bits).
    inline int Of(uint32_t ones, uint32_t threes)
    {
        return Weights[ones & 127u] + 2 * Weights[threes & 127u];
    }

    // The outcomes of half number h, its first match first.
    inline std::array<uint8_t, Matches> Digits(int h)
    {
        std::array<uint8_t, Matches> d{};
        for (int k = 0; k < Matches; ++k) {
            d[size_t(k)] = DigitOf[h % 3];
            h /= 3;
        }
        return d;
    }

} // namespace HalfNumber
