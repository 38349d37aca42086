#pragma once

// Matrix data files built in code, for the tests of the matrix shrinking modes.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "TestContext.h"
#include "engine/builder/MatrixFile.h"

namespace chiptest {

    struct MatrixEntry
    {
        int32_t key = 0;
        std::vector<uint32_t> rows;
        // Overrides of the index fields, to build damaged files; -1 keeps the true value.
        int64_t count = -1;
        int64_t position = -1;
    };

    // Header, a full index (unused entries zero) and the rows of each entry one after the other.
    inline QByteArray matrixFile(const std::vector<MatrixEntry>& entries)
    {
        QByteArray bytes(TMatrixFile::HeaderSize + TMatrixFile::IndexEntries * TMatrixFile::EntrySize, '\0');
        for (size_t i = 0; i < entries.size(); ++i) {
            const MatrixEntry& e = entries[i];
            char* entry = bytes.data() + TMatrixFile::HeaderSize + i * TMatrixFile::EntrySize;
            const int64_t position = bytes.size() + 1;
            qToLittleEndian<int32_t>(e.key, entry);
            qToLittleEndian<uint32_t>(uint32_t(e.count >= 0 ? e.count : int64_t(e.rows.size())), entry + 4);
            qToLittleEndian<uint32_t>(uint32_t(e.position >= 0 ? e.position : position), entry + 8);
            for (const uint32_t row : e.rows) {
                char raw[4];
                qToLittleEndian<uint32_t>(row, raw);
                bytes.append(raw, 4);
            }
        }
        return bytes;
    }

    // A row from the slot numbers of order numbers 1, 2, ...; later orders take slot 1.
    inline uint32_t matrixRow(std::initializer_list<int> picks)
    {
        uint32_t row = 0;
        int order = 0;
        for (const int s : picks) {
            row |= uint32_t(s) << (2 * order++);
        }
        for (; order < 14; ++order) {
            row |= 1u << (2 * order);
        }
        return row;
    }

    inline void putMatrixFile(TestContext& t, int kind, const QByteArray& bytes)
    {
        writeFile(t.path(TMatrixFile::RelativeName(kind)), bytes);
    }

} // namespace chiptest
