#pragma once

// The window layer's steps of the start-up (engine/base/Startup.h) that are not the main window's.

class TStartupRoutine;

// The shared look of the windows (TdtmdlSkin), Qt's own Chinese texts and the progress window of
// long runs.
void AddUiStartupSteps(TStartupRoutine& startup);

// Qt's Chinese translations (standard buttons "是", "否", "取消", the file dialogs) for the whole
// program, whatever the desktop's language; false when they are not installed.
bool InstallQtTranslations();
