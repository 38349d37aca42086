#pragma once

// The windows of this folder that others open by name (TWindowOpeners): "frmMTStat", the media
// statistics window the super media editor opens, "frmChipAssistant", the bet assistant, and
// the two batch checks "TfrmBatchFltValidate" and "TfrmBatBatFltValidate" (see TBatchCheckSource).

class TWindowOpeners;

void RegisterAnalysisWindows(TWindowOpeners& openers);
