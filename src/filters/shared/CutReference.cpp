/*
 * Computes an indicator over the reference cut to a bet's matches and remembers it per match set.
 * The full set is worked out in the constructor; stored() fills the other cells on demand.
 */
#include "filters/shared/CutReference.h"

#include <atomic>
#include <new>

#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

namespace {

    // Indicator values lie between -14 and 315; with the bias none of them is stored as 0.
    constexpr int Bias = 0x4000;
    // One cell for each subset of the 14 matches, 16384 in all.
    constexpr size_t SetCount = size_t(1) << CurLotDef::MatchCount;

} // namespace

TCutReference::TCutReference(int code, const TBinChipD& reference)
    : m_code(code)
    , m_reference(reference)
    , m_full(TLotFunc::GetValue(code, reference))
    , m_cells(static_cast<int16_t*>(std::calloc(SetCount, sizeof(int16_t))))
{
    if (!m_cells) {
        throw std::bad_alloc();
    }
}

int TCutReference::stored(const TBetView& bet) const
{
    int16_t& cell = m_cells[bet.used & PackedLine::AllMatchBits];
    std::atomic_ref<int16_t> ref(cell);
    const int16_t known = ref.load(std::memory_order_relaxed);
    if (known != 0) {
        return known - Bias;
    }
    const int value = TLotFunc::GetValue(m_code, TAChipFunc::CopyKeepSkips(m_reference, bet.digits));
    // Two threads may both compute a missing cell, but they store the same number. Relaxed order
    // is enough because no other data depends on the cell.
    ref.store(int16_t(value + Bias), std::memory_order_relaxed);
    return value;
}
