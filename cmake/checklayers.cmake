# Fails when a folder includes a header from a layer above it. Run as
#   cmake -DROOT=<source tree> -P checklayers.cmake
# Each rule is "<folder>:<include prefix it must not use>".
set(rules
  "emulator:editor/")

if(NOT ROOT)
  message(FATAL_ERROR "checklayers: ROOT is not set")
endif()
set(found "")
foreach(rule IN LISTS rules)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 prefix)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${prefix}")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH name "${ROOT}" "${source}")
      string(APPEND found "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "checklayers: includes from a layer above:\n${found}")
endif()
