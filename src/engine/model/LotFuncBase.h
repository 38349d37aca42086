#pragma once

// Helpers shared by the indicator libraries: value sets, flag strings, wildcard patterns, the
// shuffle of a bet list and the covering range of a histogram. A library of static functions.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

#include "engine/model/ChipTypes.h"
#include "engine/model/CurLotDef.h"

// Per match: non-zero when the match takes part.
using TMatchFlags = std::array<uint8_t, CurLotDef::MatchCount>;

// A set of the integers 0..255: bit v of byte v / 8.
struct TValueSet
{
    std::array<uint8_t, 32> bytes{};

    bool contains(int v) const
    {
        return unsigned(v) < 256u && ((bytes[unsigned(v) >> 3] >> (unsigned(v) & 7u)) & 1u) != 0;
    }
    void include(int v)
    {
        if (unsigned(v) < 256u) {
            bytes[unsigned(v) >> 3] |= uint8_t(1u << (unsigned(v) & 7u));
        }
    }
    void clear()
    {
        bytes.fill(0);
    }
    bool isEmpty() const;
    int count() const;

    bool operator==(const TValueSet&) const = default;
};

class TLotFuncBase
{
public:
    TLotFuncBase() = delete;

    // The integers of a comma list, each plus offset, kept when 0..255. An item that is not an
    // integer gives the empty set. Blanks around items and empty items are skipped.
    static TValueSet TextToValueSet(QStringView text, int offset);
    // The members in ascending order joined by ",".
    static QString ValueSetToText(const TValueSet& s);
    // Both bet texts parsed into cleared lines, then the matches where they share an outcome.
    static int ChipTextHits(QStringView a, QStringView b);
    // Members within from..to (0 when to < from).
    static int CountInSetRange(const TValueSet& s, int from, int to);
    // Equal lengths and, at every place, equal characters or "*" on either side.
    static bool WildcardMatch(QStringView a, QStringView b);
    // F[i] := 1 for "Y" (upper case only), else 0, for the first min(length, 14) characters;
    // bytes beyond stay as they were. Returns the number of "Y".
    static int FlagStrToFlags(QStringView s, TMatchFlags& f);
    // Uniform random order (Fisher-Yates). A seed of 0 draws a fresh seed; any other seed gives
    // the same order every time.
    static void ShuffleBets(std::span<TBinChipF> bets, uint64_t seed = 0);
    // The narrowest range of a histogram that keeps at least `percent` (in 1/10000) of its total,
    // dropping cells from alternate ends. Mode 1 lists the non-empty indices ("2,3,5"), any
    // other mode gives "first~last"; every index minus offset. Empty when nothing is kept.
    static QString CoverRange(std::span<const int> hist, int mode, int64_t percent, int offset);
};
