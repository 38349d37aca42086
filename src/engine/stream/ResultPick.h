#pragma once

// "自由选注" without its window: shrinking the current result list without filters, at random to a
// budget, to every other bet, evenly spread, or by the serial numbers or bet counts of its records.
// Every pick builds the new list beside the old one; the caller puts it in place.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "engine/model/ChipTypes.h"

class TChipStream;

class TResultPick
{
public:
    TResultPick() = delete;

    // Where the random pick draws from: every bet, the odd or even serial numbers (1st, 3rd, ... or
    // 2nd, 4th, ...), or every S-th bet from the first.
    enum class Pool
    {
        All,
        Odd,
        Even,
        Spread,
    };
    // Which bound a range pick applies: the 1-based serial number or the bet count of a record.
    enum class Range
    {
        Serial,
        BetCount,
    };
    // Puts a pool in random order; the window passes the lottery shuffle, tests an exact one.
    using Shuffle = std::function<void(std::span<TBinChipF>)>;

    // The bets a budget in yuan buys (2 yuan a bet); nothing when the text is not an integer.
    static std::optional<int64_t> BudgetBets(const QString& amount);
    // The two bounds of a range pick, each read with "0" put in front (an empty edit is 0); nothing
    // when either is not a number.
    static std::optional<std::pair<int64_t, int64_t>> RangeBounds(const QString& low, const QString& high);

    // Compacts a in order. Mode 1 keeps the odd 1-based serial numbers (value 1) or the even ones
    // (value 0); any other mode keeps the 0-based indexes that are multiples of value (1 when
    // value is below 1). Returns the new length.
    static int64_t KeepBySerial(std::span<TBinChipF> a, int mode, int64_t value);

    // The random pick over the single bets of list: the pool, shuffled and cut to `wanted` when it
    // is larger (the spread pool is cut without shuffling), into out with TotalBets = its length.
    // False, out untouched, when cancelled (error empty) or when the list does not fit in memory.
    static bool RandomPick(
        const TChipStream& list, int64_t wanted, Pool pool, const Shuffle& shuffle, TChipStream& out, QString* error);
    // The records of list (compounds kept) whose serial number or bet count lies in low..high, in
    // order, into out; TotalBets is the former total less the bets of the records dropped.
    static bool
    RangePick(const TChipStream& list, Range range, int64_t low, int64_t high, TChipStream& out, QString* error);
};
