/*
 * Gives the inherited odds filter its own kind name, nothing more.
 */
#include "filters/kinds/SpBetFilter.h"

#include "filters/shared/FilterKinds.h"

TSpBetFilter::TSpBetFilter()
{
    Name = TFilterKinds::NameOf<TSpBetFilter>();
}
