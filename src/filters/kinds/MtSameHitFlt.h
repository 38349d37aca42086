#pragma once

// "媒体同对同错过滤": a bet judged by where it agrees with two media. The condition text is the
// media list line (not read by the filter), ";", then one line per pair:
//   code ":" name A "|" chip A "-" name B "|" chip B ":" min "~" max
// code "TD" (any case, and any unknown code): matches where the bet's outcome is in both chips;
// "TC": in neither chip; "DC": the two counts added. The count must lie in min..max.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

struct TSameHitSet
{
    TBinChipF Chip1{};
    TBinChipF Chip2{};
    // 0 both right, 1 both wrong, 2 both counts.
    int PairKind = 0;
    int RangeMin = 0;
    int RangeMax = 0;
};

class TMtSameHitFlt : public TSupFilter
{
public:
    TMtSameHitFlt();
    ~TMtSameHitFlt() override;

    std::vector<TSameHitSet> PairSets;

    TFilterErrors Test(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line whose third character is not ":", that lacks one of its separators or whose
    // bounds are not integers. The media list line is dropped; without further lines no bet fails.
    bool Prepare() override;
    // Each line's range from the history of its two media (MediaSource) up to the issue before the
    // current one, over the matches chosen in the bet entry. Returns the number of lines rewritten.
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;

    // The kind of a code: 1 for "TC", 2 for "DC", 0 for any other (either case).
    static int KindOfCode(QStringView code);

private:
    struct TLine
    {
        // Chip A AND chip B, and chip A OR chip B, packed.
        uint64_t both;
        uint64_t either;
        int kind;
        // Bit c set when the count c fails the line.
        uint32_t fails;
    };
    std::vector<TLine> m_lines;
};
