#pragma once

// The analysis windows' step of the start-up: they install the windows the other window folders
// open through ui/common (TAnalysisWindows).

class TStartupRoutine;

void AddAnalysisStartupSteps(TStartupRoutine& startup);
