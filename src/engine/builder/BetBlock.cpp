/*
 * Collects bet lines of fixed size behind a header-sized gap, so that the finished block can
 * become a stream's storage without copying. Lines enter through Room, which may move the block,
 * and count once m_count is raised. AppendTo ends the cycle by moving or copying them into the
 * stream and leaving the block empty for reuse.
 */
#include "engine/builder/BetBlock.h"

#include <algorithm>
#include <bit>

#include "engine/stream/ChipStream.h"

namespace {

    // A block whose unused room is worth giving back.
    constexpr int64_t kSlackLines = 65536;

} // namespace

void TBetBlock::Reserve(int64_t lines)
{
    if (lines > m_capacity) {
        grow(lines);
    }
}

void TBetBlock::grow(int64_t needed)
{
    // At least doubling keeps repeated appends cheap: a full block of 1024 lines asked for 1025
    // grows to 2048.
    const int64_t capacity = std::max<int64_t>({needed, m_capacity * 2, 1024});
    QByteArray block = TChipStreamBase::NewBlock(capacity);
    if (m_count > 0) {
        std::memcpy(block.data() + TChipStreamBase::HeaderSize, lines(), size_t(m_count) * LineSize);
    }
    m_block = std::move(block);
    m_capacity = capacity;
}

int64_t TBetBlock::AppendExpanded(const TBinChipF& line)
{
    // Counted first, so the room is reserved before anything is written.
    int64_t n = 1;
    for (int k = 0; k < TChipStreamBase::LineSize; ++k) {
        const uint8_t mask = line[k] & 0x0F;
        if (line[k] != 0 && mask == 0) {
            return 0; // no outcome the game knows: the line stands for no bet
        }
        // A zero byte leaves the product alone. Masks 0x03 and 0x07 with the rest zero give 2 * 3
        // = 6 lines.
        if (mask != 0) {
            n *= std::popcount(unsigned(mask));
        }
    }
    // Room(n) points just past the counted lines, so m_count is raised after the write.
    TChipStream::ExpandLineInto(line.data(), Room(n), 0, TChipStreamBase::LineSize);
    m_count += n;
    return n;
}

bool TBetBlock::AppendTo(TChipStream& stream, int64_t compounds, int64_t totalBets)
{
    const int64_t records = int64_t(stream.RecordCount()) + m_count;
    const int64_t total = int64_t(stream.TotalBets()) + totalBets;
    if (records > TChipStreamBase::MaxCount || total > TChipStreamBase::MaxCount || total < 0) {
        return false;
    }
    if (stream.RecordCount() > 0) {
        stream.ReserveRecords(records);
        for (int64_t i = 0; i < m_count; ++i) {
            TBinChipF line;
            std::memcpy(line.data(), Line(i), LineSize);
            stream.AppendRecord(line);
        }
        stream.RecountRecords();
        stream.SetCompoundCount(int32_t(stream.CompoundCount() + compounds));
        stream.SetTotalBets(int32_t(total));
    } else {
        // With 1000 lines, a capacity of 60000 is handed over as it is, while 100000 leaves 99000
        // unused, above the limit, and is copied.
        if (m_capacity - m_count > std::max(m_count, kSlackLines)) {
            QByteArray fit = TChipStreamBase::NewBlock(m_count);
            std::memcpy(fit.data() + TChipStreamBase::HeaderSize, lines(), size_t(m_count) * LineSize);
            m_block = std::move(fit);
        } else if (m_block.isEmpty()) {
            m_block = TChipStreamBase::NewBlock(0);
        }
        stream.TakeRecords(std::move(m_block), m_count, compounds, totalBets);
    }
    m_block = QByteArray();
    m_capacity = 0;
    m_count = 0;
    return true;
}
