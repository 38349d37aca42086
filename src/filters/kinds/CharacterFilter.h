#pragma once

// "特征串过滤": how often a digit string occurs in the bet's string of outcomes must lie in a range
// (keep lines) or outside it (delete lines). A line is "K|" or "D|", the pattern, ":", min "~" max.
// Occurrences are counted from the left without overlap, over the outcomes of the bet's matches
// only, so the matches on both sides of a match outside the bet are neighbours.
//
// A bet with every match inside is read as two halves of 7 matches: the search for a pattern over
// the left half ends in a state (how much of the pattern the end of the half begins), from which
// it goes on over the right half; Prepare tabulates both, so a line costs two look-ups. Other bets
// are counted on sets of places, one AND per pattern digit.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"

class TCharacterFilter : public TSupFilter
{
public:
    TCharacterFilter();

    struct TCommZoneSet
    {
        QString Pattern;
        int ValMin = 0;
        int ValMax = 0;
        bool Delete = false;
    };
    // One per condition line, after Prepare.
    std::vector<TCommZoneSet> ZoneSets;

    // Every line is counted; there is no early stop.
    TFilterErrors Test(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // A line without the prefix is a keep line. False for a line without ":" or "~", an empty
    // pattern and a bound that is not a decimal integer.
    bool Prepare() override;
    // Each line's range becomes the narrowest one holding the share of the draws that the set
    // asks for; a line whose draws give no range stays as it is. Returns the lines rewritten.
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;

    // The occurrences of the line's pattern in the bet, as Test counts them.
    int Occurrences(size_t line, const TBetView& bet) const;

    // The editor's patterns: each two-digit string over "0", "1", "3" followed by its three
    // three-digit extensions, "00", "000", "001", "003", "01", ... "333" (36).
    static const QStringList& Patterns();
    // The lines of "全部2码" (length 2) and "全部3码" (length 3): one per pattern of that length, in
    // the order of Patterns(), with the action and range given.
    static QStringList PatternLines(int length, bool keep, int min, int max);

private:
    struct TCompiled
    {
        // The pattern's digits, 0, 1 or 3 each.
        uint8_t digits[14];
        int length;
        // Occurrences may overlap (the pattern begins as it ends): they are taken one by one.
        bool overlapping;
        // Never found: a character other than 0, 1, 3, or longer than a bet.
        bool never;
        // Bit c set when a count of c makes the line fail.
        uint32_t failing;
        // For bets with every match inside: per left half (matches 1-7, by number) the count in
        // it and, in the high nibble, the state of the search at its end; per state and right
        // half the count in the right half. Empty for a pattern never found.
        const uint8_t* left;
        const uint8_t* right;
    };
    std::vector<TCompiled> m_lines;
    std::vector<std::vector<uint8_t>> m_tables;
};
