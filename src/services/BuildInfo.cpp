#include "services/BuildInfo.h"

#ifndef LANTU_BUILD_DATE
#define LANTU_BUILD_DATE "2021-03-08"
#endif

QString BuildDate()
{
    return QStringLiteral(LANTU_BUILD_DATE);
}
