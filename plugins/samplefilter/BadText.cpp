// A library that names a plug-in but describes it with bytes that are no GBK text, or (built with
// SAMPLE_SEPARATOR_IN_AUTHOR) with an author that holds the separator of the settings entry: its
// description cannot be stored in the settings file.

#define LTFLT_PLUGIN
#include "engine/filter/FilterPluginApi.h"

extern "C" {

LTFLT_EXPORT const char* GetFilterName(void)
{
#ifdef SAMPLE_SEPARATOR_IN_AUTHOR
    return "separator";
#else
    return "badtext";
#endif
}

LTFLT_EXPORT const char* GetVersion(void)
{
    return "1.0";
}

LTFLT_EXPORT const char* GetAuthor(void)
{
#ifdef SAMPLE_SEPARATOR_IN_AUTHOR
    return "a&_&Com/Flt/other.so";
#else
    return "\xff\xfe\xff";
#endif
}

} // extern "C"
