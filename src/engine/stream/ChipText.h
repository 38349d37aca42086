#pragma once

// What the text forms of a bet stream share: the compact text of a record written without a
// string, and the section lines of our own report.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/model/CurLotDef.h"

namespace ChipText {

    using CurLotDef::MatchCount;

    struct CompactItem
    {
        char text[8];
        int size;
    };

    inline constexpr std::array<CompactItem, 16> CompactTable = [] {
        std::array<CompactItem, 16> t{};
        for (size_t m = 0; m < t.size(); ++m) {
            const char* s = CurLotDef::CompactItems[m];
            int n = 0;
            while (s[n] != '\0') {
                t[m].text[n] = s[n];
                ++n;
            }
            t[m].size = n;
        }
        return t;
    }();

    // The longest compact text: 14 items of "(0123)".
    inline constexpr int MaxCompact = MatchCount * 6;
    using CompactBuffer = std::array<char, MaxCompact + 8>;

    // The compact text of a record written into out; returns its length.
    inline int compactOf(const uint8_t* record, char* out)
    {
        int n = 0;
        for (int k = 0; k < MatchCount; ++k) {
            const CompactItem& item = CompactTable[record[k] & 0x0F];
            std::memcpy(out + n, item.text, 6);
            n += item.size;
        }
        return n;
    }

    inline QString compactString(const uint8_t* record)
    {
        CompactBuffer buf;
        return QString::fromLatin1(buf.data(), compactOf(record, buf.data()));
    }

    inline QString resultSection()
    {
        return QStringLiteral("[投注处理结果]");
    }

    inline QString reportEnd()
    {
        return QStringLiteral("<打印结束>");
    }

    // The entries of a report: the rows after our result section, or, in a report without one,
    // the rows from the first line holding " 1:". A row's label ends at its first ":"; every entry
    // of the row is taken. Single entries lose the group separators the print dialog offers.
    int reportEntries(const QStringList& lines, QStringList& compounds, QStringList& singles);

} // namespace ChipText
