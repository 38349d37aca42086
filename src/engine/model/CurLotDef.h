#pragma once

// The outcome codes and translation tables of the 14-match win/draw/loss game.
// Static data only; the parsers and conversions of TAChipFunc read them.

#include <array>
#include <cstdint>

namespace CurLotDef {

    inline constexpr int MatchCount = 14;
    inline constexpr int OutcomeCount = 3;

    // Every outcome of the game: 0, 1 and 3 as mask bits 1 + 2 + 8.
    inline constexpr uint8_t AllOutcomesMask = 11;

    inline constexpr std::array<uint8_t, 3> GameDigits = {0, 1, 3};

    // Digit d is held as bit 2^d.
    inline constexpr std::array<uint8_t, 4> DigitToMask = {1, 2, 4, 8};

    // Indexed by a mask 0..15: a single outcome gives its digit, 0 gives 9 (outside the bet).
    inline constexpr std::array<uint8_t, 16> MaskToDigit = {9, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

    inline constexpr std::array<char, 4> DigitToChar = {'0', '1', '2', '3'};

    inline constexpr std::array<const char*, 16> CommaItems = {
        "#", "0", "1", "01", "2", "02", "12", "012", "3", "03", "13", "013", "23", "023", "123", "0123"};

    inline constexpr std::array<const char*, 16> CompactItems = {"#",
                                                                 "0",
                                                                 "1",
                                                                 "(01)",
                                                                 "2",
                                                                 "(02)",
                                                                 "(12)",
                                                                 "(012)",
                                                                 "3",
                                                                 "(03)",
                                                                 "(13)",
                                                                 "(013)",
                                                                 "(23)",
                                                                 "(023)",
                                                                 "(123)",
                                                                 "(0123)"};

    inline constexpr std::array<uint8_t, 16> BitCounts = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

    // The flags of an indicator taken over every match.
    inline constexpr std::array<uint8_t, MatchCount> AllMatchFlags = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    // Character '0'..'3' to its mask; 0 for any other character.
    constexpr uint8_t charToMask(char16_t c)
    {
        return (c >= u'0' && c <= u'3') ? DigitToMask[c - u'0'] : 0;
    }

    // The global match mask of the current lottery: every match used.
    inline constexpr const char* AllMatchesFlagStr = "YYYYYYYYYYYYYY";

} // namespace CurLotDef
