/*
 * Converts codes between point numbers and packed 32-bit rows, and lays those rows out in the byte
 * format of the table files. On the way out, rowsOf packs and sorts a code, fileBytes places the
 * tables and their index in one byte vector, and writeFile stores it. On the way in, readFile
 * loads the bytes, readRows finds one table by its shape key, and pointOf turns its rows back into
 * points. The layout is known to fileBytes and readRows alone, so a change to one needs the same
 * change in the other.
 */
#include "MatrixFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace matrixgen {

    // Packs a point into two bits per match. With one ternary and one binary match, point 5 has
    // digits 2 and 1, so slots 3 and 2, which give 3 | 2 << 2 = 11 in the low four bits; the
    // twelve unused matches add slot 1 each, and the row is 0x555555B.
    uint32_t rowOf(const Shape& shape, uint32_t point)
    {
        uint8_t digits[32];
        decode(shape, point, digits);
        uint32_t row = 0;
        for (int o = 0; o < 14; ++o) {
            const uint32_t slot = o < shape.n() ? uint32_t(digits[o]) + 1 : 1;
            row |= slot << (2 * o);
        }
        return row;
    }

    // Undoes rowOf. Slot 0 is refused as well as a slot above the radix, and a match beyond the
    // shape must hold slot 1. On false the caller's point is left as it was.
    bool pointOf(const Shape& shape, uint32_t row, uint32_t& point)
    {
        uint8_t digits[32];
        for (int o = 0; o < 14; ++o) {
            const uint32_t slot = (row >> (2 * o)) & 3;
            const uint32_t slots = o < shape.n() ? uint32_t(shape.radix(o)) : 1;
            if (slot < 1 || slot > slots) {
                return false;
            }
            digits[o] = uint8_t(slot - 1);
        }
        point = encode(shape, digits);
        return true;
    }

    std::vector<uint32_t> rowsOf(const Shape& shape, const Code& code)
    {
        std::vector<uint32_t> rows;
        rows.reserve(code.size());
        for (const uint32_t p : code) {
            rows.push_back(rowOf(shape, p));
        }
        // Ascending order is what the binary search in fileBytes and the row-by-row comparison of
        // --check rely on.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    namespace {

        void put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
        {
            // Shifting byte by byte keeps the file little-endian on any machine. The four bytes
            // must already exist in the vector.
            for (int i = 0; i < 4; ++i) {
                out[at + size_t(i)] = uint8_t(v >> (8 * i));
            }
        }

        uint32_t get32(const std::vector<uint8_t>& in, size_t at)
        {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                v |= uint32_t(in[at + size_t(i)]) << (8 * i);
            }
            return v;
        }

    } // namespace

    std::vector<uint8_t> fileBytes(int radius, const std::vector<FileEntry>& entries)
    {
        // Index entries that stay zero match no shape, since a key is at least 1.
        std::vector<uint8_t> out(HeaderSize + IndexSize, 0);
        char header[HeaderSize] = {};
        // With a one-digit radius the text has 31 characters, so with its closing zero it fills
        // the 32 bytes exactly.
        std::snprintf(header, sizeof header, "lantu covering tables, radius %d", radius);
        std::memcpy(out.data(), header, HeaderSize);

        // Largest tables first, so that a smaller one can be found inside a larger one.
        std::vector<size_t> order(entries.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // The stable sort leaves tables of equal size in entry order, so the same entries give the
        // same bytes.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return entries[a].rows.size() > entries[b].rows.size();
        });
        struct Block
        {
            size_t entry;
            size_t offset; // byte offset of the first row
        };
        std::vector<Block> blocks;
        std::vector<size_t> offsetOf(entries.size(), 0);
        for (const size_t e : order) {
            const std::vector<uint32_t>& rows = entries[e].rows;
            bool shared = false;
            for (const Block& block : blocks) {
                const std::vector<uint32_t>& big = entries[block.entry].rows;
                // An empty table has no first row to look up, so it skips the search and gets a
                // block of length zero.
                if (rows.empty() || rows.size() > big.size()) {
                    continue;
                }
                // Rows are sorted: the run can only start where the first row stands.
                const auto it = std::lower_bound(big.begin(), big.end(), rows.front());
                const size_t start = size_t(it - big.begin());
                // The length test must come first, because std::equal reads rows.size() values
                // from it. For rows 9, 12 inside 5, 9, 12, 20 the start is 1 and the offset is 4
                // bytes into the block.
                if (start + rows.size() <= big.size() && std::equal(rows.begin(), rows.end(), it)) {
                    offsetOf[e] = block.offset + 4 * start;
                    shared = true;
                    break;
                }
            }
            if (shared) {
                continue;
            }
            offsetOf[e] = out.size();
            blocks.push_back({e, out.size()});
            const size_t at = out.size();
            out.resize(at + 4 * rows.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                put32(out, at + 4 * i, rows[i]);
            }
        }
        // The index in key order.
        std::vector<size_t> byKey(entries.size());
        for (size_t i = 0; i < byKey.size(); ++i) {
            byKey[i] = i;
        }
        // A product of powers of 2 and 3 factors in one way, so different shapes have different
        // keys.
        std::sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) {
            return entries[a].shape.key() < entries[b].shape.key();
        });
        for (size_t i = 0; i < byKey.size() && i < size_t(IndexEntries); ++i) {
            const FileEntry& e = entries[byKey[i]];
            const size_t at = HeaderSize + 16 * i;
            put32(out, at, uint32_t(e.shape.key()));
            put32(out, at + 4, uint32_t(e.rows.size()));
            // Positions count from 1, which leaves 0 to mean no table. The first table starts at
            // byte 32 + 1904 = 1936 and is recorded as 1937.
            put32(out, at + 8, uint32_t(offsetOf[byKey[i]] + 1));
            put32(out, at + 12, 0);
        }
        return out;
    }

    bool readRows(const std::vector<uint8_t>& bytes, int32_t key, std::vector<uint32_t>& rows)
    {
        rows.clear();
        for (int i = 0; i < IndexEntries; ++i) {
            const size_t at = HeaderSize + 16 * size_t(i);
            if (at + 16 > bytes.size()) {
                return false;
            }
            if (int32_t(get32(bytes, at)) != key) {
                continue;
            }
            const uint64_t count = get32(bytes, at + 4);
            const uint64_t position = get32(bytes, at + 8);
            // The sums are done in 64 bits, as 4 * count can exceed 32 bits. Testing position
            // first keeps position - 1 from wrapping. A refused entry leaves rows empty.
            if (position < 1 || position - 1 + 4 * count > bytes.size()) {
                return false;
            }
            for (uint64_t r = 0; r < count; ++r) {
                rows.push_back(get32(bytes, size_t(position - 1 + 4 * r)));
            }
            return true;
        }
        return false;
    }

    bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    // The bytes go to a neighbouring .part file first, so a failed write leaves the file at path
    // untouched. The inner block ends the stream's life, which closes it before the rename.
    bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        const std::string temp = path + ".part";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) {
                return false;
            }
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out) {
                return false;
            }
        }
        return std::rename(temp.c_str(), path.c_str()) == 0;
    }

} // namespace matrixgen
