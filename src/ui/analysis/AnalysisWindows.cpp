#include "ui/analysis/AnalysisWindows.h"

#include "engine/base/AppContext.h"
#include "ui/analysis/BatZsmFltValidateForm.h"
#include "ui/analysis/BatchFltValidateForm.h"
#include "ui/analysis/ChipAssistantForm.h"
#include "ui/analysis/MTStatForm.h"
#include "ui/common/FilterRunHooks.h"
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
    TFilterRunHooks::install(AppContext::current()).SetBatchMediaCheck([](QWidget* parent) {
        TfrmBatZsmFltValidate form(parent);
        form.exec();
    });
}
