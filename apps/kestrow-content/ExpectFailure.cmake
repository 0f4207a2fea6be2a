# Runs CMD (a ;-list) and passes only when it fails and its output matches EXPECT.
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "expected a failing exit status")
endif()
if(NOT "${out}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not mention: ${EXPECT}")
endif()
