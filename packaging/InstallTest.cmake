# cmake --install into a fresh temporary prefix, then InstallCheck.sh on it; the prefix goes
# afterwards whatever the outcome. Inputs: BUILD_DIR, SOURCE_DIR, PREFIX.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(rc EQUAL 0)
  execute_process(COMMAND "${SOURCE_DIR}/packaging/InstallCheck.sh" "${PREFIX}" "${SOURCE_DIR}" RESULT_VARIABLE rc)
endif()
file(REMOVE_RECURSE "${PREFIX}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game does not stand on its own (${rc})")
endif()
