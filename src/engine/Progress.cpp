#include "engine/Progress.h"

#include "engine/AppContext.h"

std::atomic<bool>& StopFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

ProgressSink& Progress()
{
    return AppContext::current().progress();
}
