/* The plug-in interface header compiles as plain C. */
#define LTFUNC_PLUGIN
#include "engine/filter/FuncPluginApi.h"

typedef LtFuncWindow LtApiCheck;
