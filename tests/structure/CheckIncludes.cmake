# Fails when a source file breaks the layering:
# - engine/ includes nothing of kestrow/, apps/ or tests/; kestrow/ nothing of apps/ or tests/;
# - kestrow/data (the records) includes nothing else of kestrow/: the layers above reach it
#   directly, it reaches them only through the seams set in GameSetup::Install;
# - each outside library is included in the one engine folder that wraps it, and in the tests
#   and benchmarks of that folder only.
# Usage: cmake -DSOURCE_DIR=... -P CheckIncludes.cmake
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.hpp ${SOURCE_DIR}/engine/*.cpp
  ${SOURCE_DIR}/kestrow/*.h ${SOURCE_DIR}/kestrow/*.cpp
  ${SOURCE_DIR}/apps/*.h ${SOURCE_DIR}/apps/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)

# name @ include pattern @ the engine folder that wraps it (a regex on the path below engine/)
set(libraries
  "Bullet@^(bullet/|btBullet|Bullet|LinearMath/|BulletCollision/|BulletDynamics/)@physics/"
  "Recast/Detour@^(recastnavigation/|Recast|Detour|DetourNav|DetourCrowd)@nav/"
  "SDL@^(SDL2?/|SDL\\.h|SDL_)@platform/sdl/"
  "FreeType@^(ft2build\\.h|freetype2?/)@ui/"
  "tweeny@^tweeny@tween/"
  "stb@^stb[/_]@render/")

set(problems "")
foreach(f ${files})
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]?([^>\"]+)[>\"]?.*" "\\1" inc "${line}")
    if(f MATCHES "^engine/" AND inc MATCHES "^(kestrow|apps|tests)/")
      list(APPEND problems "${f}: the engine must not include the game, the apps or the tests (${inc})")
    endif()
    if(f MATCHES "^kestrow/" AND inc MATCHES "^(apps|tests)/")
      list(APPEND problems "${f}: the game must not include the apps or the tests (${inc})")
    endif()
    if(f MATCHES "^kestrow/data/" AND inc MATCHES "^kestrow/" AND NOT inc MATCHES "^kestrow/data/")
      list(APPEND problems "${f}: the records include only engine/ and kestrow/data/ (${inc})")
    endif()
    # FreeType names its headers through macros: FT_FREETYPE_H and the like.
    if(inc MATCHES "^FT_[A-Z0-9_]+_H$")
      set(inc "freetype/${inc}")
    endif()
    foreach(lib ${libraries})
      string(REPLACE "@" ";" parts "${lib}")
      list(GET parts 0 name)
      list(GET parts 1 pattern)
      list(GET parts 2 folder)
      if(inc MATCHES "${pattern}" AND NOT f MATCHES "^(engine|tests/engine|bench)/${folder}")
        list(APPEND problems "${f}: ${name} is included only in engine/${folder} and its tests (${inc})")
      endif()
    endforeach()
    if(inc MATCHES "^(GLES[23]?/|GL/|EGL/|KHR/)" AND NOT f MATCHES "^engine/(platform|render)/")
      list(APPEND problems "${f}: GL is included only in engine/platform and engine/render (${inc})")
    endif()
    # Public headers stay free of library types so callers never see them; private headers
    # end in Impl.h or live in a detail/, internal/, gl/ or sdl/ folder.
    if(f MATCHES "\\.h(pp)?$" AND f MATCHES "^engine/" AND NOT f MATCHES "/(detail|internal|gl|sdl)/" AND NOT f MATCHES "Impl\\.h$"
       AND inc MATCHES "^(bullet/|btBullet|recastnavigation/|Recast|Detour|SDL2?/|SDL\\.h|GLES[23]?/|EGL/|ft2build|freetype|tweeny|stb[/_])")
      list(APPEND problems "${f}: a public engine header includes a library header (${inc})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" msg)
  message(FATAL_ERROR "Include rules broken:\n${msg}")
endif()
list(LENGTH files n)
message(STATUS "include rules hold in ${n} files")
