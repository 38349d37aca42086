#pragma once

// The filter layer's step of the start-up (engine/base/Startup.h).

class TStartupRoutine;

// The filter list of the program: the one that makes the filters of a plan by their kind names.
void AddFiltersStartupSteps(TStartupRoutine& startup);
