#pragma once

// Bet lines written straight into the block of a bet stream: the generators reserve room once and
// fill it line by line, with no allocation per bet, then hand the block to the stream whole.

#include <QByteArray>

#include <cstdint>
#include <cstring>

#include "engine/model/ChipTypes.h"
#include "engine/stream/ChipStreamBase.h"

class TChipStream;

class TBetBlock
{
public:
    static constexpr int LineSize = TChipStreamBase::LineSize;

    // Room for this many lines. Throws std::bad_alloc.
    void Reserve(int64_t lines);

    // Room for n more lines at the end, grown when needed; Commit(n) then counts what was written.
    uint8_t* Room(int64_t n)
    {
        if (m_count + n > m_capacity) {
            grow(m_count + n);
        }
        return lines() + m_count * LineSize;
    }
    void Commit(int64_t n)
    {
        m_count += n;
    }
    void Append(const uint8_t* line)
    {
        std::memcpy(Room(1), line, LineSize);
        ++m_count;
    }
    void Append(const TBinChipF& line)
    {
        Append(line.data());
    }
    // Appends the single bets of the line, positions left to right, outcomes in ascending order;
    // returns how many.
    int64_t AppendExpanded(const TBinChipF& line);

    int64_t Count() const
    {
        return m_count;
    }
    uint8_t* Line(int64_t index)
    {
        return lines() + index * LineSize;
    }
    // Keeps the first n lines.
    void Truncate(int64_t n)
    {
        m_count = n < m_count ? n : m_count;
    }

    // Appends the lines to the stream (taking the block whole when the stream is empty) and adds to
    // its counts; a block left mostly unused is first copied to one of its size. False, stream
    // unchanged, when a count would no longer fit the header.
    bool AppendTo(TChipStream& stream, int64_t compounds, int64_t totalBets);

private:
    uint8_t* lines()
    {
        return reinterpret_cast<uint8_t*>(m_block.data()) + TChipStreamBase::HeaderSize;
    }
    void grow(int64_t needed);

    QByteArray m_block;
    int64_t m_capacity = 0;
    int64_t m_count = 0;
};
