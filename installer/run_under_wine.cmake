# Runs PROGRAM under Wine in WORKING_DIRECTORY with the relative OUTPUT_NAME as its argument.
# Wine's output goes to files, not to the build tool's pipe, which Wine's long-lived processes
# would inherit and hold open; on failure the program's own words are shown.
execute_process(
  COMMAND wine ${PROGRAM} ${OUTPUT_NAME}
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  RESULT_VARIABLE result
  OUTPUT_FILE ${WORKING_DIRECTORY}/${OUTPUT_NAME}.stdout
  ERROR_FILE ${WORKING_DIRECTORY}/${OUTPUT_NAME}.stderr)
if(NOT result EQUAL 0)
  file(READ ${WORKING_DIRECTORY}/${OUTPUT_NAME}.stderr words)
  message(FATAL_ERROR "${PROGRAM} failed (${result}):\n${words}")
endif()
