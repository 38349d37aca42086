#pragma once

// The per-bet view: everything the filters, indicators and hit kernels read from one single bet,
// computed once when the bet is taken up. The filter run keeps one per worker thread as its
// current bet and fills it before testing each bet.

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/model/ChipTypes.h"

struct TBetView
{
    // Bet line in mask form.
    TBinChipF masks{};
    // The same bet in digit form: 0, 1 or 3, or 9 for a match outside the bet.
    TBinChipD digits{};
    // The mask line packed, match k in nibble k.
    uint64_t packed = 0;
    // Per digit 0..3: bit k set when match k has that digit.
    std::array<uint16_t, 4> pos{};
    // Bit k set when match k is inside the bet (digit not 9).
    uint16_t used = 0;

    // From a bet line. A compound match takes the digit that TAChipFunc::MaskToDigit gives it.
    void fill(const TBinChipF& line);
    // The same, straight from a 14-byte record of a list. Inline: the filter run fills a view
    // for every bet.
    inline void fill(const uint8_t* line);
    // From a digit bet. A byte other than 0..3 counts as outside the bet (9).
    void fillDigits(const TBinChipD& d);

private:
    // Without SSE2.
    void fillPlain(const uint8_t* line);
    void fillOddBytes();

public:
    static TBetView of(const TBinChipF& line)
    {
        TBetView v;
        v.fill(line);
        return v;
    }
    static TBetView ofDigits(const TBinChipD& d)
    {
        TBetView v;
        v.fillDigits(d);
        return v;
    }
};

inline void TBetView::fill(const uint8_t* line)
{
#if defined(__SSE2__)
    // Bytes 0..7 and 6..13, read from the record itself (a copy just stored would have to be
    // gathered from several stores), joined into bytes 0..13 with bytes 14 and 15 zero.
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + 6));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(masks.data()), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(masks.data() + 6), high);
    const __m128i m = _mm_unpacklo_epi64(low, _mm_srli_epi64(high, 16));
    // Every byte value is taken as the codec takes it, so no byte needs a branch: the packed word
    // holds the low nibbles, and a digit is 9 for 0, else min(byte, 7) / 2 (1 -> 0, 2..3 -> 1,
    // 4..5 -> 2, from 6 on 3).
    const __m128i nibbles = _mm_and_si128(m, _mm_set1_epi8(0x0F));
    // Two matches a 16-bit lane: the second's nibble onto the high half of the first's byte, then
    // the lanes' low bytes side by side.
    const __m128i pairs = _mm_and_si128(_mm_or_si128(nibbles, _mm_srli_epi16(nibbles, 4)), _mm_set1_epi16(0x00FF));
    packed = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
    const __m128i empty = _mm_cmpeq_epi8(m, _mm_setzero_si128());
    const __m128i d =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(_mm_min_epu8(m, _mm_set1_epi8(7)), 1), _mm_set1_epi8(7)),
                     _mm_and_si128(empty, _mm_set1_epi8(9)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(digits.data()), d);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(digits.data() + 6), _mm_srli_si128(d, 6));
    pos[0] = uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())));
    pos[1] = uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_set1_epi8(1))));
    pos[2] = uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_set1_epi8(2))));
    pos[3] = uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_set1_epi8(3))));
    // Bytes 14 and 15 are zero: their bits drop out with the matches outside the bet.
    used = uint16_t(~_mm_movemask_epi8(empty) & ((1 << 14) - 1));
#else
    fillPlain(line);
#endif
}
