# Runs the icon generator into a fresh folder and fails unless every file it writes equals the
# committed file of the same name, and no committed file is missing from its output.
file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the icon generator failed: ${result}")
endif()

file(GLOB produced RELATIVE "${OUTPUT}" "${OUTPUT}/*")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*")
list(SORT produced)
list(SORT committed)
if(NOT produced STREQUAL committed)
  message(FATAL_ERROR "generated files (${produced}) differ from committed files (${committed})")
endif()
foreach(name IN LISTS produced)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT}/${name}" "${COMMITTED}/${name}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs from the committed copy: run the generator again")
  endif()
endforeach()
message(STATUS "${produced} reproduced byte for byte")
