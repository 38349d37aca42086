/*
 * Shrinks a bet list by random choice, by spacing, or by a range of serial numbers or bet counts.
 * Both picks fill a freshly allocated block and hand it to the output list through TakeRecords as
 * their last step, so a cancel or a failed allocation before that leaves the output alone.
 * RandomPick first splits each record into single bets, while RangePick copies records unchanged.
 * Both set the progress position to 0 before their loops, which poll the stop flag.
 */
#include "engine/stream/ResultPick.h"

#include <algorithm>
#include <bit>
#include <new>

#include "engine/base/Progress.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

namespace {

    // The stop flag is looked at every this many records.
    constexpr int64_t kStopStep = 1 << 16;

    std::optional<int64_t> number(const QString& text)
    {
        bool ok = false;
        // The leading zero makes an empty text 0 and also rejects a sign: "-5" is read as "0-5",
        // which is no number.
        const qint64 value = (QStringLiteral("0") + text.trimmed()).toLongLong(&ok);
        return ok ? std::optional<int64_t>(value) : std::nullopt;
    }

    bool outOfMemory(QString* error)
    {
        if (error) {
            *error = QStringLiteral("内存不足，无法完成自由选注！");
        }
        return false;
    }

} // namespace

std::optional<int64_t> TResultPick::BudgetBets(const QString& amount)
{
    bool ok = false;
    const qint64 yuan = amount.trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // Integer division drops an odd yuan: 5 buys 2 bets.
    return yuan / 2;
}

std::optional<std::pair<int64_t, int64_t>> TResultPick::RangeBounds(const QString& low, const QString& high)
{
    const std::optional<int64_t> a = number(low);
    const std::optional<int64_t> b = number(high);
    if (!a || !b) {
        return std::nullopt;
    }
    return std::make_pair(*a, *b);
}

int64_t TResultPick::KeepBySerial(std::span<TBinChipF> a, int mode, int64_t value)
{
    const int64_t n = int64_t(a.size());
    // The write index never passes the read index, so compacting in place overwrites no element
    // still to be read. Five bets in mode 1 with value 1 keep indexes 0, 2 and 4.
    int64_t kept = 0;
    if (mode == 1) {
        // Serial number i + 1 is odd when i is even.
        for (int64_t i = value == 1 ? 0 : 1; i < n; i += 2) {
            a[size_t(kept++)] = a[size_t(i)];
        }
        return kept;
    }
    const int64_t step = std::max<int64_t>(value, 1);
    for (int64_t i = 0; i < n; i += step) {
        a[size_t(kept++)] = a[size_t(i)];
    }
    return kept;
}

bool TResultPick::RandomPick(
    const TChipStream& list, int64_t wanted, Pool pool, const Shuffle& shuffle, TChipStream& out, QString* error)
{
    if (error) {
        error->clear();
    }
    // A new run: position 0 clears the stop flag of the run before.
    Progress().SetPosition(0);
    const int64_t records = list.RecordCount();
    int64_t bets = 0;
    for (int64_t i = 0; i < records; ++i) {
        bets += TChipStreamBase::RecordBets(list.RecordData(i));
        // Tested on each step, before the allocation, so the sum stops soon after the limit
        // instead of growing on.
        if (bets > TChipStreamBase::MaxCount) {
            return outOfMemory(error);
        }
    }
    QByteArray block;
    try {
        block = TChipStreamBase::NewBlock(bets);
    } catch (const std::bad_alloc&) {
        return outOfMemory(error);
    }
    uint8_t* const start = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    uint8_t* end = start;
    for (int64_t i = 0; i < records; ++i) {
        // ExpandLineInto returns the number of lines it wrote, and end moves on by that many to
        // where the next record's bets go.
        end +=
            TChipStream::ExpandLineInto(list.RecordData(i), end, 0, CurLotDef::MatchCount) * TChipStreamBase::LineSize;
        if (i % kStopStep == 0 && StopRequested()) {
            TChipStreamBase::RecycleBlock(std::move(block));
            return false;
        }
    }
    const int64_t singles = (end - start) / TChipStreamBase::LineSize;
    // The span views the block's own bytes, so thinning and shuffling happen in place and the kept
    // bets end up at its front.
    std::span<TBinChipF> a(reinterpret_cast<TBinChipF*>(start), size_t(singles));
    int64_t kept = singles;
    switch (pool) {
    case Pool::All:
        break;
    case Pool::Odd:
        kept = KeepBySerial(a, 1, 1);
        break;
    case Pool::Even:
        kept = KeepBySerial(a, 1, 0);
        break;
    case Pool::Spread:
        // Ten bets with 3 wanted give step 3 and indexes 0, 3, 6 and 9; the cut below drops the
        // last. More wanted than present gives step 0, which KeepBySerial raises to 1.
        kept = KeepBySerial(a, 0, wanted > 0 ? singles / wanted : 1);
        break;
    }
    // A pool no larger than wanted is taken whole and in order, without a shuffle.
    if (wanted < kept) {
        if (pool != Pool::Spread && shuffle) {
            shuffle(a.first(size_t(kept)));
        }
        kept = std::max<int64_t>(wanted, 0);
    }
    if (StopRequested()) {
        TChipStreamBase::RecycleBlock(std::move(block));
        return false;
    }
    if (!out.TakeRecords(std::move(block), kept, 0, kept)) {
        if (error) {
            *error = out.ErrorString();
        }
        return false;
    }
    return true;
}

bool TResultPick::RangePick(
    const TChipStream& list, Range range, int64_t low, int64_t high, TChipStream& out, QString* error)
{
    if (error) {
        error->clear();
    }
    Progress().SetPosition(0);
    const int64_t records = list.RecordCount();
    QByteArray block;
    try {
        block = TChipStreamBase::NewBlock(records);
    } catch (const std::bad_alloc&) {
        return outOfMemory(error);
    }
    uint8_t* const start = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    int64_t kept = 0;
    int64_t bets = 0;
    int64_t compounds = 0;
    for (int64_t i = 0; i < records; ++i) {
        const uint8_t* line = list.RecordData(i);
        const int64_t n = TChipStreamBase::RecordBets(line);
        const int64_t value = range == Range::Serial ? i + 1 : n;
        // Both bounds are inclusive, and low above high matches nothing.
        if (value >= low && value <= high) {
            std::copy_n(line, TChipStreamBase::LineSize, start + kept * TChipStreamBase::LineSize);
            ++kept;
            bets += n;
            compounds += n > 1 ? 1 : 0;
        }
        if (i % kStopStep == 0 && StopRequested()) {
            TChipStreamBase::RecycleBlock(std::move(block));
            return false;
        }
    }
    if (!out.TakeRecords(std::move(block), kept, compounds, bets)) {
        if (error) {
            *error = out.ErrorString();
        }
        return false;
    }
    return true;
}
