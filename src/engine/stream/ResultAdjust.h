#pragma once

// "投注结果替换" and "投注结果统计" without their windows: replacing the outcome of one match,
// replacing a substring of every bet text, counting how often each outcome occurs at each match,
// and rewriting one match so that its outcomes follow chosen percentages. The edits build the new
// list beside the old one; the caller puts it in place.
//
// The tools work on single bets (the main window splits compounds before it opens them), so the
// outcome at a match is the byte of that match.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

class TChipStream;

// For each match, how many bets have the outcome 0, 1, 2 and 3 there (index = the digit; 2 is not
// an outcome of this game and stays 0).
using TOutcomeCounts = std::array<std::array<int64_t, 4>, 14>;

class TResultAdjust
{
public:
    TResultAdjust() = delete;

    // Records first..last by 1-based serial number.
    struct Range
    {
        int64_t first = 1;
        int64_t last = 0;
        int64_t count() const
        {
            return last >= first ? last - first + 1 : 0;
        }
    };
    // The whole list.
    static Range All(const TChipStream& list);
    // The range kept within the list.
    static Range Clamp(const TChipStream& list, Range range);

    // The outcome mask of the checked boxes ("#" alone is the mask 0: no choice at that match).
    static uint8_t ReplacementMask(bool zero, bool one, bool three);
    // Match `match` (1-based) of every bet in range, where there is no condition or its outcome
    // there is the condition (a mask, 0 for "#"), becomes the replacement; a bet given several
    // outcomes becomes one single bet per outcome, in ascending outcome order.
    static bool ReplaceMatch(const TChipStream& list,
                             Range range,
                             int match,
                             uint8_t replacement,
                             std::optional<uint8_t> condition,
                             TChipStream& out,
                             QString* error);
    // Every occurrence of `from` in the text of each bet in range, left to right without overlap,
    // becomes `to` (equal lengths: the caller checks them). With changed, how many records came out
    // different from what they were.
    static bool ReplaceSubstring(const TChipStream& list,
                                 Range range,
                                 QStringView from,
                                 QStringView to,
                                 TChipStream& out,
                                 QString* error,
                                 int64_t* changed = nullptr);

    // The outcome counts of the bets in range (fast enough for 3^14 bets without a progress window).
    // A compound record counts every single bet it stands for, so the counts of a match add up to
    // the bets of the range.
    static TOutcomeCounts CountOutcomes(const TChipStream& list, Range range);
    // The percentages of one match's counts, rounded so that they add up to the rounded share of
    // all of them (100 when every bet of the total has an outcome there): a list adjusted to
    // 20 % / 30 % / 50 % shows 20 % / 30 % / 50 % again.
    static std::array<int, 4> Shares(const std::array<int64_t, 4>& counts, int64_t total);
    // weight x scale / divisor for each part, rounded down; then the parts with the largest
    // remainders take one more each until the parts add up to the sum of the weights x scale /
    // divisor rounded half up.
    static std::array<int64_t, 4> Apportion(const std::array<int64_t, 4>& weights, int64_t scale, int64_t divisor);
    // A table cell: "%d (%0.2f%%)" with the count and its share of the total, or "-" for none.
    static QString CellText(int64_t count, int64_t total);

    // Rewrites match `match` in range so its outcomes follow the percentages: each outcome keeps
    // its first range x percent / 100 bets (apportioned, so that the quotas add up to the range
    // when the percentages add up to 100); a bet beyond its outcome's quota takes the first of
    // "3", "1", "0" whose quota is left, or stays when none is. A bet without an outcome there
    // stays and uses no quota.
    static bool Adjust(const TChipStream& list,
                       Range range,
                       int match,
                       int percent0,
                       int percent1,
                       int percent3,
                       TChipStream& out,
                       QString* error);
};
