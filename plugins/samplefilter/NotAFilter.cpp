// A library with a plug-in's descriptions but no filter entry: the host must refuse it as a filter.

#define LTFLT_PLUGIN
#include "engine/filter/FilterPluginApi.h"

extern "C" {

LTFLT_EXPORT const char* GetFilterName(void)
{
    return "none";
}

LTFLT_EXPORT const char* GetVersion(void)
{
    return "1.0";
}

} // extern "C"
