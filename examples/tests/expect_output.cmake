# Runs COMMAND (its words separated by '|') and passes when it exits with
# status EXIT (an ordinary exit, never a signal) and its output matches EXPECT.
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
if(NOT status STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit status '${status}', expected ${EXIT}; output:\n${output}")
endif()
if(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}':\n${output}")
endif()
