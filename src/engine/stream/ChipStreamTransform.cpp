// Whole-list transforms of TChipStream: expanding, combining, sorting and shuffling.

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "engine/base/Currency.h"
#include "engine/base/Progress.h"
#include "engine/base/RadixSort.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFuncBase.h"
#include "engine/model/OddsTable.h"
#include "engine/stream/ChipStream.h"

namespace {

    // The product of the outcome counts of positions first to limit - 1, which is how many bets
    // ExpandLineInto writes for that range. A zero byte is an empty match and counts as one
    // choice, so masks 3, 0 and 11 give 2 * 1 * 3 = 6. A nonzero byte with an empty low nibble
    // makes the product 0.
    int64_t betCountFrom(const uint8_t* line, int first, int limit)
    {
        int64_t n = 1;
        for (int k = first; k < limit; ++k) {
            if (line[k] != 0) {
                n *= std::popcount(unsigned(line[k] & 0x0F));
            }
        }
        return n;
    }

    // Byte-wise record order as one number: match 1 in the top nibble of 56 bits.
    uint64_t sortKey(const uint8_t* line)
    {
        uint64_t key = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            key = (key << 4) | (line[k] & 0x0F);
        }
        return key;
    }

    // Undoes sortKey. The last match sits in the lowest bits, so the line is filled from its end.
    // sortKey keeps low nibbles only, so a rebuilt line has its upper nibbles cleared.
    void keyToLine(uint64_t key, uint8_t* line)
    {
        for (int k = CurLotDef::MatchCount - 1; k >= 0; --k) {
            line[k] = uint8_t(key & 0x0F);
            key >>= 4;
        }
    }

    constexpr uint64_t kNibbleKeyBits = 56;
    constexpr uint64_t kKeyMask = (uint64_t(1) << kNibbleKeyBits) - 1;

    // Moves the top nibble to the bottom and the others up one place. The mask drops the old top
    // nibble, which the left shift pushes past bit 55.
    uint64_t rotateKey(uint64_t key)
    {
        return ((key << 4) | (key >> (kNibbleKeyBits - 4))) & kKeyMask;
    }

    QByteArray newBlock(int64_t records)
    {
        return TChipStreamBase::NewBlock(records);
    }

} // namespace

// Built by doubling: the bets of the later positions form a block that is copied once per outcome
// of the position before.
int64_t TChipStream::ExpandLineInto(const uint8_t* line, uint8_t* out, int first, int limit)
{
    // Checked before anything is written: a line that stands for no bet has no room in out.
    for (int k = first; k < limit; ++k) {
        // betCountFrom gives 0 for the same lines, so a caller that sizes its buffer by it
        // reserves nothing here.
        if (line[k] != 0 && (line[k] & 0x0F) == 0) {
            return 0; // no outcome the game knows
        }
    }
    int positions[CurLotDef::MatchCount];
    int compound = 0;
    std::memcpy(out, line, TChipStreamBase::LineSize);
    for (int k = first; k < limit; ++k) {
        const uint8_t mask = line[k] & 0x0F;
        if (mask & (mask - 1)) {
            positions[compound++] = k;
            out[k] = mask & uint8_t(-mask); // lowest outcome first
        } else if (line[k] != 0) {
            out[k] = mask;
        }
    }
    int64_t block = 1;
    // Runs from the last compound to the first, so the last position varies fastest. With masks 3
    // and 11, the second position turns one line into 3, then the first copies those 3 lines once
    // with outcome 2: 1-1, 1-2, 1-8, 2-1, 2-2, 2-8.
    for (int c = compound - 1; c >= 0; --c) {
        const int k = positions[c];
        const uint8_t mask = line[k] & 0x0F;
        uint8_t rest = mask & uint8_t(mask - 1); // the outcomes after the lowest
        int64_t copies = 1;
        while (rest) {
            const uint8_t bit = rest & uint8_t(-rest);
            rest &= rest - 1;
            uint8_t* dst = out + copies * block * TChipStreamBase::LineSize;
            std::memcpy(dst, out, size_t(block) * TChipStreamBase::LineSize);
            for (int64_t r = 0; r < block; ++r) {
                dst[r * TChipStreamBase::LineSize + k] = bit;
            }
            ++copies;
        }
        block *= copies;
    }
    return block;
}

// depth counts matches from 1: depth 3 leaves the first two as they are and expands from the third
// on, and 1 or less expands the whole line. A depth beyond the last match appends the line as one
// record.
void TChipStream::ExpandRecord(const TBinChipF& line, int depth)
{
    const int first = std::clamp(depth - 1, 0, CurLotDef::MatchCount);
    const int64_t n = betCountFrom(line.data(), first, CurLotDef::MatchCount);
    if (n <= 0) {
        return;
    }
    std::vector<uint8_t> bets(size_t(n) * TChipStreamBase::LineSize);
    ExpandLineInto(line.data(), bets.data(), first, CurLotDef::MatchCount);
    ReserveRecords(RecordCount() + n);
    for (int64_t i = 0; i < n; ++i) {
        TBinChipF bet;
        std::memcpy(bet.data(), bets.data() + i * TChipStreamBase::LineSize, TChipStreamBase::LineSize);
        AppendRecord(bet);
    }
}

bool TChipStream::ExpandCompounds()
{
    if (CompoundCount() == 0) {
        return true;
    }
    ProgressInfo(QStringLiteral("进行分解复式"));
    const int64_t records = RecordCount();
    int64_t total = 0;
    for (int64_t i = 0; i < records; ++i) {
        total += betCountFrom(RecordData(i), 0, CurLotDef::MatchCount);
        // Tested inside the loop, so the sum stops as soon as it passes MaxCount and no block is
        // allocated for it.
        if (total > MaxCount) {
            return checkTotal(total);
        }
    }
    QByteArray block;
    try {
        block = newBlock(total);
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("内存不足，无法分解复式！"));
    }
    uint8_t* out = reinterpret_cast<uint8_t*>(block.data()) + HeaderSize;
    for (int64_t i = 0; i < records; ++i) {
        // A line that stands for no bet returns 0 and leaves out in place, just as it added 0 to
        // total, so the writes fill exactly the records allocated.
        out += ExpandLineInto(RecordData(i), out, 0, CurLotDef::MatchCount) * TChipStreamBase::LineSize;
    }
    return TakeRecords(std::move(block), total, 0, total);
}

// Appends to a and keeps its earlier elements. Matches from matchCount on are copied unexpanded;
// zero, a negative value or one above MatchCount means the whole line.
void TChipStream::ExpandToArray(const TBinChipF& line, TArrBinChipF& a, int matchCount)
{
    const int limit = (matchCount <= 0 || matchCount > CurLotDef::MatchCount) ? CurLotDef::MatchCount : matchCount;
    const int64_t n = betCountFrom(line.data(), 0, limit);
    if (n <= 0) {
        return;
    }
    const size_t start = a.size();
    a.resize(start + size_t(n));
    ExpandLineInto(line.data(), a[start].data(), 0, limit);
}

namespace {

    // Resolves the first bracket and recurses for the rest: 1(03)(13) becomes 10(13) and 13(13),
    // then 101, 103, 131 and 133. Spaces in a bracket are skipped, an empty bracket yields no text
    // at all, and an unclosed one runs to the end of the text.
    void expandText(const QString& text, QStringList& dest)
    {
        const qsizetype open = text.indexOf(u'(');
        if (open < 0) {
            dest.append(text);
            return;
        }
        const qsizetype close = text.indexOf(u')', open);
        const qsizetype end = close < 0 ? text.size() : close;
        const QString head = text.left(open);
        const QString tail = close < 0 ? QString() : text.mid(close + 1);
        for (qsizetype i = open + 1; i < end; ++i) {
            if (text[i] != u' ') {
                expandText(head + text[i] + tail, dest);
            }
        }
    }

} // namespace

// Adds to dest without clearing it. A stop returns false and leaves the expansions of the earlier
// lines in dest.
bool TChipStream::ExpandTextList(const QStringList& list, QStringList& dest, bool showProgress)
{
    StopFlag().store(false);
    if (showProgress) {
        Progress().SetInfo(QStringLiteral("正在进行复式分解，请稍等 ..."));
        Progress().SetMax(list.size());
    }
    bool completed = true;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (showProgress) {
            Progress().SetPosition(i + 1);
        }
        if (StopRequested()) {
            completed = false;
            break;
        }
        expandText(list[i], dest);
    }
    if (showProgress) {
        ProgressFree();
    }
    return completed;
}

// Greedy merging, one match per pass. Two records merge only when their other thirteen masks are
// equal, so the union holds no bet that was in neither. Shown on two matches, 1-1, 1-2, 2-1 and
// 2-2 first become 3-1 and 3-2, then 3-3.
bool TChipStream::CombineToCompounds()
{
    const int64_t n0 = RecordCount();
    if (n0 <= 1) {
        return true;
    }
    Progress().SetInfo(QStringLiteral("正在将投注结果合成复式，请稍等 ..."));
    Progress().SetMax(n0 * CurLotDef::MatchCount);
    Progress().SetPosition(0);

    std::vector<uint64_t> keys(static_cast<size_t>(n0));
    for (int64_t i = 0; i < n0; ++i) {
        keys[size_t(i)] = sortKey(RecordData(i));
    }
    // Pass i puts match i in the low nibble: records that differ only there become neighbours once
    // sorted, and merge by OR-ing their low nibbles. Fourteen rotations bring the key back.
    for (int match = 0; match < CurLotDef::MatchCount; ++match) {
        for (uint64_t& k : keys) {
            k = rotateKey(k);
        }
        RadixSort::sort(keys, int(kNibbleKeyBits));
        size_t out = 0;
        for (size_t j = 0; j < keys.size(); ++j) {
            // Equal keys pass this test too, so duplicates collapse into one record. The write
            // index never overtakes j, which allows compacting in place.
            if (out > 0 && (keys[out - 1] >> 4) == (keys[j] >> 4)) {
                keys[out - 1] |= keys[j] & 0x0F;
            } else {
                keys[out++] = keys[j];
            }
        }
        keys.resize(out);
        Progress().SetPosition((match + 1) * n0);
        if (StopRequested()) {
            return false;
        }
    }
    QByteArray block = newBlock(int64_t(keys.size()));
    uint8_t* line = reinterpret_cast<uint8_t*>(block.data()) + HeaderSize;
    // After the last pass the keys are back in the layout of sortKey and sorted, so the compounds
    // come out in ascending record order.
    for (uint64_t key : keys) {
        keyToLine(key, line);
        line += TChipStreamBase::LineSize;
    }
    const int64_t records = int64_t(keys.size());
    return TakeRecords(std::move(block), records, TotalBets() - records, TotalBets());
}

// Mode 1 sorts by record bytes. Otherwise the last digit decides: 3 and 4 by the sum of the odds,
// 5 and 6 by their product, the rest by bet count, with 2, 4, 6 and 8 descending. Mode 11 sorts by
// bet count, as only the exact value 1 selects byte order.
bool TChipStream::Sort(int mode, const TOddsTable* odds)
{
    const int m = mode % 10;
    const bool byOdds = mode != 1 && m >= 3 && m <= 6;
    if (byOdds && odds == nullptr) {
        return false;
    }
    // Odds keys are taken per single bet, so compounds are split first, and the record count is
    // read afterwards. The expansion stays even if the sort is then stopped.
    if (byOdds && !ExpandCompounds()) {
        return false;
    }
    const int64_t n = RecordCount();
    StopFlag().store(false);
    Progress().SetInfo(QStringLiteral("正在进行投注结果排序，请稍等 ..."));
    Progress().ShowAnimation(false);
    Progress().SetPosition(0);
    Progress().SetMax(n);

    QByteArray block = newBlock(n);
    uint8_t* out = reinterpret_cast<uint8_t*>(block.data()) + HeaderSize;
    if (mode == 1) {
        std::vector<uint64_t> keys(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            keys[size_t(i)] = sortKey(RecordData(i));
        }
        RadixSort::sort(keys, int(kNibbleKeyBits));
        for (uint64_t key : keys) {
            keyToLine(key, out);
            out += TChipStreamBase::LineSize;
        }
    } else {
        // Equal keys keep their record order.
        struct Keyed
        {
            int64_t key;
            uint32_t index;
        };
        std::vector<Keyed> keyed(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            const TBinChipF line = Record(i);
            int64_t key;
            if (m == 3 || m == 4) {
                key = TOddsMath::Sum(*odds, TAChipFunc::MasksToDigits(line)).raw();
            } else if (m == 5 || m == 6) {
                key = TOddsMath::Product(*odds, TAChipFunc::MasksToDigits(line)).raw();
            } else {
                key = TAChipFunc::BetCount(line) * Currency::Scale;
            }
            keyed[size_t(i)] = {key, uint32_t(i)};
            if (i % 65536 == 0) {
                Progress().SetPosition(i);
                if (StopRequested()) {
                    ProgressFree();
                    return false;
                }
            }
        }
        const bool descending = m == 2 || m == 4 || m == 6 || m == 8;
        // std::sort alone may reorder ties, so the index settles them; it stays ascending in a
        // descending sort too.
        std::sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
            if (a.key != b.key) {
                return descending ? a.key > b.key : a.key < b.key;
            }
            return a.index < b.index;
        });
        for (const Keyed& k : keyed) {
            std::memcpy(out, RecordData(k.index), TChipStreamBase::LineSize);
            out += TChipStreamBase::LineSize;
        }
    }
    Progress().SetPosition(n);
    ProgressFree();
    return TakeRecords(std::move(block), n, TotalBets() - n, TotalBets());
}

bool TChipStream::Shuffle(uint64_t seed)
{
    const int64_t n = RecordCount();
    QByteArray block = newBlock(n);
    // The shuffle works on a copy in the new block. The cast relies on TBinChipF being exactly
    // LineSize bytes, packed back to back.
    auto* lines = reinterpret_cast<TBinChipF*>(block.data() + HeaderSize);
    std::memcpy(lines, RecordData(0), size_t(n) * TChipStreamBase::LineSize);
    TLotFuncBase::ShuffleBets(std::span<TBinChipF>(lines, size_t(n)), seed);
    return TakeRecords(std::move(block), n, TotalBets() - n, TotalBets());
}
