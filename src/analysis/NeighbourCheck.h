#pragma once

// The computations of the N-bet check selection: for each single bet of a list, how many other bets
// of the list agree with it in exactly k matches (standard check), differ from it in exactly one
// match of a group (grouped check), or are its direct neighbours (fast check and its statistics).
//
// Bets are packed lines (PackedLine.h). The counts equal those of the plain loop over all pairs,
// repeated bets included; they are found through a hash of the distinct bets, by enumerating each
// bet's neighbours where that is cheaper than the list, else by a pair loop on all threads. The
// loops poll the stop flag and move the progress bar; a stopped count returns false.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/ChipTypes.h"

class TChipStreamBase;

struct TShotCondition
{
    // Matches in which the two bets agree, 1 to 13.
    int K = 13;
    int Min = 20;
    int Max = 28;
};

struct TGroupCondition
{
    // Match bits, bit k for match k + 1.
    uint32_t Matches = 0;
    int Min = 0;
    int Max = 0;
};

struct TCheckTolerance
{
    bool On = false;
    int Min = 0;
    int Max = 0;
};

class TNeighbourCheck
{
public:
    TNeighbourCheck() = delete;

    // The records of a stream as packed lines.
    static std::vector<uint64_t> PackRecords(const TChipStreamBase& list);
    // True when every bet is single and all have their choices at the same matches.
    static bool SameMatches(std::span<const uint64_t> bets);

    // counts[i * ks.size() + c]: the bets j != i that agree with bet i in exactly ks[c] matches
    // (matches where both hold an outcome they share).
    static bool CountAgreements(std::span<const uint64_t> bets,
                                std::span<const int> ks,
                                std::vector<int32_t>& counts,
                                int threads = 0);
    // The same by the plain pair loop on one thread, for comparison.
    static void
    CountAgreementsPlain(std::span<const uint64_t> bets, std::span<const int> ks, std::vector<int32_t>& counts);

    // counts[i]: the bets j != i that share an outcome with bet i in exactly all but one of the
    // group's matches (bet i's outcomes at the group's matches taken).
    static bool CountGroupNeighbours(std::span<const uint64_t> bets,
                                     uint32_t matches,
                                     std::vector<int32_t>& counts,
                                     int threads = 0);
    static void
    CountGroupNeighboursPlain(std::span<const uint64_t> bets, uint32_t matches, std::vector<int32_t>& counts);

    // counts[i]: how many of bet i's direct neighbours (one match of those the first bet uses
    // changed to another outcome) the list holds, each counted once.
    static bool CountDirectNeighbours(std::span<const uint64_t> bets, std::vector<int32_t>& counts);

    // Which bets the standard check keeps. Conditions are tried in the order given.
    static bool SelectStandard(std::span<const uint64_t> bets,
                               const std::vector<TShotCondition>& conditions,
                               const TCheckTolerance& tolerance,
                               std::vector<uint8_t>& keep,
                               int threads = 0);
    static bool SelectGrouped(std::span<const uint64_t> bets,
                              const std::vector<TGroupCondition>& conditions,
                              const TCheckTolerance& tolerance,
                              std::vector<uint8_t>& keep,
                              int threads = 0);
    static bool SelectFast(std::span<const uint64_t> bets, int min, int max, std::vector<uint8_t>& keep);

    // The kept records of the list, in their order; false when the list is unchanged.
    static void WriteKept(const TChipStreamBase& list, std::span<const uint8_t> keep, TArrBinChipF& out);

    // The statistics page: the histogram of the direct-neighbour counts 0..28 (above 28 not
    // recorded) as an HTML table, the counts within min..max in red.
    static QString StatisticsPage(std::span<const int32_t> counts, int min, int max);

    // "YYYYYYYYYnnnnn:20~28" into a group condition; false for a malformed line.
    static bool ParseGroupLine(const QString& line, TGroupCondition& condition);
};
