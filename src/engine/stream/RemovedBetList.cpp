/*
 * Holds a private copy of removed bets with check marks and builds the record block that puts
 * chosen bets back behind a result list. Load fills the entries from a stream, the marking methods
 * change the marks, and CheckedBets collects the marked bets for AppendBets. The entries and the
 * running count of marks are shared state, so each method that changes a mark or drops an entry
 * must keep the two in step. CheckedBets has to run before RemoveChecked, which discards the
 * entries it reads.
 */
#include "engine/stream/RemovedBetList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFunc.h"
#include "engine/stream/ChipStream.h"

namespace {

    // A single bet's text order as a number: "#" < "0" < "1" < "3", match 1 the most significant;
    // -1 for a compound or an unknown mask, which compare by their texts.
    int64_t singleKey(const TBinChipF& bet)
    {
        // Each match shifts the key left by two bits and adds its rank, so a bet ending in "13"
        // has the low bits 2 * 4 + 3 = 11 and one ending in "31" has 3 * 4 + 2 = 14.
        int64_t key = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            int rank = 0;
            switch (bet[size_t(k)]) {
            case 0:
                rank = 0;
                break;
            case 1:
                rank = 1;
                break;
            case 2:
                rank = 2;
                break;
            case 8:
                rank = 3;
                break;
            default:
                return -1;
            }
            key = (key << 2) | rank;
        }
        return key;
    }

    // Comparing numbers spares building two strings per comparison in a sort; the texts are built
    // only when at least one side has no key.
    bool textLess(const TBinChipF& a, const TBinChipF& b)
    {
        const int64_t ka = singleKey(a);
        const int64_t kb = singleKey(b);
        if (ka >= 0 && kb >= 0) {
            return ka < kb;
        }
        return TAChipFunc::MasksToCompact(a) < TAChipFunc::MasksToCompact(b);
    }

} // namespace

// Loading again replaces the old entries and their marks, so the count restarts at 0.
void TRemovedBetList::Load(const TChipStream& removed)
{
    const int64_t n = removed.RecordCount();
    m_entries.assign(size_t(n), Entry{});
    for (int64_t i = 0; i < n; ++i) {
        std::memcpy(m_entries[size_t(i)].bet.data(), removed.RecordData(i), TChipStreamBase::LineSize);
    }
    m_checked = 0;
}

QString TRemovedBetList::Text(int64_t i) const
{
    return TAChipFunc::MasksToCompact(Bet(i));
}

void TRemovedBetList::SetChecked(int64_t i, bool checked)
{
    Entry& e = m_entries[size_t(i)];
    // Setting a mark to the value it already has must not move the count.
    if (e.checked != checked) {
        e.checked = checked;
        m_checked += checked ? 1 : -1;
    }
}

void TRemovedBetList::UncheckAll()
{
    for (Entry& e : m_entries) {
        e.checked = false;
    }
    m_checked = 0;
}

// The stable sort keeps equal bets in their former order. The count of marks stays valid, but an
// index taken before the sort may now name another bet.
void TRemovedBetList::Sort()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return textLess(a.bet, b.bet);
    });
}

int64_t TRemovedBetList::RemoveChecked()
{
    // The count is read before it is reset; it equals the number of erased entries as long as
    // every mark change went through it.
    const int64_t removed = m_checked;
    std::erase_if(m_entries, [](const Entry& e) {
        return e.checked;
    });
    m_checked = 0;
    return removed;
}

int64_t TRemovedBetList::CheckContaining(const TBinChipF& code)
{
    int64_t added = 0;
    for (Entry& e : m_entries) {
        // Entries already marked are passed over before the containment test, so they are not
        // counted a second time.
        if (!e.checked && TLotFunc::ChipContainsBet(e.bet, code)) {
            e.checked = true;
            ++added;
        }
    }
    m_checked += added;
    return added;
}

TArrBinChipF TRemovedBetList::CheckedBets() const
{
    TArrBinChipF checked;
    checked.reserve(size_t(m_checked));
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->checked) {
            checked.push_back(it->bet);
        }
    }
    return checked;
}

QString TRemovedBetList::AllText() const
{
    QString text;
    // Sixteen characters fit a single bet of 14 matches plus CR LF; a longer compound text just
    // makes the string grow.
    text.reserve(qsizetype(m_entries.size()) * 16);
    for (const Entry& e : m_entries) {
        text += TAChipFunc::MasksToCompact(e.bet);
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool TRemovedBetList::AppendBets(const TChipStream& list, const TArrBinChipF& bets, TChipStream& out, QString* error)
{
    const int64_t records = int64_t(list.RecordCount()) + int64_t(bets.size());
    // Each appended bet adds one record and one bet, and the compound count is passed on as it
    // was, so the bets must be single ones.
    const int64_t total = int64_t(list.TotalBets()) + int64_t(bets.size());
    QByteArray block;
    try {
        block = TChipStreamBase::NewBlock(records);
    } catch (const std::bad_alloc&) {
        if (error) {
            *error = QStringLiteral("内存不足，无法回收投注！");
        }
        return false;
    }
    uint8_t* dst = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    const qsizetype old = qsizetype(list.RecordCount()) * TChipStreamBase::LineSize;
    // An empty list has no record 0 to copy from.
    if (old > 0) {
        std::memcpy(dst, list.RecordData(0), size_t(old));
    }
    dst += old;
    for (const TBinChipF& bet : bets) {
        std::memcpy(dst, bet.data(), TChipStreamBase::LineSize);
        dst += TChipStreamBase::LineSize;
    }
    if (!out.TakeRecords(std::move(block), records, list.CompoundCount(), total)) {
        if (error) {
            *error = out.ErrorString();
        }
        return false;
    }
    return true;
}
