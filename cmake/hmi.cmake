# Helpers shared by every folder's CMakeLists.txt.
include(CheckLinkerFlag)

# Build speed (see docs/architecture.md, "Build cost"). Every setting here is
# applied by the helpers below, so new targets get it without asking.

# A faster linker when one is installed: mold, else lld, else the default.
if(NOT DEFINED HMI_LINKER)
  set(HMI_LINKER "")
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} HMI_HAVE_LINKER_${linker})
    if(HMI_HAVE_LINKER_${linker})
      set(HMI_LINKER ${linker})
      break()
    endif()
  endforeach()
  set(HMI_LINKER "${HMI_LINKER}" CACHE STRING "Linker passed as -fuse-ld= (empty: the compiler's default)")
endif()
if(HMI_LINKER)
  add_link_options(-fuse-ld=${HMI_LINKER})
endif()

# Precompiled headers with the compiler cache: ccache must not hash the
# precompiled header's time stamps and defines; clang must leave the time
# stamp out of the header it writes.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  find_program(HMI_ENV_PROGRAM env)
  if(HMI_ENV_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${HMI_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_C_COMPILER_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${HMI_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

# hmi_test_sources(<target>): compile settings of test and fuzz-replay code.
# In the sanitizer build the test code itself is compiled at -O0 (the
# libraries it tests stay at -O1): GoogleTest bodies and large tables under
# the sanitizers cost several times more to optimise than they save at run time.
# Unity batches are off here: a test program asks for them with UNITY in
# hmi_test, and fuzz replays (one small file each) never batch.
# Test code is always -fPIC (Qt asks it of its users anyway), so that one
# precompiled header fits every test program, with Qt or without.
function(hmi_test_sources target)
  if(HMI_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()

# The precompiled header every test program shares (GoogleTest, GoogleMock and
# the standard library), and the one GUI tests share (the same plus the Qt
# headers under the ui layer). Built once, by hmi_test_pch and hmi_test_pch_ui
# in platform/test; every test program reuses one of them.
set(HMI_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <set> <sstream> <string> <string_view> <utility> <vector>)
set(HMI_TEST_PCH_UI_HEADERS
  <QAction> <QApplication> <QColor> <QFont> <QImage> <QMenu> <QObject> <QPainter>
  <QPalette> <QPointer> <QRect> <QString> <QWidget>)

# hmi_suite_tests(<program> <working directory> [ISOLATE <suites...>] [LEAVE <suites...>]):
# one CTest test per GoogleTest suite of the program (cmake/hmi_suites.cmake),
# so a suite's cases share one process; the ISOLATE suites still get one test
# per case, the LEAVE suites none (a script runs them). The cases are listed
# after each link (a failure fails the build); the tests are added at ctest
# time from that list.
set(HMI_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/hmi_suites.cmake)
function(hmi_suite_tests name working_directory)
  cmake_parse_arguments(S "" "" "ISOLATE;LEAVE" ${ARGN})
  set(list_dir ${PROJECT_BINARY_DIR}/test-suites)
  list(JOIN S_ISOLATE "," isolated)
  list(JOIN S_LEAVE "," left)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D HMI_SUITES_PROGRAM=$<TARGET_FILE:${name}>
            -D HMI_SUITES_LIST=${list_dir}/${name}.cmake -D HMI_SUITES_WORKING_DIRECTORY=${working_directory}
            -D HMI_SUITES_ISOLATE=${isolated} -D HMI_SUITES_LEAVE=${left} -D HMI_SUITES_TIMEOUT=60
            -P ${HMI_SUITES_SCRIPT}
    BYPRODUCTS ${list_dir}/${name}.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(WRITE ${include_file}
    "include([==[${HMI_SUITES_SCRIPT}]==])\n"
    "hmi_add_suite_tests([==[${list_dir}]==] ${name} [==[${working_directory}]==] "
    "[==[HMI_SOURCE_DIR=${PROJECT_SOURCE_DIR}]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  # Every test program of the tree, so suite names two programs share are told apart.
  get_property(programs GLOBAL PROPERTY HMI_TEST_PROGRAMS)
  if(NOT programs)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL hmi_write_test_programs)
  endif()
  set_property(GLOBAL APPEND PROPERTY HMI_TEST_PROGRAMS ${name})
endfunction()
function(hmi_write_test_programs)
  get_property(programs GLOBAL PROPERTY HMI_TEST_PROGRAMS)
  list(JOIN programs " " programs)
  file(WRITE ${PROJECT_BINARY_DIR}/test-suites/programs.cmake "set(HMI_TEST_PROGRAMS ${programs})\n")
endfunction()

# hmi_test(<name> [UNITY] SOURCES <files...> LIBS <targets...> [WORKING_DIRECTORY <dir>]
#          [CASE_PER_PROCESS <suites...>] [XVFB_SUITES <suites...>])
# One GoogleTest executable; each test suite becomes a CTest test, run in
# tests-bin unless another folder is named. The suites named by CASE_PER_PROCESS
# still need a fresh process per case: each of their cases is a CTest test.
# The suites named by XVFB_SUITES need a real display and are run only by an
# Xvfb script's test (hmi_xvfb_test), so they are not registered on their own:
# there they could only ever skip.
# UNITY compiles its files in unity batches like the libraries: file-local
# names must then be unique in the program.
function(hmi_test name)
  cmake_parse_arguments(T "UNITY" "WORKING_DIRECTORY" "SOURCES;LIBS;CASE_PER_PROCESS;XVFB_SUITES" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests-bin)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE hmi_test_main ${T_LIBS} GTest::gtest GTest::gmock)
  hmi_test_sources(${name})
  if(T_UNITY AND HMI_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    # gcc warns of every test whose fixture sits in an anonymous namespace of
    # a file the batch includes; in a unity batch that is no fault.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(HMI_PRECOMPILED_HEADERS)
    if(hmi_test_ui IN_LIST T_LIBS AND TARGET hmi_test_pch_ui)
      target_precompile_headers(${name} REUSE_FROM hmi_test_pch_ui)
    elseif(TARGET hmi_test_pch)
      target_precompile_headers(${name} REUSE_FROM hmi_test_pch)
    endif()
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests-bin)
  hmi_suite_tests(${name} ${T_WORKING_DIRECTORY} ISOLATE ${T_CASE_PER_PROCESS} LEAVE ${T_XVFB_SUITES})
endfunction()

# hmi_fuzz(<name> SOURCES <files...> LIBS <targets...> CORPUS <dir> [MALLOC_LIMIT_MB <n>])
# The entry point LLVMFuzzerTestOneInput is replayed over its seed corpus, and
# over the regressions beside it (<dir>/../regressions: inputs that once made
# the target fail, named for what they broke), as a test under the sanitizers;
# with clang and HMI_FUZZ=ON a real libFuzzer binary is built too. MALLOC_LIMIT_MB bounds a single allocation: the replay fails on
# a larger one (AddressSanitizer's max_allocation_size_mb), and the fuzzer's
# <name>_fuzzer.options names the same -malloc_limit_mb to fuzz with. The
# replay is never timed: a processor-time bound measures the machine and its
# neighbours as much as the code (see platform/test/costgrowth.h instead).
function(hmi_fuzz name)
  cmake_parse_arguments(F "" "CORPUS;MALLOC_LIMIT_MB" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES})
  target_link_libraries(${name}_replay PRIVATE hmi_fuzz_replay ${F_LIBS})
  hmi_test_sources(${name}_replay)
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests-bin)
  get_filename_component(folder ${F_CORPUS} DIRECTORY)
  file(GLOB regressions CONFIGURE_DEPENDS ${folder}/regressions/*)
  if(regressions)
    add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${F_CORPUS} ${folder}/regressions)
  else()
    add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${F_CORPUS})
  endif()
  if(F_MALLOC_LIMIT_MB)
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT_MODIFICATION
                         "ASAN_OPTIONS=path_list_append:max_allocation_size_mb=${F_MALLOC_LIMIT_MB}")
  endif()
  if(HMI_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name}_fuzzer ${F_SOURCES})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE ${F_LIBS})
    set_target_properties(${name}_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-bin)
    if(F_MALLOC_LIMIT_MB)
      file(WRITE ${PROJECT_BINARY_DIR}/fuzz-bin/${name}_fuzzer.options
           "[libfuzzer]\nmalloc_limit_mb = ${F_MALLOC_LIMIT_MB}\n")
    endif()
  endif()
endfunction()

# hmi_xvfb_test(<name> <script> [STEPS <n>] [SKIP_RETURN_CODE <code>] ARGS <arguments...>)
# A test that drives a real program on a virtual X display through
# scripts/<script> (bash). Each wait of such a script may take
# HMI_XVFB_DEADLINE seconds (the script's own deadline, which fails the step
# naming what it waited for); a step holds as many waits as it needs, so on a
# slow machine a step may take several deadlines though nothing hangs. The
# test's time-out is a backstop for a script that stops waiting on anything:
# HMI_XVFB_WAITS_PER_STEP deadlines for each of the script's steps (its `step`
# lines, or STEPS where the steps are a test program's) and for eight more of
# the shared helpers' steps. At most HMI_XVFB_PARALLEL of these
# tests run at once, however many jobs ctest is given: each takes one of that
# many resource locks in turn, so a busy machine is not crowded with virtual
# displays and sanitized programs all starting together.
set(HMI_XVFB_DEADLINE 120 CACHE STRING "Seconds a wait of an Xvfb test may take")
# Deadlines the time-out allows a step: four, since a step's waits do not
# all come near the deadline (the fifteen waits of the editor's busiest step
# took 13-16 s each at load 27-45).
set(HMI_XVFB_WAITS_PER_STEP 4)
set(HMI_XVFB_PARALLEL 3 CACHE STRING "How many Xvfb tests run at once")
set_property(GLOBAL PROPERTY HMI_XVFB_TESTS 0)
function(hmi_xvfb_test name script)
  cmake_parse_arguments(X "" "STEPS;SKIP_RETURN_CODE" "ARGS" ${ARGN})
  set(path ${PROJECT_SOURCE_DIR}/scripts/${script})
  add_test(NAME ${name} COMMAND bash ${path} ${X_ARGS})
  if(NOT X_STEPS)
    file(STRINGS ${path} steps REGEX "^[ \t]*step ")
    list(LENGTH steps X_STEPS)
  endif()
  math(EXPR timeout "${HMI_XVFB_DEADLINE} * ${HMI_XVFB_WAITS_PER_STEP} * (${X_STEPS} + 8)")
  get_property(count GLOBAL PROPERTY HMI_XVFB_TESTS)
  math(EXPR slot "${count} % ${HMI_XVFB_PARALLEL}")
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY HMI_XVFB_TESTS ${count})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} RESOURCE_LOCK hmi_xvfb_${slot} LABELS xvfb
                       ENVIRONMENT "HMI_XVFB_DEADLINE_DEFAULT=${HMI_XVFB_DEADLINE}")
  # Without the X client library's headers the tool is not built and the
  # scripts say so.
  if(TARGET xsettle)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "HMI_XSETTLE=$<TARGET_FILE:xsettle>")
  endif()
  if(X_SKIP_RETURN_CODE)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${X_SKIP_RETURN_CODE})
  endif()
endfunction()

# hmi_bench(<name> SOURCES <files...> LIBS <targets...>): release build only.
function(hmi_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench-bin)
endfunction()

# hmi_resources(<program>): the dialog templates, string tables and menus in
# resources/<program>/ as an object library hmi_res_<program>, so every
# registration links in. The generic template test links all of them.
function(hmi_resources program)
  cmake_parse_arguments(R "" "" "SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/${program}/*.cpp)
  add_library(hmi_res_${program} OBJECT ${sources} ${R_SOURCES})
  # Every resource file names its tables alike (kItems, kStrings...).
  set_target_properties(hmi_res_${program} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(hmi_res_${program} PUBLIC hmi_ui)
  set_property(GLOBAL APPEND PROPERTY HMI_RESOURCE_LIBS hmi_res_${program})
endfunction()

# hmi_add_child_dirs(): every folder below the current one that has a
# CMakeLists.txt of its own joins the build (tests/, fuzz/ and bench/).
function(hmi_add_child_dirs)
  file(GLOB_RECURSE child_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT child_lists)
  foreach(list_file IN LISTS child_lists)
    get_filename_component(child ${list_file} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${child})
    string(REPLACE "/" "_" bin ${rel})
    add_subdirectory(${child} ${CMAKE_CURRENT_BINARY_DIR}/${bin})
  endforeach()
endfunction()

# hmi_program(<name> SOURCES <files...> LIBS <targets...>)
# A program of the suite under its deliverable name, built into the program
# directory (HMI_BIN_DIR) beside the other programs and the data files.
# Resource object libraries (hmi_res_<program>) go into LIBS like any other.
function(hmi_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${HMI_BIN_DIR})
  hmi_version_resource(${name})
endfunction()

# hmi_version_resource(<target> [VERSION <x.y.z>] [DESCRIPTION <text>]): the
# target stores a version block (platform/sys/versionresource.h) with the
# suite's product version (HMI_PRODUCT_VERSION) unless VERSION names another;
# programs export its function to the loader.
function(hmi_version_resource target)
  cmake_parse_arguments(V "" "VERSION;DESCRIPTION" "" ${ARGN})
  if(NOT V_VERSION)
    set(V_VERSION ${HMI_PRODUCT_VERSION})
  endif()
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" matched "${V_VERSION}")
  if(NOT matched)
    message(FATAL_ERROR "hmi_version_resource: ${target}: the version \"${V_VERSION}\" is not x.y.z")
  endif()
  set(HMI_VR_MAJOR ${CMAKE_MATCH_1})
  set(HMI_VR_MINOR ${CMAKE_MATCH_2})
  set(HMI_VR_PATCH ${CMAKE_MATCH_3})
  set(HMI_VR_VERSION ${V_VERSION})
  set(HMI_VR_NAME ${target})
  set(HMI_VR_PRODUCT "Arvelon operator panel suite")
  set(HMI_VR_DESCRIPTION "${V_DESCRIPTION}")
  if(NOT V_DESCRIPTION)
    set(HMI_VR_DESCRIPTION ${target})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/versionresource.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=hmi_version_resource")
  endif()
endfunction()

# hmi_resource_library(<name> DIRECTORY <dir> [TARGET <target>] [VERSION <x.y.z>]
# [NO_VERSION] SOURCES ...): a resource library <dir>/lib<name>.so made of
# resource files (the registrations of resources/<program>/*.cpp) and a
# version block (the suite's, another, or none); it holds
# data only (platform/reslib) and is what a program's LoadLibrary("<name>.dll")
# finds in <dir>.
function(hmi_resource_library name)
  cmake_parse_arguments(L "NO_VERSION" "DIRECTORY;VERSION;TARGET" "SOURCES" ${ARGN})
  if(NOT L_TARGET)
    set(L_TARGET ${name})
  endif()
  add_library(${L_TARGET} SHARED ${L_SOURCES} ${PROJECT_SOURCE_DIR}/platform/reslib/resourcelibrary.cpp)
  set_target_properties(${L_TARGET} PROPERTIES OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY ${L_DIRECTORY}
                                               UNITY_BUILD OFF)
  target_include_directories(${L_TARGET} PRIVATE ${PROJECT_SOURCE_DIR})
  # The headers of the resource tables name Qt's types; nothing of Qt is called.
  target_include_directories(${L_TARGET} PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_options(${L_TARGET} PRIVATE "LINKER:-Bsymbolic")
  if(NOT L_NO_VERSION)
    hmi_version_resource(${L_TARGET} VERSION "${L_VERSION}")
  endif()
endfunction()
