#pragma once

// Plugs the odds, media and match routines into the context: their steps of the derived
// statistics (TLotIssue::RebuildStatistics / UpdateStatistics) and the odds provider of the engine.
// Called by the start-up sequence; calling it again changes nothing.

void InstallLotteryRoutines();
