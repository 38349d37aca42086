#include "filters/kinds/OddJcFzFilter.h"

TOddJcFzFilter::TOddJcFzFilter()
{
    Name = QStringLiteral("分组sp过滤");
}
