/*
 * Builds expected bytes and sample bets, and reads a stream back as texts or raw bytes, so that
 * tests can compare whole lists at once. headerBytes and lineBytes give the stored form without
 * going through a stream, and hasCounts holds a stream's counters, header and size against each
 * other.
 */
#pragma once

// Small builders shared by the bet-stream tests.

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

#include <ostream>

#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

#include <gtest/gtest.h>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace chiptest {

    inline QByteArray headerBytes(int32_t total, int32_t records, int32_t recordSize, int32_t compounds)
    {
        // The header has 32 bytes: four little-endian 32-bit values at offsets 0, 4, 8 and 12, and
        // 16 more bytes that stay zero.
        QByteArray h(32, '\0');
        qToLittleEndian<int32_t>(total, h.data());
        qToLittleEndian<int32_t>(records, h.data() + 4);
        qToLittleEndian<int32_t>(recordSize, h.data() + 8);
        qToLittleEndian<int32_t>(compounds, h.data() + 12);
        return h;
    }

    inline TBinChipF masks(QStringView text)
    {
        TBinChipF m{};
        TAChipFunc::TextToMasks(text, m);
        return m;
    }

    inline QByteArray lineBytes(QStringView text)
    {
        const TBinChipF m = masks(text);
        return QByteArray(reinterpret_cast<const char*>(m.data()), 14);
    }

    // n different single bets, in a fixed order.
    inline TArrBinChipF singles(int n)
    {
        // i is written in base 3 with the last position changing fastest: i = 5 gives 1 at index
        // 13, 2 at index 12 and 8 elsewhere. The lines differ as long as n is at most 3^14 =
        // 4782969.
        static constexpr uint8_t outcome[3] = {8, 2, 1};
        TArrBinChipF lines;
        for (int i = 0; i < n; ++i) {
            TBinChipF m;
            int v = i;
            for (int k = 13; k >= 0; --k) {
                m[k] = outcome[v % 3];
                v /= 3;
            }
            lines.push_back(m);
        }
        return lines;
    }

    inline QStringList texts(const TChipStream& s)
    {
        QStringList lines;
        s.ToStrings(lines, false);
        return lines;
    }

    inline QByteArray bytesOf(const TChipStream& s)
    {
        return QByteArray(s.Data(), s.Size());
    }

    // The counts and the header bytes that must carry them.
    inline ::testing::AssertionResult hasCounts(const TChipStream& s, int32_t total, int32_t records, int32_t compounds)
    {
        if (s.TotalBets() != total || s.RecordCount() != records || s.CompoundCount() != compounds) {
            return ::testing::AssertionFailure()
                   << "counts " << s.TotalBets() << "/" << s.RecordCount() << "/" << s.CompoundCount() << ", expected "
                   << total << "/" << records << "/" << compounds;
        }
        if (bytesOf(s).left(32) != headerBytes(total, records, 14, compounds)) {
            return ::testing::AssertionFailure() << "header bytes differ from the counts";
        }
        // The data is the header plus 14 bytes for each record, so 3 records take 32 + 42 = 74
        // bytes.
        if (s.Size() != 32 + qint64(records) * 14) {
            return ::testing::AssertionFailure() << "size " << s.Size() << " for " << records << " records";
        }
        return ::testing::AssertionSuccess();
    }

} // namespace chiptest
