/*
 * Sets only the name; preparing, testing and explaining come from TOddFzFilter.
 */
#include "filters/kinds/OddJcFzFilter.h"

#include "filters/shared/FilterKinds.h"

TOddJcFzFilter::TOddJcFzFilter()
{
    Name = TFilterKinds::NameOf<TOddJcFzFilter>();
}
