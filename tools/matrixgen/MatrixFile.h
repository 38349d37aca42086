#pragma once

// The matrix data file: a 32-byte header (not read by the program), an index of 119 entries of four
// little-endian 32-bit fields (shape key, row count, 1-based byte position of the first row, 0), then
// the rows. A row holds, for the match with order number o, its slot number (1 to 3) in bits
// 2(o - 1) and 2(o - 1) + 1: the ternary matches come first, then the binary ones, then the matches
// with one slot, which always take slot 1.

#include <cstdint>
#include <string>
#include <vector>

#include "Space.h"

namespace matrixgen {

    constexpr int IndexEntries = 119;
    constexpr int HeaderSize = 32;
    constexpr int IndexSize = IndexEntries * 16;

    struct FileEntry
    {
        Shape shape;
        // Sorted ascending.
        std::vector<uint32_t> rows;
    };

    uint32_t rowOf(const Shape& shape, uint32_t point);
    std::vector<uint32_t> rowsOf(const Shape& shape, const Code& code);
    // The point of a row; false when a slot lies outside its match.
    bool pointOf(const Shape& shape, uint32_t row, uint32_t& point);

    // The bytes of a file. A table whose rows stand in another table as a run is not stored again:
    // its entry points into the other one.
    std::vector<uint8_t> fileBytes(int radius, const std::vector<FileEntry>& entries);

    // The rows of a shape in a file's bytes; false when the file has no such entry or it points
    // outside the file.
    bool readRows(const std::vector<uint8_t>& bytes, int32_t key, std::vector<uint32_t>& rows);

    bool readFile(const std::string& path, std::vector<uint8_t>& bytes);
    bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace matrixgen
