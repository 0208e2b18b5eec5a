# One CTest test per GoogleTest suite of a test program (hmi_test in hmi.cmake).
#
# Two halves:
# - After each link, this file runs as a script (cmake -P) with
#   HMI_SUITES_PROGRAM set: it lists the program's cases (--gtest_list_tests),
#   groups them by suite and writes the suites with their filters to
#   HMI_SUITES_LIST. Any failure (the program does not start, prints something
#   that is not a list, lists nothing) fails the build.
# - At ctest time, each program's include file (the directory's
#   TEST_INCLUDE_FILES) includes this file and calls hmi_add_suite_tests, which
#   adds one test per suite running `<program> --gtest_filter=<suite>.*`.
#
# A test is named after its suite. Value-parameterised suites keep their
# instantiation prefix (Prefix/Suite); the instances of a typed suite
# (Suite/0, Suite/1...) form one test named Suite. A suite name that two
# programs of the tree both use is qualified with the program: <program>.<suite>.
# A suite named in HMI_SUITES_ISOLATE (comma separated) gets one test per case
# instead, Suite.Case, as when every case had a process of its own; one named
# in HMI_SUITES_LEAVE (comma separated) gets none: a script runs it. A program
# that was not built (no list) gets a test <program>_NOT_BUILT that fails.

cmake_policy(VERSION 3.25)

# hmi_read_suites(<list file>): sets hmi_suites_executable, hmi_suites_names and
# hmi_suites_filters (parallel lists) in the caller's scope.
macro(hmi_read_suites list_file)
  set(hmi_suites_executable "")
  set(hmi_suites_names "")
  set(hmi_suites_filters "")
  include("${list_file}")
endmacro()

# hmi_add_suite_tests(<list dir> <program> <working directory> <environment>)
macro(hmi_add_suite_tests list_dir program working_directory environment)
  # Suite names used by more than one program of the tree: computed once per
  # ctest run where ctest keeps variables between directories, else per program.
  if(NOT DEFINED HMI_SUITES_SHARED)
    set(HMI_SUITES_SHARED "")
    set(hmi_suites_seen "")
    set(HMI_TEST_PROGRAMS "")
    include("${list_dir}/programs.cmake" OPTIONAL)
    foreach(hmi_suites_program IN LISTS HMI_TEST_PROGRAMS)
      if(EXISTS "${list_dir}/${hmi_suites_program}.cmake")
        hmi_read_suites("${list_dir}/${hmi_suites_program}.cmake")
        foreach(hmi_suites_name IN LISTS hmi_suites_names)
          if(hmi_suites_name IN_LIST hmi_suites_seen)
            list(APPEND HMI_SUITES_SHARED "${hmi_suites_name}")
          else()
            list(APPEND hmi_suites_seen "${hmi_suites_name}")
          endif()
        endforeach()
      endif()
    endforeach()
  endif()

  if(EXISTS "${list_dir}/${program}.cmake")
    hmi_read_suites("${list_dir}/${program}.cmake")
    set(hmi_suites_index 0)
    foreach(hmi_suites_name IN LISTS hmi_suites_names)
      list(GET hmi_suites_filters ${hmi_suites_index} hmi_suites_filter)
      math(EXPR hmi_suites_index "${hmi_suites_index} + 1")
      set(hmi_suites_test "${hmi_suites_name}")
      if(hmi_suites_name IN_LIST HMI_SUITES_SHARED)
        set(hmi_suites_test "${program}.${hmi_suites_name}")
      endif()
      add_test("${hmi_suites_test}" "${hmi_suites_executable}" "--gtest_filter=${hmi_suites_filter}")
      # The test main exits with 77 when every case it ran was skipped.
      set_tests_properties("${hmi_suites_test}" PROPERTIES
        WORKING_DIRECTORY "${working_directory}"
        ENVIRONMENT "${environment}"
        SKIP_RETURN_CODE 77
        LABELS "${program}")
      if(hmi_suites_name MATCHES "^DISABLED_")
        set_tests_properties("${hmi_suites_test}" PROPERTIES DISABLED TRUE)
      endif()
    endforeach()
  else()
    add_test("${program}_NOT_BUILT" "${program}_NOT_BUILT")
  endif()
endmacro()

# The listing half.
if(DEFINED HMI_SUITES_PROGRAM)
  file(REMOVE "${HMI_SUITES_LIST}")
  execute_process(
    COMMAND "${HMI_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${HMI_SUITES_WORKING_DIRECTORY}"
    TIMEOUT ${HMI_SUITES_TIMEOUT}
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${HMI_SUITES_PROGRAM} failed (${result}):\n${output}\n${errors}")
  endif()

  # Suite lines are "Name." (a typed suite's instances "Name/0.  # TypeParam = ..."),
  # case lines are indented.
  set(names "")
  set(filters "")
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  string(REPLACE "," ";" isolated "${HMI_SUITES_ISOLATE}")
  string(REPLACE "," ";" left "${HMI_SUITES_LEAVE}")
  set(listed FALSE)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$")
      # A case of a suite that runs one case per process.
      if(suite AND name IN_LIST isolated)
        list(APPEND names "${name}.${CMAKE_MATCH_1}")
        list(APPEND filters "${suite}.${CMAKE_MATCH_1}")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
      message(FATAL_ERROR "Listing the tests of ${HMI_SUITES_PROGRAM}: unexpected line\n  ${line}\n"
                          "in\n${output}")
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(name "${suite}")
    set(listed TRUE)
    if(line MATCHES "# TypeParam = " AND suite MATCHES "^(.+)/[0-9]+$")
      set(name "${CMAKE_MATCH_1}")
    endif()
    if(name IN_LIST isolated OR name IN_LIST left)
      continue()
    endif()
    list(FIND names "${name}" index)
    if(index LESS 0)
      list(APPEND names "${name}")
      list(APPEND filters "${suite}.*")
    else()
      list(GET filters ${index} filter)
      list(REMOVE_AT filters ${index})
      list(INSERT filters ${index} "${filter}:${suite}.*")
    endif()
  endforeach()
  if(NOT listed)
    message(FATAL_ERROR "${HMI_SUITES_PROGRAM} lists no tests:\n${output}\n${errors}")
  endif()

  list(JOIN names " " names)
  list(JOIN filters " " filters)
  file(WRITE "${HMI_SUITES_LIST}"
    "set(hmi_suites_executable [==[${HMI_SUITES_PROGRAM}]==])\n"
    "set(hmi_suites_names ${names})\n"
    "set(hmi_suites_filters ${filters})\n")
endif()
