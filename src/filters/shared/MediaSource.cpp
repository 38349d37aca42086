#include "filters/shared/MediaSource.h"

#include <memory>

#include "filters/shared/LotteryMediaSource.h"

TMediaSource& MediaSource()
{
    AppContext& ctx = AppContext::current();
    if (TMediaSource* source = ctx.part<TMediaSource>()) {
        return *source;
    }
    return ctx.addPart(std::make_unique<TLotteryMediaSource>());
}
