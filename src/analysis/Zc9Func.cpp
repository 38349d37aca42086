/*
 * Converts 14-match bets into bets on chosen sets of matches by blanking the matches outside each
 * set. ReadInput supplies the bets, CheckParams collects complaints about the selection, and
 * Convert checks the output size before the private convert does the work. Without the dedupe each
 * bet yields one line per set, in input order. With it every result becomes a 28-bit key marked in
 * a bitmap, which is read back as distinct single bets in text order.
 */
#include "analysis/Zc9Func.h"

#include <QFileInfo>

#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "engine/base/Progress.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"

namespace {

    // A single bet as a number whose order is that of its text: 2 bits a match, match 1 the most
    // significant, "#" 0, "0" 1, "1" 2, "3" 3.
    int rankOf(uint8_t mask)
    {
        // Only the single outcomes 1, 2 and 8 have a rank of their own. A compound mask would come
        // out as 0 like a blank match, so compounds must be expanded before a key is made.
        switch (mask & 0x0F) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 8:
            return 3;
        default:
            return 0;
        }
    }

    // The 14 matches fill 28 bits. A bet starting with "3" and "1" begins (3 << 2) | 2 = 14, above
    // "3", "0" with 13, just as the texts compare.
    uint64_t sortKey(const TBinChipF& single)
    {
        uint64_t key = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            key = (key << 2) | uint64_t(rankOf(single[size_t(k)]));
        }
        return key;
    }

    // The masks of 7 matches for each 14-bit half of a sort key.
    const auto HalfMasks = [] {
        // Indexed by rank, so this must stay the exact inverse of rankOf. The shift reads the top
        // two bits for k = 0, which puts the first match of the half first.
        static constexpr uint8_t Masks[4] = {0, 1, 2, 8};
        std::vector<std::array<uint8_t, 7>> t(size_t(1) << 14);
        for (size_t x = 0; x < t.size(); ++x) {
            for (int k = 0; k < 7; ++k) {
                t[x][size_t(k)] = Masks[(x >> (2 * (6 - k))) & 3];
            }
        }
        return t;
    }();

    // The upper 14 bits hold matches 1 to 7 and the lower 14 bits matches 8 to 14, so two table
    // lookups replace fourteen separate decodings.
    TBinChipF fromSortKey(uint64_t key)
    {
        TBinChipF m;
        std::memcpy(m.data(), HalfMasks[size_t(key >> 14) & 0x3FFF].data(), 7);
        std::memcpy(m.data() + 7, HalfMasks[size_t(key) & 0x3FFF].data(), 7);
        return m;
    }

    // The sort-key bits of the matches of a position set.
    uint64_t keyMask(const TArrFlag& flags)
    {
        // Position flags count from 1, hence the k + 1. Because a blank match has rank 0, key &
        // mask equals the key of the bet that MakeCodes would cut with the same flags.
        uint64_t mask = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            mask = (mask << 2) | (flags[size_t(k) + 1] ? 3u : 0u);
        }
        return mask;
    }

    bool isSingle(const TBinChipF& m)
    {
        return !PackedLine::hasCompoundNibble(PackedLine::fromMasks(m));
    }

} // namespace

void TZc9Func::CodesToText(const TBinChipF& codes, QString& text)
{
    text = TAChipFunc::MasksToCompact(codes);
}

TBinChipF TZc9Func::MakeCodes(const TBinChipF& codes, const TArrFlag& flags)
{
    TBinChipF out = codes;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        if (flags[size_t(k) + 1] == 0) {
            out[size_t(k)] = 0;
        }
    }
    return out;
}

void TZc9Func::MakeLine(const TBinChipF& codes, const TArrFlag& flags, QString& text)
{
    CodesToText(MakeCodes(codes, flags), text);
}

// A file that does not exist is not an error: it gives an empty list and true, and CheckParams
// then reports the empty input. False means that an existing file could not be loaded.
bool TResult14To9::ReadInput(const QString& fileName, QStringList& lines, QString* error)
{
    lines.clear();
    if (!QFileInfo::exists(fileName)) {
        return true;
    }
    // Each input bet is converted in the file's order, compounds among the singles.
    TChipStream bets;
    if (!bets.LoadBets(fileName, TChipStream::TextOrder::FileOrder)) {
        if (error) {
            *error = bets.ErrorString();
        }
        return false;
    }
    bets.ToStrings(lines, false);
    return true;
}

// Gathers every complaint instead of stopping at the first; an empty string means the parameters
// are fine. For n = 9 at least 9 matches must be allowed and at most 9 may be bankers.
QString TResult14To9::CheckParams(int inputCount, const QString& allowedMask, const QString& bankerMask, int n)
{
    QString errors;
    if (inputCount <= 0) {
        errors += QStringLiteral("◎ 14场投注结果不能为空\r\n");
    }
    if (n <= 0) {
        errors += QStringLiteral("◎ 投注区没有选择场次，转换后的场次数不能为 0\r\n");
    }
    if (allowedMask.count(u'Y') < n) {
        errors += QStringLiteral("◎ 所选择的投注场次不能少于 %1 场\r\n").arg(n);
    }
    if (bankerMask.count(u'Y') > n) {
        errors += QStringLiteral("◎ 所选择的胆码场次不能超过 %1 场\r\n").arg(n);
    }
    return errors;
}

// Gives -1 when the result would pass the limit and 0 when there is nothing to convert. With a
// limit of 1000 and 300 sets, the division gives 3: three inputs pass with 900 lines, four are
// refused.
int64_t TResult14To9::OutputCount(int64_t inputs, size_t sets)
{
    if (inputs <= 0 || sets == 0) {
        return 0;
    }
    // Compared by division, so that no product can overflow on the way.
    if (uint64_t(inputs) > uint64_t(TChipStreamBase::MaxBuiltCount) / sets) {
        return -1;
    }
    return inputs * int64_t(sets);
}

// The dedupe is exempt because its memory depends on the number of distinct bets, not on inputs
// times sets.
QString TResult14To9::OutputError(int64_t inputs, size_t sets, bool dedupe)
{
    if (dedupe || OutputCount(inputs, sets) >= 0) {
        return QString();
    }
    return QStringLiteral("转换后的投注结果超过 %1 条，无法转换！").arg(TChipStreamBase::MaxBuiltCount);
}

bool TResult14To9::Convert(
    const QStringList& input, const TArrArrFlag& sets, bool dedupe, TArrBinChipF& out, QString* error)
{
    out.clear();
    if (error) {
        error->clear();
    }
    // Refused before anything is reserved: the output is input x sets lines of 14 bytes.
    const QString tooMany = OutputError(input.size(), sets.size(), dedupe);
    if (!tooMany.isEmpty()) {
        if (error) {
            *error = tooMany;
        }
        return false;
    }
    try {
        return convert(input, sets, dedupe, out);
    } catch (const std::bad_alloc&) {
        // Assigning a new array gives the memory back, whereas clear() would keep the capacity
        // already reserved.
        out = TArrBinChipF();
        if (error) {
            *error = QStringLiteral("内存不足，无法转换投注结果！");
        }
        return false;
    }
}

bool TResult14To9::convert(const QStringList& input, const TArrArrFlag& sets, bool dedupe, TArrBinChipF& out)
{
    Progress().SetMax(std::max<int64_t>(0, input.size() - 1));
    std::vector<uint64_t> keyMasks;
    keyMasks.reserve(sets.size());
    for (const TArrFlag& f : sets) {
        keyMasks.push_back(keyMask(f));
    }
    // With the dedupe, a bit for every possible single bet (4^14, 32 MB): read in order, the set
    // bits are the distinct bets in the order of their texts.
    std::vector<uint64_t> seen;
    // The upper bits of the key choose the word and the low six the bit: key 130 goes to word 2,
    // bit 2. Marking a key twice changes nothing, and that is what removes duplicates.
    const auto mark = [&seen](uint64_t key) {
        seen[size_t(key >> 6)] |= uint64_t(1) << (key & 63);
    };
    if (dedupe) {
        seen.assign(size_t(1) << (2 * CurLotDef::MatchCount - 6), 0);
    } else {
        out.reserve(size_t(input.size()) * sets.size());
    }
    TArrBinChipF singles;
    for (qsizetype i = 0; i < input.size(); ++i) {
        // A stop also returns false, but error stays empty as Convert cleared it, so a caller can
        // tell it from a failure.
        if (StopRequested()) {
            out.clear();
            return false;
        }
        if ((i & 63) == 0) {
            Progress().SetPosition(std::max<qsizetype>(1, i));
        }
        TBinChipF codes = TAChipFunc::ClearMasks();
        TAChipFunc::CompactToMasks(input[i], codes);
        // Compound bets stay compound here; nothing is expanded or reordered.
        if (!dedupe) {
            for (const TArrFlag& f : sets) {
                out.push_back(TZc9Func::MakeCodes(codes, f));
            }
        } else if (isSingle(codes)) {
            // A single bet needs its key only once; each set then costs one AND instead of a new
            // cut and a new key.
            const uint64_t key = sortKey(codes);
            for (uint64_t m : keyMasks) {
                mark(key & m);
            }
        } else {
            // The bet is cut before it is expanded, so matches outside the set do not multiply the
            // work: with three double matches, two of them outside, 2 singles arise instead of 8.
            for (const TArrFlag& f : sets) {
                singles.clear();
                TChipStream::ExpandToArray(TZc9Func::MakeCodes(codes, f), singles, CurLotDef::MatchCount);
                for (const TBinChipF& s : singles) {
                    mark(sortKey(s));
                }
            }
        }
    }
    if (dedupe) {
        Progress().SetInfo(QStringLiteral("正在进行重复投注结果删除，请稍等 ..."));
        // Counts the set bits first, so the output is reserved at its exact size.
        size_t distinct = 0;
        for (uint64_t word : seen) {
            distinct += size_t(std::popcount(word));
        }
        out.reserve(distinct);
        for (size_t i = 0; i < seen.size(); ++i) {
            // word & (word - 1) clears the lowest set bit, so the keys come out ascending: word 2
            // with bits 1 and 3 set gives 129 and then 131.
            for (uint64_t word = seen[i]; word != 0; word &= word - 1) {
                out.push_back(fromSortKey((uint64_t(i) << 6) | uint64_t(std::countr_zero(word))));
            }
        }
    }
    return true;
}
