# Runs PROGRAM --terminal with INPUT on standard input and compares what it
# writes with EXPECTED, byte for byte.
execute_process(
  COMMAND ${PROGRAM} --terminal
  INPUT_FILE ${INPUT}
  OUTPUT_VARIABLE actual
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tamr-console exited with ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${actual}")
endif()
