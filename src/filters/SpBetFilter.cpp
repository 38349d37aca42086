#include "filters/SpBetFilter.h"

TSpBetFilter::TSpBetFilter()
{
    Name = QStringLiteral("sp过滤");
}
