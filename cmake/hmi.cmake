# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# hmi_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; each test case becomes a CTest test.
function(hmi_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE hmi_test_main ${T_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests-bin)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests-bin
    PROPERTIES ENVIRONMENT "HMI_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# hmi_fuzz(<name> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
# The entry point LLVMFuzzerTestOneInput is replayed over its seed corpus as a
# test under the sanitizers; with clang and HMI_FUZZ=ON a real libFuzzer binary
# is built too.
function(hmi_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES})
  target_link_libraries(${name}_replay PRIVATE hmi_fuzz_replay ${F_LIBS})
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests-bin)
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${F_CORPUS})
  if(HMI_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name}_fuzzer ${F_SOURCES})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE ${F_LIBS})
    set_target_properties(${name}_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-bin)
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
endfunction()
