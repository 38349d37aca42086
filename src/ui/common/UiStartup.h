#pragma once

// The window layer's steps of the start-up (engine/base/Startup.h) that are not the main window's.

class TStartupRoutine;

// The shared look of the windows (TdtmdlSkin) and the progress window of long runs.
void AddUiStartupSteps(TStartupRoutine& startup);
