#pragma once

#include <QString>

// The day this program was built, "yyyy-MM-dd" (UTC; SOURCE_DATE_EPOCH when the build sets it). A
// release of the maker's servers counts as new when it is dated later.
QString BuildDate();
