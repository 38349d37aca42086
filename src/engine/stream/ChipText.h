#pragma once

// What the text forms of a bet stream share: the compact text of a record written without a
// string, and the section lines of our own report.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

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

    // A bet line is short, a report row a few hundred bytes: a longer line of a text bet file is
    // refused with its number, so a file without line breaks cannot fill the memory.
    inline constexpr qsizetype MaxLineBytes = 4096;

    // Receives an entry of a report: its text, and whether it is a compound.
    using ReportEntryFn = std::function<void(QString&&, bool)>;

    // The rows of a report, a line at a time: the rows after our result section, or, in a report
    // without one, the rows from the first line holding " 1:"; the end mark ends them. A row's
    // label ends at its first ":"; every entry of the row is taken. Single entries lose the group
    // separators the print dialog offers.
    class ReportRows
    {
    public:
        explicit ReportRows(bool hasSection)
            : m_section(hasSection)
        {
        }

        // False once the end mark has been read.
        bool feed(QStringView line, const ReportEntryFn& onEntry);

    private:
        bool m_section;
        bool m_started = false;
    };

    // The entries of a report file, read a line at a time. False with the reason when the file
    // cannot be read or holds an over-long line.
    bool readReport(const QString& fileName, const ReportEntryFn& onEntry, QString& error);

} // namespace ChipText
