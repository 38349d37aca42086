/* The plug-in interface header compiles as plain C. */
#define LTFLT_PLUGIN
#include "engine/filter/FilterPluginApi.h"

typedef LtFltDebugResult LtApiCheck;
