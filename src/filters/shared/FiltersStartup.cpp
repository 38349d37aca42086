#include "filters/shared/FiltersStartup.h"

#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "filters/shared/FilterFactory.h"

void AddFiltersStartupSteps(TStartupRoutine& startup)
{
    startup.add(StartupStage::FilterList, QStringLiteral("filter list"), [](AppContext& ctx, QString*) {
        ctx.setFilterFactory(std::make_unique<TFilterFactory>());
        return true;
    });
}
