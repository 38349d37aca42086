/*
 * Sorts in ascending order, one byte at a time from the lowest, moving the keys between the vector
 * and a buffer of the same size. Each pass keeps the order of equal bytes, which preserves the
 * work of the passes before it.
 */
#include "engine/base/RadixSort.h"

#include <array>
#include <cstddef>
#include <utility>

namespace RadixSort {

    void sort(std::vector<uint64_t>& keys, int bits)
    {
        const size_t n = keys.size();
        if (n < 2) {
            return;
        }
        std::vector<uint64_t> buffer(n);
        uint64_t* from = keys.data();
        uint64_t* to = buffer.data();
        // bits must not exceed 64, as a wider shift is undefined; 56 makes seven passes.
        for (int shift = 0; shift < bits; shift += 8) {
            std::array<size_t, 256> count{};
            for (size_t i = 0; i < n; ++i) {
                ++count[(from[i] >> shift) & 0xFF];
            }
            if (count[(from[0] >> shift) & 0xFF] == n) {
                continue; // every key has this byte: the pass would change nothing
            }
            // Turns counts into start offsets: 2, 0, 3 become 0, 2, 2.
            size_t sum = 0;
            for (size_t& c : count) {
                const size_t here = c;
                c = sum;
                sum += here;
            }
            for (size_t i = 0; i < n; ++i) {
                to[count[(from[i] >> shift) & 0xFF]++] = from[i];
            }
            std::swap(from, to);
        }
        // After an odd number of passes that moved keys, the result lies in the buffer.
        if (from != keys.data()) {
            keys.swap(buffer);
        }
    }

} // namespace RadixSort
