#pragma once

// "sp过滤": the odds filter on the SP values (starting prices) of the match list in place
// of bookmaker odds. The condition and the test are those of "胜负赔率过滤"; only the editor fills
// the odds from the match list.

#include "filters/kinds/EuroBetFilter.h"

class TSpBetFilter : public TEuroBetFilter
{
public:
    TSpBetFilter();
};
