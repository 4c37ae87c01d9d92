# Wine tests: Windows programs of ours run under Wine, on a virtual X display, in a private prefix
# under the build directory that is created once. See tests/wine/README.md.
#
#   larkomir_add_wine_test(<name> SCRIPT <script.py> [ARGS <argument>...])
#
# runs `/usr/bin/python3 <script.py> <argument>...` with tests/wine on PYTHONPATH, so the
# script can `import harness`, and with the environment the harness reads:
#   LARKOMIR_BIN_DIR      ${CMAKE_BINARY_DIR}/bin, where every executable of the build lands
#   LARKOMIR_WINE_PREFIX  the shared prefix
#   LARKOMIR_RESOURCES    the source tree's resources/ folder
#   LARKOMIR_SERVICE_HOST the configured service host, which tables.py fills into the shared tables
# Wine tests never run at the same time (they share the prefix and its wineserver), and they all
# need the fixture that creates the prefix.
include_guard(GLOBAL)

find_program(LARKOMIR_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
# Computed where it is used: variables set here would be seen only in the directory that
# includes this file first.
function(larkomir_wine_environment out)
  set(${out}
    "PYTHONPATH=${CMAKE_CURRENT_FUNCTION_LIST_DIR}"
    "LARKOMIR_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    "LARKOMIR_WINE_PREFIX=${CMAKE_BINARY_DIR}/wine/prefix"
    "LARKOMIR_RESOURCES=${PROJECT_SOURCE_DIR}/resources"
    "LARKOMIR_SERVICE_HOST=${LARKOMIR_SERVICE_HOST}"
    PARENT_SCOPE)
endfunction()

larkomir_wine_environment(environment)
add_test(NAME windows.wine.prefix
  COMMAND ${LARKOMIR_SYSTEM_PYTHON} -c "import harness; harness.prepare_prefix()")
set_tests_properties(windows.wine.prefix PROPERTIES
  ENVIRONMENT "${environment}"
  FIXTURES_SETUP larkomir_wine_prefix
  RESOURCE_LOCK larkomir_wine_prefix
  TIMEOUT 900)

function(larkomir_add_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 wine_test "" "SCRIPT" "ARGS")
  if(NOT wine_test_SCRIPT)
    message(FATAL_ERROR "larkomir_add_wine_test(${name}): SCRIPT is required")
  endif()
  add_test(NAME ${name}
    COMMAND ${LARKOMIR_SYSTEM_PYTHON} ${wine_test_SCRIPT} ${wine_test_ARGS})
  larkomir_wine_environment(environment)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED larkomir_wine_prefix
    RESOURCE_LOCK larkomir_wine_prefix
    TIMEOUT 900)
endfunction()

# larkomir_add_wine_program_test(<name> <program target> [<argument>...]) runs a test program of
# ours that prints its failures as its last line (test_report.h) and fails with them
# (run_program.py).
function(larkomir_add_wine_program_test name program)
  target_link_libraries(${program} PRIVATE larkomir_test_report)
  larkomir_add_wine_test(${name} SCRIPT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_program.py
    ARGS $<TARGET_FILE:${program}> ${ARGN})
endfunction()
