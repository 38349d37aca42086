# The build date comes from the build: the script every build runs writes the day it runs on (here
# fixed by SOURCE_DATE_EPOCH), and a build on another day writes that day.
# Usage: cmake -DWRITER=<WriteBuildDate.cmake> -DWORK=<folder> -P CheckBuildDate.cmake
set(header "${WORK}/BuildDate.h")
file(REMOVE_RECURSE "${WORK}")

function(build_on epoch expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${CMAKE_COMMAND} -DOUTPUT=${header} -P ${WRITER}
        RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the build date script failed: ${rc}")
    endif()
    file(READ "${header}" text)
    if(NOT text MATCHES "#define LANTU_BUILD_DATE \"${expected}\"")
        message(FATAL_ERROR "built on ${expected}, the header says:\n${text}")
    endif()
endfunction()

build_on(86400 1970-01-02)
build_on(1700000000 2023-11-14)
