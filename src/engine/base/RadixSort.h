#pragma once

// LSD radix sort of 64-bit keys of which only the low `bits` bits are used; 8 bits a pass, passes
// whose byte is the same in every key are skipped. For the bet-list transforms, where a 14-byte
// line packs into 56 bits and lists reach 3^14 lines.

#include <cstdint>
#include <vector>

namespace RadixSort {

    void sort(std::vector<uint64_t>& keys, int bits = 64);

} // namespace RadixSort
