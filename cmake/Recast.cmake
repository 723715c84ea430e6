# Recast, Detour and DetourCrowd compiled from Debian's source package, which ./dev unpacks
# into build/sources: the desktop and the browser steer their crowds with the same code, so
# a seed plays the same game on both.
set(PUMPWICK_SOURCES_DIR "${CMAKE_SOURCE_DIR}/build/sources" CACHE PATH
    "where ./dev unpacks the third-party sources")
set(RECAST_ROOT "${PUMPWICK_SOURCES_DIR}/recastnavigation")
if(NOT EXISTS "${RECAST_ROOT}/DetourCrowd/Source/DetourCrowd.cpp")
  message(FATAL_ERROR "Recast's source is not in ${RECAST_ROOT}: run ./dev (it fetches it).")
endif()

set(RECAST_MODULES Recast Detour DetourCrowd)
set(RECAST_SOURCES "")
set(RECAST_INCLUDES "")
foreach(module IN LISTS RECAST_MODULES)
  file(GLOB module_sources "${RECAST_ROOT}/${module}/Source/*.cpp")
  list(APPEND RECAST_SOURCES ${module_sources})
  list(APPEND RECAST_INCLUDES "${RECAST_ROOT}/${module}/Include")
endforeach()

add_library(recast STATIC ${RECAST_SOURCES})
target_include_directories(recast SYSTEM PUBLIC ${RECAST_INCLUDES})
# Someone else's code: its warnings are not ours to fix.
target_compile_options(recast PRIVATE -w)
