/*
 * Turns the version and date macros, which the build must define as string literals, into QStrings
 * built without run-time allocation.
 */
#include "engine/base/AppInfo.h"

// Both come from the build (src/CMakeLists.txt).
#ifndef LANTU_VERSION_TEXT
#error "LANTU_VERSION_TEXT is set by the build"
#endif
#ifndef LANTU_RELEASE_DATE
#error "LANTU_RELEASE_DATE is set by the build"
#endif

QString AppInfo::versionText()
{
    return QStringLiteral(LANTU_VERSION_TEXT);
}

QString AppInfo::releaseDate()
{
    return QStringLiteral(LANTU_RELEASE_DATE);
}
