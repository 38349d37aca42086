#pragma once

// The compact text of a bet under test, for the filters that read text (plug-ins).

#include <QLatin1StringView>

#include "engine/model/BetView.h"

// The compact text of the view's mask line, as TAChipFunc::MasksToCompact writes it. It is made on
// the first request for a bet and kept until this thread asks for a view with other masks, so the
// filters that need the text share one conversion per bet. Valid until this thread's next request;
// zero-terminated; allocates nothing.
QLatin1StringView CompactTextOf(const TBetView& view);
