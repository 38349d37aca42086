#include "filters/shared/FiltersStartup.h"

#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "engine/filter/FilterParts.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/LotteryDrawSource.h"
#include "filters/shared/LotteryMediaSource.h"

void AddFiltersStartupSteps(TStartupRoutine& startup)
{
    startup.add(StartupStage::FilterList, QStringLiteral("filter list"), [](AppContext& ctx, QString*) {
        ctx.part<TFilterParts>()->setFilterFactory(std::make_unique<TFilterFactory>());
        // The drawn history and the media tips the kinds read come from the lottery database.
        ctx.addPart(std::make_unique<TLotteryDrawSource>());
        ctx.addPart(std::make_unique<TLotteryMediaSource>());
        return true;
    });
}
