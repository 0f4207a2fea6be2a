# Builds a libFuzzer target with clang (ASan + UBSan) and runs it for a bounded time.
# Fails on any crash, sanitizer report or leak. Arguments: CLANGXX ROOT OUT NAME SOURCES SEEDS SECONDS.
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" seeds "${SEEDS}")
file(MAKE_DIRECTORY "${OUT}/corpus")
foreach(pattern ${seeds})
  file(GLOB found "${pattern}")
  if(found)
    file(COPY ${found} DESTINATION "${OUT}/corpus")
  endif()
endforeach()
execute_process(
  COMMAND "${CLANGXX}" -std=c++20 -gline-tables-only -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
          -I${ROOT} ${sources} -o "${OUT}/${NAME}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot build ${NAME} with ${CLANGXX}")
endif()
execute_process(
  COMMAND "${OUT}/${NAME}" -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -detect_leaks=1
          -print_final_stats=1 -artifact_prefix=${OUT}/ "${OUT}/corpus"
  WORKING_DIRECTORY "${OUT}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME} found a fault (exit ${rc}); the input is in ${OUT}")
endif()
