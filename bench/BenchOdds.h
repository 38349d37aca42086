/*
 * Turns a fixed table of odds texts, one row a match and three columns a row, into a TOddsTable
 * with the same order, so each run works on equal odds.
 */
#pragma once

// Odds of a typical issue for the benchmarks: favourites, even matches and long shots.

#include <QString>

#include <array>

#include "engine/base/Currency.h"
#include "engine/model/OddsTable.h"

inline constexpr std::array<std::array<const char*, 3>, 14> TypicalOddsTexts = {{
    {"1.45", "4.10", "6.50"},
    {"2.10", "3.20", "3.40"},
    {"2.85", "3.05", "2.50"},
    {"1.18", "6.50", "13.00"},
    {"3.60", "3.40", "2.00"},
    {"2.30", "3.10", "3.10"},
    {"1.72", "3.60", "4.60"},
    {"5.50", "4.00", "1.55"},
    {"2.00", "3.30", "3.60"},
    {"2.45", "3.00", "2.90"},
    {"1.30", "5.25", "9.00"},
    {"3.10", "3.25", "2.25"},
    {"1.95", "3.40", "3.75"},
    {"2.60", "3.10", "2.70"},
}};

inline TOddsTable typicalOdds()
{
    TOddsTable t{};
    for (size_t k = 0; k < t.size(); ++k) {
        for (size_t j = 0; j < 3; ++j) {
            // The parse result is dereferenced at once, so each text in the table has to be one
            // that Currency::parse accepts.
            t[k].Odds[j] = *Currency::parse(QString::fromLatin1(TypicalOddsTexts[k][j]));
        }
    }
    return t;
}
