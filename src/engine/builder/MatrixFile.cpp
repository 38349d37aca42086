/*
 * Finds the rows of one shape in a table file by scanning the index for its key, and copies them
 * out as numbers in the machine's own byte order. ReadRows checks the file's length before it
 * touches the index and the entry's bounds before it touches the rows, so no read leaves the
 * mapping.
 */
#include "engine/builder/MatrixFile.h"

#include <QFile>
#include <QtEndian>

namespace {

    uint32_t get32(const uchar* p)
    {
        return qFromLittleEndian<uint32_t>(p);
    }

} // namespace

QString TMatrixFile::RelativeName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Matrix/kvr.dll");
    case 2:
        return QStringLiteral("Matrix/dpo.dll");
    case 3:
        return QStringLiteral("Matrix/muvu.dll");
    default:
        return {};
    }
}

TMatrixFile::Status TMatrixFile::ReadRows(const QString& fileName, int32_t key, std::vector<uint32_t>& rows)
{
    rows.clear();
    QFile file(fileName);
    if (!file.exists()) {
        return Status::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::Damaged;
    }
    const qint64 size = file.size();
    if (size < HeaderSize + IndexEntries * EntrySize) {
        return Status::Damaged;
    }
    // The file is mapped, so a large table costs no copy and the index needs no seeking.
    const uchar* data = file.map(0, size);
    if (!data) {
        return Status::Damaged;
    }
    for (int i = 0; i < IndexEntries; ++i) {
        const uchar* entry = data + HeaderSize + i * EntrySize;
        if (int32_t(get32(entry)) != key) {
            continue;
        }
        const uint64_t count = get32(entry + 4);
        const uint64_t position = get32(entry + 8);
        if (count == 0) {
            return Status::NoShape;
        }
        // Positions count from 1, and the 64-bit arithmetic keeps count * 4 from wrapping. Ten
        // rows at position 1937 start right after the index and need a file of at least 1936 + 40
        // = 1976 bytes.
        if (position < 1 || position - 1 + count * 4 > uint64_t(size)) {
            return Status::Damaged;
        }
        rows.resize(size_t(count));
        const uchar* p = data + (position - 1);
        for (size_t r = 0; r < rows.size(); ++r) {
            rows[r] = get32(p + 4 * r);
        }
        return Status::Ok;
    }
    return Status::NoShape;
}
