// A library that names a plug-in but describes it with bytes that are no GBK text: its description
// cannot be stored in the settings file.

#define LTFLT_PLUGIN
#include "engine/filter/FilterPluginApi.h"

extern "C" {

LTFLT_EXPORT const char* GetFilterName(void)
{
    return "badtext";
}

LTFLT_EXPORT const char* GetVersion(void)
{
    return "1.0";
}

LTFLT_EXPORT const char* GetAuthor(void)
{
    return "\xff\xfe\xff";
}

} // extern "C"
