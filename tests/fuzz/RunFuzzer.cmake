# Builds a libFuzzer target with clang (ASan + UBSan) and runs it for a bounded time.
# Fails on any crash, sanitizer report or leak. Arguments: CLANGXX ROOT OUT NAME SOURCES SEEDS SECONDS;
# BUILD_ONLY=ON only builds; DICT names a libFuzzer dictionary; BINARY (with READER, the reader it is told to feed) runs a binary
# built before instead of building one.
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" seeds "${SEEDS}")
if(NOT BINARY)
  file(MAKE_DIRECTORY "${OUT}")
  set(BINARY "${OUT}/${NAME}")
  execute_process(
    COMMAND "${CLANGXX}" -std=c++20 -gline-tables-only -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            -I${ROOT} ${sources} -o "${BINARY}"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot build ${NAME} with ${CLANGXX}")
  endif()
endif()
if(BUILD_ONLY)
  return()
endif()
file(MAKE_DIRECTORY "${OUT}/corpus")
foreach(pattern ${seeds})
  file(GLOB found "${pattern}")
  # Named by content, so seeds of one name from different folders all stay.
  foreach(seed ${found})
    file(SHA1 "${seed}" hash)
    file(COPY_FILE "${seed}" "${OUT}/corpus/${hash}")
  endforeach()
endforeach()
set(dict "")
if(DICT)
  set(dict "-dict=${DICT}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env KESTROW_FUZZ_READER=${READER}
          "${BINARY}" ${dict} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -detect_leaks=1
          -print_final_stats=1 -artifact_prefix=${OUT}/ "${OUT}/corpus"
  WORKING_DIRECTORY "${OUT}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME} found a fault (exit ${rc}); the input is in ${OUT}")
endif()
