#pragma once

// The batch assistant of the kinds whose lines end in a range of one value of the bet: each line
// takes the range that covers the chosen share of the draws' values (TLotFuncBase::CoverRange).

#include <QStringList>

#include <functional>
#include <vector>

#include "engine/model/BetView.h"

struct TBatFltSet;

class TBatchCover
{
public:
    TBatchCover() = delete;

    // Where a line's range stands: after its first ":" or after its last.
    enum class TRangeAt
    {
        FirstColon,
        LastColon,
    };

    // The values counted (value + Offset in 0 .. Cells - 1; any other is left out) and where the
    // range goes.
    struct TShape
    {
        int Cells = 0;
        int Offset = 0;
        TRangeAt At = TRangeAt::LastColon;
    };

    // The value of condition line i (0-based among the lines covered) for draw d.
    using TValueOf = std::function<int(qsizetype line, qsizetype draw)>;

    // Lines first .. first + count - 1 each take the range that covers the set's share
    // (OverlayRate) of their values over draws draws; a line whose range comes out empty stays as
    // it was. The number of lines changed.
    static int CoverLines(QStringList& lines,
                          qsizetype first,
                          qsizetype count,
                          const TBatFltSet& set,
                          qsizetype draws,
                          const TShape& shape,
                          const TValueOf& value);

    // The set's draws as bet views, for value functions that read them.
    static std::vector<TBetView> DrawViews(const TBatFltSet& set);
};
