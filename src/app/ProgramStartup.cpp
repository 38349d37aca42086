/*
 * Queues the start-up steps of each layer in one fixed order, the engine first, and picks the
 * project out of the command line.
 */
#include "app/ProgramStartup.h"

#include "data/DataStartup.h"
#include "engine/base/Startup.h"
#include "engine/builder/EngineStartup.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/analysis/AnalysisStartup.h"
#include "ui/common/UiStartup.h"

void AddProgramStartupSteps(TStartupRoutine& startup)
{
    AddEngineStartupSteps(startup);
    AddDataStartupSteps(startup);
    AddFiltersStartupSteps(startup);
    AddServicesStartupSteps(startup);
    AddUiStartupSteps(startup);
    AddAnalysisStartupSteps(startup);
}

QString ProjectArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Steps over the option's value too: in "lantu --home /data my.prj" the project is
        // "my.prj", not "/data". As the last argument it simply ends the loop.
        if (a == QLatin1StringView("--home")) {
            ++i;
            continue;
        }
        if (a.startsWith(u'-')) {
            continue;
        }
        return a;
    }
    return QString();
}
