#pragma once

// The shared current bet: the per-bet view that whoever tests filters fills before each test. Each
// thread has its own, so worker threads can test bets side by side.

#include <QLatin1StringView>

#include "engine/model/BetView.h"

inline TBetView& CurrentBet()
{
    // Constant-initialised, so no guard is needed on access.
    static thread_local TBetView bet;
    return bet;
}

// The compact text of the view's mask line, as TAChipFunc::MasksToCompact writes it. It is made on
// the first request for a bet and kept until this thread asks for a view with other masks, so the
// filters that need the text share one conversion per bet. Valid until this thread's next request;
// zero-terminated; allocates nothing.
QLatin1StringView CompactTextOf(const TBetView& view);
