/*
 * Hands out the media source installed on the current context and ends the program when there is
 * none.
 */
#include "filters/shared/MediaSource.h"

#include "engine/base/AppContext.h"

TMediaSource& MediaSource()
{
    TMediaSource* source = AppContext::current().part<TMediaSource>();
    if (!source) {
        qFatal("MediaSource: no media tips in the context; the filters' start-up step installs it.");
    }
    return *source;
}
