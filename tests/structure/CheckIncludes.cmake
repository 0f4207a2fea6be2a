# Fails when a source file breaks the layering: engine/ including kestrow/, or an outside
# library's headers included outside the one engine folder that wraps it.
# Usage: cmake -DSOURCE_DIR=... -P CheckIncludes.cmake
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.hpp ${SOURCE_DIR}/engine/*.cpp
  ${SOURCE_DIR}/kestrow/*.h ${SOURCE_DIR}/kestrow/*.cpp
  ${SOURCE_DIR}/apps/*.h ${SOURCE_DIR}/apps/*.cpp)

set(problems "")
foreach(f ${files})
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" inc "${line}")
    if(f MATCHES "^engine/" AND inc MATCHES "^kestrow/")
      list(APPEND problems "${f}: the engine must not include the game (${inc})")
    endif()
    if(inc MATCHES "^(bullet/|btBullet|Bullet|LinearMath/|BulletCollision/|BulletDynamics/)" AND NOT f MATCHES "^engine/physics/")
      list(APPEND problems "${f}: Bullet is included only in engine/physics (${inc})")
    endif()
    if(inc MATCHES "^(recastnavigation/|Recast|Detour|DetourNav|DetourCrowd)" AND NOT f MATCHES "^engine/nav/")
      list(APPEND problems "${f}: Recast/Detour is included only in engine/nav (${inc})")
    endif()
    if(inc MATCHES "^(SDL2?/|SDL\\.h|SDL_)" AND NOT f MATCHES "^engine/(platform|render)/")
      list(APPEND problems "${f}: SDL is included only in engine/platform and engine/render (${inc})")
    endif()
    if(inc MATCHES "^(GLES[23]?/|GL/|EGL/|KHR/)" AND NOT f MATCHES "^engine/(platform|render)/")
      list(APPEND problems "${f}: GL is included only in engine/platform and engine/render (${inc})")
    endif()
    # Public headers stay free of library types so callers never see them; private headers
    # end in Impl.h or live in a detail/, internal/, gl/ or sdl/ folder.
    if(f MATCHES "\\.h(pp)?$" AND f MATCHES "^engine/" AND NOT f MATCHES "/(detail|internal|gl|sdl)/" AND NOT f MATCHES "Impl\\.h$"
       AND inc MATCHES "^(bullet/|btBullet|recastnavigation/|Recast|Detour|SDL2?/|SDL\\.h|GLES[23]?/|EGL/)")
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
