#include "filters/kinds/SpBetFilter.h"

TSpBetFilter::TSpBetFilter()
{
    Name = QStringLiteral("sp过滤");
}
