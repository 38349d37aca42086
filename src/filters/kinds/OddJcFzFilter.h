#pragma once

// "分组sp过滤": the group odds filter on the SP values of the match list in place of
// bookmaker odds. The condition and the test are those of "分组赔率过滤"; only the editor fills the
// odds from the match list.

#include "filters/kinds/OddFzFilter.h"

class TOddJcFzFilter : public TOddFzFilter
{
public:
    TOddJcFzFilter();
};
