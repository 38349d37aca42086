#pragma once

// The filter layer's step of the start-up (engine/base/Startup.h).

class TStartupRoutine;

// The filter list of the program (the one that makes the filters of a plan by their kind names)
// and the sources of drawn history and media tips that the kinds read.
void AddFiltersStartupSteps(TStartupRoutine& startup);
