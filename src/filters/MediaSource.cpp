#include "filters/MediaSource.h"

#include <memory>

#include "filters/LotteryMediaSource.h"

TMediaSource& MediaSource()
{
    AppContext& ctx = AppContext::current();
    if (TMediaSource* source = ctx.part<TMediaSource>()) {
        return *source;
    }
    return ctx.addPart(std::make_unique<TLotteryMediaSource>());
}
