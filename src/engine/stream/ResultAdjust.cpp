/*
 * Edits and counts the outcomes of a bet list, where each record is a row of mask bytes, one per
 * match. Every edit clamps its range, fills a new block while the source list is only read, and
 * hands the block with its counts to the output stream at the end. ReplaceMatch may produce more
 * records than it reads, while ReplaceSubstring and Adjust edit a full copy in place and keep the
 * record count. A false result with an empty error text means that the user stopped the run.
 * CountOutcomes and Shares give the figures that Adjust works towards, and Shares and Adjust both
 * round through Apportion.
 */
#include "engine/stream/ResultAdjust.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/base/Progress.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

namespace {

    // Progress and the stop flag are looked at once per 65536 records, which keeps their cost out
    // of the inner loops.
    constexpr int64_t kAdjustProgressStep = 1 << 16;

    // The digit of a single outcome mask, -1 for anything else.
    int digitOf(uint8_t mask)
    {
        switch (mask) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 8:
            return 3;
        default:
            return -1;
        }
    }

    // Indexed by digit, the reverse of digitOf. Digit 2 has no mask, so its quota must stay 0 or
    // Adjust would write an empty choice.
    constexpr uint8_t kDigitMask[4] = {1, 2, 0, 8};

    // Returns false in every case, so a caller can fail and report in one statement.
    bool noMemory(QString* error)
    {
        if (error) {
            *error = QStringLiteral("内存不足，无法替换投注结果！");
        }
        return false;
    }

    // Progress and the stop flag of the loops over a range; true when the user stopped.
    bool stepProgress(int64_t done)
    {
        // A count of 0 also passes this test. ReplaceMatch counts from 0 and so checks the stop
        // flag on its first record; the other loops count from 1 and first check it at record
        // 65536.
        if (done % kAdjustProgressStep == 0) {
            Progress().SetPosition(done);
            return StopRequested();
        }
        return false;
    }

    void startProgress(const QString& info, int64_t max)
    {
        ProgressSink& progress = Progress();
        progress.SetInfo(info);
        progress.SetPosition(0);
        progress.SetMax(max);
    }

    // A copy of the list's records and counts in a block of its own, for edits in place.
    bool copyRecords(const TChipStream& list, QByteArray& block, QString* error)
    {
        try {
            block = TChipStreamBase::NewBlock(list.RecordCount());
        } catch (const std::bad_alloc&) {
            return noMemory(error);
        }
        // Without records there is no record 0 to read from, and the new block stays as it was
        // allocated.
        if (list.RecordCount() > 0) {
            std::memcpy(block.data() + TChipStreamBase::HeaderSize,
                        list.RecordData(0),
                        size_t(list.RecordCount()) * TChipStreamBase::LineSize);
        }
        return true;
    }

    // The three counts must describe the block exactly as it was filled, since they are passed on
    // without being recomputed here.
    bool take(TChipStream& out, QByteArray block, int64_t records, int64_t compounds, int64_t bets, QString* error)
    {
        if (!out.TakeRecords(std::move(block), records, compounds, bets)) {
            if (error) {
                *error = out.ErrorString();
            }
            return false;
        }
        return true;
    }

    // Indexed by the low four bits of a mask. The question mark stands for a compound or an
    // unknown mask, which has no single character.
    constexpr char kMaskChar[16] = {'#', '0', '1', '?', '?', '?', '?', '?', '3', '?', '?', '?', '?', '?', '?', '?'};

    bool isBetChar(QChar c)
    {
        return c == u'#' || c == u'0' || c == u'1' || c == u'3';
    }

    // The default branch serves "#", because the characters have passed isBetChar before they get
    // here.
    uint8_t betCharMask(char c)
    {
        switch (c) {
        case '0':
            return 1;
        case '1':
            return 2;
        case '3':
            return 8;
        default:
            return 0;
        }
    }

} // namespace

TResultAdjust::Range TResultAdjust::All(const TChipStream& list)
{
    return {1, list.RecordCount()};
}

// A range beyond the list comes out empty: 50..60 on 40 records becomes 50..40, whose count is 0,
// and the loops over it do not run. An empty list gives 1..0 in the same way.
TResultAdjust::Range TResultAdjust::Clamp(const TChipStream& list, Range range)
{
    range.first = std::max<int64_t>(range.first, 1);
    range.last = std::min<int64_t>(range.last, list.RecordCount());
    return range;
}

// The masks combine by OR, so zero and three together give 1 + 8 = 9, which ReplaceMatch later
// splits into two single bets.
uint8_t TResultAdjust::ReplacementMask(bool zero, bool one, bool three)
{
    return uint8_t((zero ? 1 : 0) | (one ? 2 : 0) | (three ? 8 : 0));
}

bool TResultAdjust::ReplaceMatch(const TChipStream& list,
                                 Range range,
                                 int match,
                                 uint8_t replacement,
                                 std::optional<uint8_t> condition,
                                 TChipStream& out,
                                 QString* error)
{
    if (error) {
        error->clear();
    }
    range = Clamp(list, range);
    // A match number outside the valid span is pulled to the nearest end, so k is a valid index
    // into a record.
    const int k = std::clamp(match, 1, CurLotDef::MatchCount) - 1;
    const int64_t records = list.RecordCount();
    const auto changes = [&](int64_t i) {
        const uint8_t* line = list.RecordData(i);
        // The condition compares the whole mask, so a compound that merely includes the wanted
        // outcome does not match it.
        return i + 1 >= range.first && i + 1 <= range.last && (!condition || line[k] == *condition);
    };
    // Every record splits into its single bets, as the whole list is split after the edit.
    int64_t singles = 0;
    // The edit is made on a scratch copy, as the record itself belongs to the source list.
    uint8_t scratch[TChipStreamBase::LineSize];
    for (int64_t i = 0; i < records; ++i) {
        std::memcpy(scratch, list.RecordData(i), TChipStreamBase::LineSize);
        if (changes(i)) {
            scratch[k] = replacement;
        }
        singles += TChipStreamBase::RecordBets(scratch);
        // Checking after every record ends the count as soon as the limit is passed, before any
        // block is requested.
        if (singles > TChipStreamBase::MaxCount) {
            return noMemory(error);
        }
    }
    QByteArray block;
    try {
        block = TChipStreamBase::NewBlock(singles);
    } catch (const std::bad_alloc&) {
        return noMemory(error);
    }
    startProgress(QStringLiteral("正在进行场次替换，请稍等..."), records);
    uint8_t* const start = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    uint8_t* dst = start;
    // The second pass must make the same edits as the counting pass, because the block was sized
    // from that count. A single bet given the mask 3 was counted as two bets and fills two lines
    // here.
    for (int64_t i = 0; i < records; ++i) {
        std::memcpy(scratch, list.RecordData(i), TChipStreamBase::LineSize);
        if (changes(i)) {
            scratch[k] = replacement;
        }
        dst += TChipStream::ExpandLineInto(scratch, dst, 0, CurLotDef::MatchCount) * TChipStreamBase::LineSize;
        if (stepProgress(i)) {
            TChipStreamBase::RecycleBlock(std::move(block));
            return false;
        }
    }
    // Only single bets were written, so records and bets are the same number and there are no
    // compounds.
    const int64_t n = (dst - start) / TChipStreamBase::LineSize;
    return take(out, std::move(block), n, 0, n, error);
}

bool TResultAdjust::ReplaceSubstring(const TChipStream& list,
                                     Range range,
                                     QStringView from,
                                     QStringView to,
                                     TChipStream& out,
                                     QString* error,
                                     int64_t* changed)
{
    if (error) {
        error->clear();
    }
    int64_t differ = 0;
    range = Clamp(list, range);
    QByteArray block;
    if (!copyRecords(list, block, error)) {
        return false;
    }
    const int64_t records = list.RecordCount();
    uint8_t* const start = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    // The fast path needs equal lengths, because the masks are overwritten in place, and a length
    // within one record, because f and t hold no more than that.
    const bool plain = !from.isEmpty() && from.size() == to.size() && from.size() <= CurLotDef::MatchCount &&
                       std::all_of(from.begin(), from.end(), isBetChar) && std::all_of(to.begin(), to.end(), isBetChar);
    char f[CurLotDef::MatchCount];
    char t[CurLotDef::MatchCount];
    const int len = plain ? int(from.size()) : 0;
    for (int j = 0; j < len; ++j) {
        f[j] = char(from[j].unicode());
        t[j] = char(to[j].unicode());
    }
    startProgress(QStringLiteral("正在进行场次替换，请稍等..."), range.count());
    for (int64_t i = range.first - 1; i < range.last; ++i) {
        uint8_t* line = start + i * TChipStreamBase::LineSize;
        uint8_t before[TChipStreamBase::LineSize];
        // The old bytes are kept so that a replacement which yields the same record is not counted
        // as a change.
        std::memcpy(before, line, TChipStreamBase::LineSize);
        bool single = plain;
        char text[CurLotDef::MatchCount];
        for (int k = 0; single && k < CurLotDef::MatchCount; ++k) {
            const char c = kMaskChar[line[k] & 0x0F];
            // The lookup sees only the low four bits, so the limit of 8 keeps a byte such as 17
            // from passing as mask 1.
            single = line[k] <= 8 && c != '?';
            text[k] = c;
        }
        if (single) {
            // Left to right without overlap, as a text replace does.
            for (int k = 0; k + len <= CurLotDef::MatchCount;) {
                // The search reads the text taken before the edit while the masks are written to
                // the record, so replaced characters are never matched again. Replacing "11" by
                // "13" in "111" matches once, skips two places and leaves "131".
                if (std::memcmp(text + k, f, size_t(len)) == 0) {
                    for (int j = 0; j < len; ++j) {
                        line[k + j] = betCharMask(t[j]);
                    }
                    k += len;
                } else {
                    ++k;
                }
            }
        } else if (!from.isEmpty()) {
            // A compound or an unknown mask: through its text.
            TBinChipF m;
            std::memcpy(m.data(), line, TChipStreamBase::LineSize);
            QString s = TAChipFunc::MasksToCompact(m);
            s.replace(from.toString(), to.toString());
            // The result starts out all zero and then takes whatever masks the parser reads from
            // the edited text, so a compound may become a single bet or the reverse.
            TBinChipF r{};
            TAChipFunc::TextToMasks(QStringView(s), r);
            std::memcpy(line, r.data(), TChipStreamBase::LineSize);
        }
        differ += std::memcmp(before, line, TChipStreamBase::LineSize) != 0 ? 1 : 0;
        if (stepProgress(i - range.first + 1)) {
            TChipStreamBase::RecycleBlock(std::move(block));
            return false;
        }
    }
    // The counts follow the records, whatever the replacement made of them.
    int64_t bets = 0;
    int64_t compounds = 0;
    // All records are recounted, including those outside the range, because the totals cover the
    // whole list.
    for (int64_t i = 0; i < records; ++i) {
        const int64_t n = TChipStreamBase::RecordBets(start + i * TChipStreamBase::LineSize);
        bets += n;
        compounds += n > 1 ? 1 : 0;
    }
    if (changed) {
        *changed = differ;
    }
    return take(out, std::move(block), records, compounds, bets, error);
}

// The records are first tallied by byte value, then each tally is shared out among the outcomes in
// its mask. A record with two choices at one match and three at another stands for 6 bets, so each
// outcome of the first match receives 3.
TOutcomeCounts TResultAdjust::CountOutcomes(const TChipStream& list, Range range)
{
    range = Clamp(list, range);
    TOutcomeCounts counts{};
    // A table per match from the byte to the single bets of the records with that byte there, so
    // the loop has no branch. A compound record stands for all its single bets: of those, each of
    // its outcomes at a match takes an equal part.
    int64_t table[CurLotDef::MatchCount][256] = {};
    // A list without compounds skips the bet count per record and adds 1 each time.
    const bool compounds = list.CompoundCount() > 0;
    for (int64_t i = range.first - 1; i < range.last; ++i) {
        const uint8_t* line = list.RecordData(i);
        const int64_t bets = compounds ? TChipStreamBase::RecordBets(line) : 1;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            table[k][line[k]] += bets;
        }
    }
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        for (unsigned mask = 1; mask < 256; ++mask) {
            const int64_t bets = table[k][mask];
            const int outcomes = std::popcount(mask & 0x0F);
            // Byte values that did not occur and masks without an outcome bit are left out, which
            // also avoids a division by zero.
            if (bets == 0 || outcomes == 0) {
                continue;
            }
            for (const int d : {0, 1, 3}) {
                if (mask & kDigitMask[d]) {
                    counts[size_t(k)][size_t(d)] += bets / outcomes;
                }
            }
        }
    }
    return counts;
}

// Equal weights 1, 1 and 1 for the digits 0, 1 and 3 with scale 100 and divisor 3 give 33 each
// with remainder 1. The whole is 100, so one unit is left and the tie gives it to digit 0: 34, 33,
// 33. Negative weights count as 0, and a divisor of 0 or less gives all zeros.
std::array<int64_t, 4> TResultAdjust::Apportion(const std::array<int64_t, 4>& weights, int64_t scale, int64_t divisor)
{
    std::array<int64_t, 4> parts{};
    if (divisor <= 0) {
        return parts;
    }
    int64_t sum = 0;
    int64_t given = 0;
    std::array<int64_t, 4> rest{};
    for (size_t d = 0; d < parts.size(); ++d) {
        const int64_t exact = std::max<int64_t>(weights[d], 0) * scale;
        parts[d] = exact / divisor;
        rest[d] = exact % divisor;
        sum += std::max<int64_t>(weights[d], 0);
        given += parts[d];
    }
    // The whole, rounded half up; what the rounded-down parts leave of it goes one by one to the
    // parts that lost the most, the lower digit first on a tie.
    int64_t left = (sum * scale * 2 + divisor) / (divisor * 2) - given;
    while (left > 0) {
        size_t best = parts.size();
        for (size_t d = 0; d < parts.size(); ++d) {
            // The strict comparison keeps the lower digit on a tie, and a part without a remainder
            // is never raised, so a weight of 0 stays at 0.
            if (rest[d] > 0 && (best == parts.size() || rest[d] > rest[best])) {
                best = d;
            }
        }
        if (best == parts.size()) {
            break;
        }
        ++parts[best];
        // Clearing the remainder limits each part to one extra unit.
        rest[best] = 0;
        --left;
    }
    return parts;
}

std::array<int, 4> TResultAdjust::Shares(const std::array<int64_t, 4>& counts, int64_t total)
{
    const std::array<int64_t, 4> parts = Apportion(counts, 100, total);
    return {int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3])};
}

// One bet of three gives "1 (33.33%)". Each cell is rounded by itself, so a row of them need not
// add up to 100 as Shares does.
QString TResultAdjust::CellText(int64_t count, int64_t total)
{
    if (count <= 0 || total <= 0) {
        return QStringLiteral("-");
    }
    return QString::asprintf("%lld (%0.2f%%)", static_cast<long long>(count), double(count) * 100.0 / double(total));
}

bool TResultAdjust::Adjust(const TChipStream& list,
                           Range range,
                           int match,
                           int percent0,
                           int percent1,
                           int percent3,
                           TChipStream& out,
                           QString* error)
{
    if (error) {
        error->clear();
    }
    range = Clamp(list, range);
    QByteArray block;
    if (!copyRecords(list, block, error)) {
        return false;
    }
    const int k = std::clamp(match, 1, CurLotDef::MatchCount) - 1;
    const int64_t n = range.count();
    // The quotas add up to the range when the percentages add up to 100.
    std::array<int64_t, 4> quota = Apportion({percent0, percent1, 0, percent3}, n, 100);
    uint8_t* const start = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    startProgress(QStringLiteral("正在进行场次替换，请稍等..."), n);
    // The records are handled in list order, and a displaced bet uses up the quota of the outcome
    // it takes. With a quota of 1 for each outcome, the bets 0, 0, 3 become 0, 3, 1: the second 0
    // takes the place of the 3, and the real 3 then moves on to 1.
    for (int64_t i = range.first - 1; i < range.last; ++i) {
        uint8_t* line = start + i * TChipStreamBase::LineSize;
        const int d = digitOf(line[k]);
        if (d >= 0) {
            if (quota[d] >= 1) {
                --quota[d];
            } else {
                // Digit 2 has weight 0 and therefore no quota, so this order amounts to 3, 1, 0.
                for (const int other : {3, 2, 1, 0}) {
                    if (quota[other] > 0) {
                        line[k] = kDigitMask[other];
                        --quota[other];
                        break;
                    }
                }
            }
        }
        if (stepProgress(i - range.first + 1)) {
            TChipStreamBase::RecycleBlock(std::move(block));
            return false;
        }
    }
    // One single outcome was swapped for another and compounds at this match were left alone, so
    // the counts of the source list still hold.
    return take(out, std::move(block), list.RecordCount(), list.CompoundCount(), list.TotalBets(), error);
}
