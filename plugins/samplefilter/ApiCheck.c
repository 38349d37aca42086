/* The plug-in interface header compiles as plain C. */
#define LTFLT_PLUGIN
#include "engine/FilterPluginApi.h"

typedef LtFltDebugResult LtApiCheck;
