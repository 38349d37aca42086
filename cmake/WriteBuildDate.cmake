# Writes the header with the day of the build, LANTU_BUILD_DATE "yyyy-mm-dd" (UTC; SOURCE_DATE_EPOCH,
# when set, fixes it for reproducible builds). Run at every build; the file is rewritten only when the
# day changed, so only the one source that reads it compiles again.
# Usage: cmake -DOUTPUT=<header> -P WriteBuildDate.cmake
if(NOT OUTPUT)
    message(FATAL_ERROR "WriteBuildDate.cmake: OUTPUT is not set")
endif()
string(TIMESTAMP build_date "%Y-%m-%d" UTC)
set(text "#pragma once\n\n// Written by the build (cmake/WriteBuildDate.cmake).\n#define LANTU_BUILD_DATE \"${build_date}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
