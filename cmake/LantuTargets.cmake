# Shared compile settings and the helper that turns one source folder into one static library.

add_library(lantu_options INTERFACE)
target_compile_options(lantu_options INTERFACE -Wall -Wextra)
target_compile_definitions(lantu_options INTERFACE QT_NO_FOREACH)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In one unit of several files every file but the first counts as a header to GCC, so each test
    # whose fixture lives in its file's anonymous namespace would be reported.
    target_compile_options(lantu_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
if(LANTU_FUZZ)
    # Coverage for libFuzzer on every library; the fuzz targets add the fuzzer's own main.
    target_compile_options(lantu_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(lantu_options INTERFACE -fsanitize=address,undefined)
elseif(LANTU_SANITIZE)
    target_compile_options(lantu_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(lantu_options INTERFACE -fsanitize=address,undefined)
    # Programs at a fixed address: a position-independent test program has a million and a half
    # relocations, applied at every start, and each test case is a start of its own.
    target_link_options(lantu_options INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(LANTU_SANITIZE OR LANTU_FUZZ)
    # The runtime's default options (see the file), in every program but not in the libraries or
    # the plug-ins.
    target_sources(lantu_options INTERFACE
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp>")
endif()

# The headers nearly every file includes: parsing Qt's headers, not our code, is most of a build's
# time. Widgets and tests add their own; the layers below the windows never see <QtWidgets>.
set(LANTU_PCH_CORE
    <algorithm> <atomic> <cstdint> <functional> <memory> <mutex> <optional> <string> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTextStream> <QTimer>
    <QVariant>)
set(LANTU_PCH_WIDGETS
    <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QFileDialog> <QGridLayout>
    <QGroupBox> <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMainWindow> <QMenu> <QMessageBox>
    <QPainter> <QPlainTextEdit> <QPushButton> <QRadioButton> <QScrollArea> <QSpinBox> <QSplitter>
    <QStatusBar> <QTabWidget> <QTableWidget> <QTextEdit> <QToolBar> <QTreeWidget> <QWidget>)
set(LANTU_PCH_TESTS <QSignalSpy> <QTest> <gmock/gmock.h> <gtest/gtest.h>)

# lantu_precompile(<target> [WIDGETS] [TESTS] [SHARE <group> LIBS <libs...>]): the core headers
# and, as asked, the widgets' and the tests' ones, precompiled for the target's C++ files when
# LANTU_PRECOMPILE_HEADERS is on. The targets of one SHARE group compile with the same definitions
# and reuse one precompiled header, built by a target of its own that links LIBS as they do, so that
# a build parses those headers once per group, not once per program, and building one program
# builds no other. GCC refuses a precompiled header whose headers tested a definition that differs
# now (a -Winvalid-pch warning names it) and parses the headers instead: a wrong group costs time,
# never a wrong compile.
function(lantu_precompile target)
    if(NOT LANTU_PRECOMPILE_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "WIDGETS;TESTS" "SHARE" "LIBS" ${ARGN})
    set(headers ${LANTU_PCH_CORE})
    set(kind core)
    if(ARG_WIDGETS)
        list(APPEND headers ${LANTU_PCH_WIDGETS})
        string(APPEND kind _widgets)
    endif()
    if(ARG_TESTS)
        list(APPEND headers ${LANTU_PCH_TESTS})
        string(APPEND kind _tests)
    endif()
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    if(NOT ARG_SHARE)
        target_precompile_headers(${target} PRIVATE ${headers})
        return()
    endif()
    set(holder lantu_pch_${ARG_SHARE}_${kind})
    if(NOT TARGET ${holder})
        set(source ${CMAKE_CURRENT_BINARY_DIR}/${holder}.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "// Only the precompiled header of its group.\n")
        add_library(${holder} OBJECT ${source})
        target_link_libraries(${holder} PRIVATE ${ARG_LIBS})
        get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
        set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE "${pic}" AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_precompile_headers(${holder} PRIVATE ${headers})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# moc only looks again at a target when a file it already knows changes. When the glob finds a new
# file, its stamp is dropped so that moc runs over the whole target once more.
function(lantu_refresh_autogen target sources)
    string(SHA1 digest "${sources}")
    if(NOT "${digest}" STREQUAL "${LANTU_SOURCES_DIGEST_${target}}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
        set(LANTU_SOURCES_DIGEST_${target} ${digest} CACHE INTERNAL "")
    endif()
endfunction()

# lantu_add_layer(<target> <folder> [RECURSE] [WIDGETS] LIBS <libs...>)
# Globs the folder's sources (new files need no CMake edit) and builds a static library. WIDGETS
# marks the layer that may include the widgets' headers.
function(lantu_add_layer target folder)
    cmake_parse_arguments(ARG "RECURSE;WIDGETS" "" "LIBS" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
    else()
        file(GLOB sources CONFIGURE_DEPENDS
            ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
    endif()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(compiled)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC lantu_options ${ARG_LIBS})
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        lantu_refresh_autogen(${target} "${sources}")
        if(ARG_WIDGETS)
            lantu_precompile(${target} WIDGETS)
        else()
            # The layers below the windows differ only in definitions that Qt's core headers do
            # not test.
            lantu_precompile(${target} SHARE layers LIBS lantu_options Qt6::Core)
        endif()
    else()
        # A layer that has no code yet.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE lantu_options ${ARG_LIBS})
    endif()
endfunction()
