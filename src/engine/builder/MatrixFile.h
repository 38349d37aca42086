#pragma once

// The matrix data files of the shrinking modes, "Matrix/kvr.dll" (kind 1: at most one miss),
// "Matrix/dpo.dll" (kind 2) and "Matrix/muvu.dll" (kind 3) in the program folder. Little-endian: a
// 32-byte header that is not read, an index of 119 entries of four 32-bit fields (shape key, row
// count, 1-based byte position of the first row, unused), then the rows, one 32-bit number each
// (see TMatrixShape).

#include <QString>

#include <cstdint>
#include <vector>

class TMatrixFile
{
public:
    static constexpr int HeaderSize = 32;
    static constexpr int IndexEntries = 119;
    static constexpr int EntrySize = 16;

    enum class Status
    {
        Ok,
        // No such file.
        Missing,
        // The file is too short for its index, or the entry's rows lie outside it.
        Damaged,
        // No entry for the shape, or one without rows.
        NoShape,
    };

    // "Matrix/kvr.dll", "Matrix/dpo.dll" or "Matrix/muvu.dll" for kinds 1, 2 and 3; empty for others.
    static QString RelativeName(int kind);

    // The rows of the first index entry whose key is `key`.
    static Status ReadRows(const QString& fileName, int32_t key, std::vector<uint32_t>& rows);
};
