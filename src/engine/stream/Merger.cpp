/*
 * Gathers bet records from several streams and counts how often each single bet occurs among them.
 * Merging splits the gathered records into single bets, packs each into a key of two bits per
 * match, sorts the keys and turns each run of equal keys into one entry with its count. The
 * entries can then be read as text, reordered, or written back to a stream by a range of counts.
 * They reflect the source as it was at the last merge, since adding or clearing source records
 * does not touch them.
 */
#include "engine/stream/Merger.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "engine/base/Progress.h"
#include "engine/base/RadixSort.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

namespace {

    constexpr int kRankKeyBits = 2 * CurLotDef::MatchCount;
    // Progress is reported, and the stop flag read, every this many records.
    constexpr int64_t kMergeProgressStep = 1 << 14;

    // Both tables are indexed by rank. The characters ascend in the same order as the ranks, so
    // ordering entries by key also orders them by text. Mask bit 4 has no rank.
    constexpr char kRankChar[4] = {'#', '0', '1', '3'};
    constexpr uint8_t kRankMask[4] = {0, 1, 2, 8};

    // The ranks a match offers, at most three; none for a mask the game does not know.
    int ranksOf(uint8_t mask, int* ranks)
    {
        if (mask == 0) {
            ranks[0] = 0;
            return 1;
        }
        int n = 0;
        if (mask & 1) {
            ranks[n++] = 1;
        }
        if (mask & 2) {
            ranks[n++] = 2;
        }
        if (mask & 8) {
            ranks[n++] = 3;
        }
        return n;
    }

    // The exact number of keys appendKeys writes for line, at most 3^14. A single match with a
    // mask like 4 offers no rank and makes it 0.
    int64_t singleCount(const TBinChipF& line)
    {
        int ranks[3];
        int64_t n = 1;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            n *= ranksOf(line[size_t(k)], ranks);
        }
        return n;
    }

    // The rank of a byte that holds one outcome or none; -1 for a compound or an unknown mask.
    constexpr std::array<int8_t, 256> kSingleRank = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        t[0] = 0;
        t[1] = 1;
        t[2] = 2;
        t[8] = 3;
        return t;
    }();

    // Appends the keys of the single bets of line: an odometer over the matches, the last fastest.
    void appendKeys(const TBinChipF& line, uint64_t*& out)
    {
        // Nearly every gathered record is a single bet already.
        uint64_t single = 0;
        // A compound ends this loop early; the partial key is dropped and the general path starts
        // again from the first match.
        int m = 0;
        for (; m < CurLotDef::MatchCount; ++m) {
            const int rank = kSingleRank[line[size_t(m)]];
            if (rank < 0) {
                break;
            }
            single = (single << 2) | uint64_t(rank);
        }
        if (m == CurLotDef::MatchCount) {
            *out++ = single;
            return;
        }
        int ranks[CurLotDef::MatchCount][3];
        int counts[CurLotDef::MatchCount];
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            counts[k] = ranksOf(line[size_t(k)], ranks[k]);
            if (counts[k] == 0) {
                return;
            }
        }
        int digit[CurLotDef::MatchCount] = {};
        for (;;) {
            uint64_t key = 0;
            for (int k = 0; k < CurLotDef::MatchCount; ++k) {
                key = (key << 2) | uint64_t(ranks[k][digit[k]]);
            }
            *out++ = key;
            int k = CurLotDef::MatchCount - 1;
            // Advances the last match and carries to the left when it wraps. With 2 and 3 ranks in
            // the last two matches the digits run 00, 01, 02, 10, 11, 12; a carry past the first
            // match ends the loop.
            while (k >= 0 && ++digit[k] == counts[k]) {
                digit[k] = 0;
                --k;
            }
            if (k < 0) {
                return;
            }
        }
    }

} // namespace

void TMerger::AddStream(const TChipStream& list)
{
    const int64_t n = list.RecordCount();
    const size_t start = m_source.size();
    m_source.resize(start + size_t(n));
    // m_source[start] exists only when something was added, so an empty stream must skip the copy.
    if (n > 0) {
        std::memcpy(m_source[start].data(), list.RecordData(0), size_t(n) * TChipStreamBase::LineSize);
    }
}

void TMerger::ClearSource()
{
    std::vector<TBinChipF>().swap(m_source);
}

QString TMerger::SourceText(int64_t i) const
{
    return TAChipFunc::MasksToCompact(m_source[size_t(i)]);
}

QString TMerger::SourceAllText() const
{
    QString text;
    text.reserve(qsizetype(m_source.size()) * 16);
    for (const TBinChipF& line : m_source) {
        text += TAChipFunc::MasksToCompact(line);
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool TMerger::Merge(QString* error)
{
    // The old result goes first, so a failed or stopped merge leaves an empty list, not a stale
    // one.
    ClearMerged();
    std::vector<Entry> merged;
    if (!BuildMerged(merged, error)) {
        return false;
    }
    TakeMerged(std::move(merged));
    return true;
}

void TMerger::TakeMerged(std::vector<Entry> merged)
{
    m_merged = std::move(merged);
}

// Builds into the caller's vector and leaves m_merged alone. A false return with an empty error
// text means the merge was stopped.
bool TMerger::BuildMerged(std::vector<Entry>& merged, QString* error) const
{
    if (error) {
        error->clear();
    }
    merged.clear();
    const int64_t n = int64_t(m_source.size());
    ProgressSink& progress = Progress();
    progress.SetInfo(QStringLiteral("正在进行合并投注，请稍等 ..."));
    progress.SetPosition(0);
    progress.SetMax(n);

    int64_t singles = 0;
    for (const TBinChipF& line : m_source) {
        singles += singleCount(line);
    }
    std::vector<uint64_t> keys;
    try {
        keys.resize(size_t(singles));
    } catch (const std::exception&) {
        if (error) {
            *error = QStringLiteral("内存不足，无法合并投注！");
        }
        return false;
    }
    // appendKeys writes through this pointer without a bounds check and relies on the sum of
    // singleCount above.
    uint64_t* out = keys.data();
    for (int64_t i = 0; i < n; ++i) {
        appendKeys(m_source[size_t(i)], out);
        if (i % kMergeProgressStep == 0) {
            progress.SetPosition(i);
            if (StopRequested()) {
                return false;
            }
        }
    }
    keys.resize(size_t(out - keys.data()));
    RadixSort::sort(keys, kRankKeyBits);
    if (StopRequested()) {
        return false;
    }
    size_t runs = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        runs += (i == 0 || keys[i] != keys[i - 1]) ? 1 : 0;
    }
    merged.reserve(runs);
    // Sorting has made equal bets neighbours, so j - i is the count: keys 5, 5, 9 give the entries
    // (5, 2) and (9, 1). A key has 28 bits, so narrowing it to 32 loses nothing.
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[i]) {
            ++j;
        }
        merged.push_back({uint32_t(keys[i]), uint32_t(j - i)});
        i = j;
    }
    progress.SetPosition(n);
    return true;
}

QString TMerger::MergedText(int64_t i) const
{
    return KeyText(m_merged[size_t(i)].key);
}

void TMerger::ClearMerged()
{
    std::vector<Entry>().swap(m_merged);
}

// The stable sort keeps the previous order among ties: sorting by text and then by count leaves
// equal counts in text order.
void TMerger::SortMerged(SortColumn column, bool descending)
{
    const auto value = [column](const Entry& m) -> uint64_t {
        return column == SortColumn::Text ? m.key : m.count;
    };
    if (descending) {
        std::stable_sort(m_merged.begin(), m_merged.end(), [&](const Entry& a, const Entry& b) {
            return value(a) > value(b);
        });
    } else {
        std::stable_sort(m_merged.begin(), m_merged.end(), [&](const Entry& a, const Entry& b) {
            return value(a) < value(b);
        });
    }
}

// Both bounds are inclusive, and min above max keeps nothing. The same test sizes the block and
// selects what is written, so the two must agree. An entry is written once whatever its count, in
// the current order of the list.
bool TMerger::Return(int64_t min, int64_t max, TChipStream& out, QString* error) const
{
    const auto inRange = [min, max](const Entry& m) {
        return int64_t(m.count) >= min && int64_t(m.count) <= max;
    };
    const int64_t kept = std::count_if(m_merged.begin(), m_merged.end(), inRange);
    QByteArray block;
    try {
        block = TChipStreamBase::NewBlock(kept);
    } catch (const std::bad_alloc&) {
        if (error) {
            *error = QStringLiteral("内存不足，无法返回合并结果！");
        }
        return false;
    }
    uint8_t* dst = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    for (const Entry& m : m_merged) {
        if (inRange(m)) {
            const TBinChipF line = KeyMasks(m.key);
            std::memcpy(dst, line.data(), TChipStreamBase::LineSize);
            dst += TChipStreamBase::LineSize;
        }
    }
    if (!out.TakeRecords(std::move(block), kept, 0, kept)) {
        if (error) {
            *error = out.ErrorString();
        }
        return false;
    }
    return true;
}

// The last match is in the lowest two bits, so the text is filled from its end. Key 7 is binary 01
// 11 and gives twelve '#' followed by "03".
QString TMerger::KeyText(uint32_t key)
{
    char text[CurLotDef::MatchCount];
    for (int k = CurLotDef::MatchCount - 1; k >= 0; --k) {
        text[k] = kRankChar[key & 3];
        key >>= 2;
    }
    return QString::fromLatin1(text, CurLotDef::MatchCount);
}

TBinChipF TMerger::KeyMasks(uint32_t key)
{
    TBinChipF line{};
    for (int k = CurLotDef::MatchCount - 1; k >= 0; --k) {
        line[size_t(k)] = kRankMask[key & 3];
        key >>= 2;
    }
    return line;
}
