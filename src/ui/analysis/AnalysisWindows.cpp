/*
 * Ties window names to functions that show the windows, so that a caller needs just the name and a
 * parent. The batch check windows are added by their own registration function.
 */
#include "ui/analysis/AnalysisWindows.h"

#include "ui/analysis/BatchFltValidateForm.h"
#include "ui/analysis/ChipAssistantForm.h"
#include "ui/analysis/MTStatForm.h"
#include "ui/common/WindowOpeners.h"

void RegisterAnalysisWindows(TWindowOpeners& openers)
{
    openers.Register(QString::fromLatin1(TfrmMTStat::WindowName), [](QWidget* parent) -> QWidget* {
        return TfrmMTStat::ShowNamed(parent);
    });
    openers.Register(QString::fromLatin1(TfrmChipAssistant::WindowName), [](QWidget* parent) -> QWidget* {
        return TfrmChipAssistant::ShowNamed(parent);
    });
    RegisterBatchCheckWindows(openers);
}
