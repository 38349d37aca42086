#pragma once

// Shrinking an existing bet list: the matrix reduction (the covering table of the list's covering
// compound, keeping the table bets that cover list bets) and the greedy covering. Both work on the
// current result list, build the new list beside it and put it in place only when they complete;
// a cancel or a failure leaves the list as it was. The file name arguments name the current-result
// work file and are not otherwise used.

#include <QString>

// The matrix bets of a compound for a kind (2: at most two misses, 3: three, anything else one),
// expanded into single bets and saved to fileName in binary form. Returns their number, or 0 or
// less with the reason in *error.
int StartShrink(const QString& compound, const QString& fileName, int kind, QString* error = nullptr);

// Reduces the current list to the bets of the kind's covering table (radius kind; 1 for kind 1)
// that come within the radius of some list bet. Returns the new TotalBets; -1 when cancelled or
// when it failed (the reason shown in a box; the list unchanged).
int BitShrinkResult(const QString& fileName, int kind);

// Greedy covering with radius `radius` from bet `start` (0 when outside the list): a centre drops
// every bet within the radius, and the last bet farther than the current threshold becomes the next
// centre. Compound records are split first. Returns the new TotalBets, or -1 when cancelled (the
// list unchanged).
int MyChipShrink(const QString& fileName, int radius, int start);
