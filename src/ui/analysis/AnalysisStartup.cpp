/*
 * Adds a step at the Skin stage that gives the context a TAnalysisWindows part. Its two callbacks
 * let other code pick a range or show the statistics dialog without including these forms.
 */
#include "ui/analysis/AnalysisStartup.h"

#include <memory>

#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "ui/analysis/FltAssistant.h"
#include "ui/analysis/HisStatForm.h"
#include "ui/common/AnalysisWindows.h"

void AddAnalysisStartupSteps(TStartupRoutine& startup)
{
    startup.add(StartupStage::Skin, QStringLiteral("analysis windows"), [](AppContext& ctx, QString*) {
        ctx.addPart(std::make_unique<TAnalysisWindows>(&TFltAssistant::PickRange, [](int statId, QWidget* parent) {
            TfrmStatBase::ShowStatDialog<TfrmHisStat>(statId, parent);
        }));
        return true;
    });
}
