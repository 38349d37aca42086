#include "services/BuildInfo.h"

#include "BuildDate.h"

QString BuildDate()
{
    return QStringLiteral(LANTU_BUILD_DATE);
}
