# kestrow_module(NAME SOURCES ... DEPS ...) makes an object library for one engine folder, so
# a folder can be built and tested on its own while the rest of the tree changes. (The game is
# one library, kestrow_game: its folders call each other both ways.)
function(kestrow_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} OBJECT ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE kestrow_warnings ${M_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY KESTROW_${KESTROW_LAYER}_MODULES ${name})
  kestrow_fast_build(${name})
endfunction()

# kestrow_tests(NAME SOURCES ... DEPS ...) adds tests to kestrow_tests and to a
# per-folder executable test_<NAME> (not built by default). DEPS lists every engine object
# library the tests need, engine_core included (object files are linked only from direct
# links), or kestrow_game for tests of the game, which is linked whole.
function(kestrow_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  set(abs)
  foreach(s ${T_SOURCES})
    list(APPEND abs ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KESTROW_TEST_SOURCES ${abs})
  list(TRANSFORM T_DEPS REPLACE "^kestrow_game$" "$<LINK_LIBRARY:WHOLE_ARCHIVE,kestrow_game>")
  add_executable(test_${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} kestrow_test_main kestrow_warnings)
endfunction()

# Faster builds of the same programs: the common headers precompiled once per target, and
# sources compiled in batches. KESTROW_UNITY_BATCH=0 compiles file by file (a file that lacks
# an include of its own shows up that way).
set(KESTROW_UNITY_BATCH 8 CACHE STRING "Sources per unity batch (0: no batching)")
option(KESTROW_PCH "Precompile the common headers" ON)
set(KESTROW_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <vector> <nlohmann/json.hpp> <glm/glm.hpp>)
function(kestrow_fast_build target)
  if(KESTROW_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTROW_UNITY_BATCH})
    # A batch includes each source like a header, and GCC then warns of file-local types used as
    # bases, which is only a fault in a real header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  # A target of one batch reads its headers once anyway; a precompiled copy only adds work.
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(KESTROW_PCH AND (count GREATER KESTROW_UNITY_BATCH OR KESTROW_UNITY_BATCH EQUAL 0))
    target_precompile_headers(${target} PRIVATE ${KESTROW_PCH_HEADERS} ${ARGN})
  endif()
endfunction()
