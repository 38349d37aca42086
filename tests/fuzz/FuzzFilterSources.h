#pragma once

// The drawn history and media tips the kinds read, as the filters' start-up step installs them: over
// the lottery database, closed here, so every read fails with its message as on a fresh folder.

#include <memory>

#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "filters/shared/LotteryDrawSource.h"
#include "filters/shared/LotteryMediaSource.h"

namespace fuzz {

    inline void installFilterSources()
    {
        AppContext& ctx = AppContext::current();
        InstallLotteryModule(ctx);
        ctx.addPart(std::make_unique<TLotteryDrawSource>());
        ctx.addPart(std::make_unique<TLotteryMediaSource>());
    }

} // namespace fuzz
