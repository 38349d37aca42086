/*
 * Decides whether a bet lies in a set of lines and turns the answer into an error according to the
 * mode. Prepare packs the lines and removes repeats before it builds the tables, because the table
 * builder reads the packed lines. A bet is looked up in the first table that has a slot for it;
 * when none has, the packed lines are walked instead. Both ways have to give the same answer for a
 * bet.
 */
#include "filters/kinds/IntersectDeleteFilter.h"

#include <algorithm>

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"

TIntersectDeleteFilter::TIntersectDeleteFilter()
    : TIntersectDeleteFilter(TFilterKinds::NameOf<TIntersectDeleteFilter>(), true)
{
}

TIntersectDeleteFilter::TIntersectDeleteFilter(const QString& name, bool deleteMode)
    : DeleteMode(deleteMode)
{
    Name = name;
}

TIntersectDeleteFilter::~TIntersectDeleteFilter() = default;

bool TIntersectDeleteFilter::InSet(const TBetView& bet) const
{
    for (const TTable& t : m_tables) {
        const int64_t slot = t.space.SlotOf(bet);
        if (slot >= 0) {
            // The bit is final, also when it is 0, since the table was built from all the lines.
            // Slot 70 is bit 6 of word 1.
            return ((t.bits[size_t(slot >> 6)] >> (slot & 63)) & 1u) != 0;
        }
    }
    for (uint64_t chip : m_chips) {
        if (PackedLine::containsBet(bet.packed, chip)) {
            return true;
        }
    }
    return false;
}

TFilterErrors TIntersectDeleteFilter::Test(const TBetView& bet) const
{
    // One comparison serves both modes: in the set while deleting, or outside it while keeping, is
    // the error.
    return {InSet(bet) == DeleteMode ? 1 : 0, 0};
}

TDebugResult TIntersectDeleteFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    if (InSet(bet) == DeleteMode) {
        r.Errors = 1;
        r.Items.append({QStringLiteral("..."), DeleteMode ? QStringLiteral("存在") : QStringLiteral("不存在"), 1});
    } else if (showAll) {
        r.Items.append({QStringLiteral("..."), QStringLiteral("保留"), 0});
    }
    return r;
}

// An empty condition list is accepted and makes an empty set: deleting then removes no bet,
// keeping removes every bet.
bool TIntersectDeleteFilter::Prepare()
{
    TSupFilter::Prepare();
    m_chips.clear();
    m_tables.clear();
    m_chips.reserve(size_t(Conditions.size()));
    for (const QString& line : Conditions) {
        TBinChipF chip{};
        TAChipFunc::TextToMasks(QStringView(line).trimmed(), chip);
        m_chips.push_back(PackedLine::fromMasks(chip));
    }
    // Sorting brings equal lines together, which the removal of repeats relies on.
    std::sort(m_chips.begin(), m_chips.end());
    m_chips.erase(std::unique(m_chips.begin(), m_chips.end()), m_chips.end());
    for (uint32_t matches : TSingleBetSpace::RunMatchSets()) {
        m_tables.push_back({TSingleBetSpace(matches), {}});
        buildTable(m_tables.back());
    }
    return true;
}

void TIntersectDeleteFilter::buildTable(TTable& table) const
{
    const TSingleBetSpace& space = table.space;
    // One bit per slot. The slot count has to be a multiple of 64, or the last slots would have no
    // word.
    table.bits.assign(size_t(space.SlotCount() / 64), 0);
    // Lines cut to the space's matches: lines that differ only elsewhere cover the same bets.
    const uint64_t cut = PackedLine::matchBitsToNibbles(space.Matches()) & TSingleBetSpace::OutcomeBits;
    std::vector<uint64_t> lines;
    lines.reserve(m_chips.size());
    const uint64_t matchLowBits = PackedLine::matchBitsToLowBits(space.Matches());
    for (uint64_t chip : m_chips) {
        const uint64_t c = chip & cut;
        // A match of the space without an outcome of the line: the line covers none of its bets.
        if (PackedLine::nonZeroNibbles(c) == matchLowBits) {
            lines.push_back(c);
        }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

    const int rowWords = space.RowBits() / 64;
    std::vector<int64_t> rows;
    std::vector<int32_t> places;
    std::vector<uint64_t> placeBits(static_cast<size_t>(rowWords));
    uint64_t* bits = table.bits.data();
    for (uint64_t line : lines) {
        space.Split(line, rows, places);
        // Picks the cheaper way per row. If a row has 8 words, 3 places cost 3 single-bit writes,
        // while 20 places are better served by 8 word writes.
        if (places.size() < size_t(rowWords)) {
            for (int64_t row : rows) {
                for (int32_t place : places) {
                    const int64_t slot = row + place;
                    bits[slot >> 6] |= uint64_t(1) << (slot & 63);
                }
            }
            continue;
        }
        // Many places: the row's words are ORed with the places' bits.
        std::fill(placeBits.begin(), placeBits.end(), 0);
        for (int32_t place : places) {
            placeBits[size_t(place >> 6)] |= uint64_t(1) << (place & 63);
        }
        for (int64_t row : rows) {
            // A row has to start on a word boundary, because the place bits are ORed in without a
            // shift.
            uint64_t* word = bits + (row >> 6);
            for (int w = 0; w < rowWords; ++w) {
                word[w] |= placeBits[size_t(w)];
            }
        }
    }
}
