#pragma once

// The windows of this folder that others open by name (TWindowOpeners): "frmMTStat", the media
// statistics window the super media editor opens, and "frmChipAssistant", the bet assistant.

class TWindowOpeners;

void RegisterAnalysisWindows(TWindowOpeners& openers);
