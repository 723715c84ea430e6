# The libraries of the browser build. SDL2, SDL2_mixer and SQLite are compiled with
# emscripten from the Debian source packages that ./dev unpacks into build/sources; the
# header-only libraries are Debian's own -dev packages, seen through links to their
# folders only (all of /usr/include would bring the host's C library in).
enable_language(C)
include(ExternalProject)

set(PUMPWICK_SOURCES_DIR "${CMAKE_SOURCE_DIR}/build/sources" CACHE PATH
    "where ./dev unpacks the third-party sources")
foreach(source IN ITEMS sdl2 sdl2-mixer sqlite3)
  if(NOT EXISTS "${PUMPWICK_SOURCES_DIR}/${source}/.sha256")
    message(FATAL_ERROR "${source}'s source is not in ${PUMPWICK_SOURCES_DIR}: run ./dev web (it fetches it).")
  endif()
endforeach()

# --- header-only libraries from /usr/include
set(HOST_HEADERS "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${HOST_HEADERS}")
foreach(folder IN ITEMS nlohmann glm CLI stb)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run ./dev (it installs the -dev packages).")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${HOST_HEADERS}/${folder}" SYMBOLIC)
endforeach()
foreach(target IN ITEMS nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HOST_HEADERS}")
endforeach()

# --- SQLite: its single-file form is generated from the full source (needs tclsh and a
# host C compiler for its generators), then compiled for wasm with one thread and no
# loadable extensions.
set(SQLITE_AMALGAMATION "${CMAKE_BINARY_DIR}/sqlite3")
add_custom_command(
  OUTPUT "${SQLITE_AMALGAMATION}/sqlite3.c" "${SQLITE_AMALGAMATION}/sqlite3.h"
  COMMAND ${CMAKE_COMMAND} -E env CC=cc CFLAGS=-O1 "${PUMPWICK_SOURCES_DIR}/sqlite3/configure"
          --disable-tcl > configure.log
  COMMAND make sqlite3.c > make.log
  WORKING_DIRECTORY "${SQLITE_AMALGAMATION}"
  COMMENT "Generating SQLite's single source file"
  VERBATIM)
file(MAKE_DIRECTORY "${SQLITE_AMALGAMATION}")
add_library(sqlite3 STATIC "${SQLITE_AMALGAMATION}/sqlite3.c")
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(sqlite3 PRIVATE -w)
target_include_directories(sqlite3 SYSTEM INTERFACE "${SQLITE_AMALGAMATION}")
add_library(SQLite::SQLite3 ALIAS sqlite3)

# --- SDL2 with its emscripten back ends (canvas, WebGL through EGL, touch, Web Audio), built
# by its own CMake and installed into the build tree.
set(SDL2_PREFIX "${CMAKE_BINARY_DIR}/sdl2")
ExternalProject_Add(sdl2_build
  SOURCE_DIR "${PUMPWICK_SOURCES_DIR}/sdl2"
  BINARY_DIR "${CMAKE_BINARY_DIR}/sdl2-build"
  INSTALL_DIR "${SDL2_PREFIX}"
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR> -DSDL_SHARED=OFF -DSDL_STATIC=ON
             -DSDL_TEST=OFF -DSDL_THREADS=OFF
  BUILD_BYPRODUCTS "${SDL2_PREFIX}/lib/libSDL2.a"
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY "${SDL2_PREFIX}/include/SDL2")
add_library(sdl2 STATIC IMPORTED)
set_target_properties(sdl2 PROPERTIES
  IMPORTED_LOCATION "${SDL2_PREFIX}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SDL2_PREFIX}/include;${SDL2_PREFIX}/include/SDL2")
add_dependencies(sdl2 sdl2_build)

# --- SDL2_mixer's core with WAV only: the game synthesizes its sounds and plays raw chunks.
set(MIXER_ROOT "${PUMPWICK_SOURCES_DIR}/sdl2-mixer")
file(GLOB MIXER_SOURCES "${MIXER_ROOT}/src/*.c")
foreach(codec IN ITEMS load_aiff load_voc music_wav mp3utils)
  list(APPEND MIXER_SOURCES "${MIXER_ROOT}/src/codecs/${codec}.c")
endforeach()
add_library(sdl2_mixer STATIC ${MIXER_SOURCES})
target_compile_definitions(sdl2_mixer PRIVATE MUSIC_WAV)
target_compile_options(sdl2_mixer PRIVATE -w)
target_include_directories(sdl2_mixer PRIVATE "${MIXER_ROOT}/src" "${MIXER_ROOT}/src/codecs")
target_include_directories(sdl2_mixer PRIVATE "${MIXER_ROOT}/include")
# The game includes it as <SDL2/SDL_mixer.h>, where Debian's -dev package puts it.
set(MIXER_HEADERS "${CMAKE_BINARY_DIR}/mixer-include")
file(MAKE_DIRECTORY "${MIXER_HEADERS}/SDL2")
file(CREATE_LINK "${MIXER_ROOT}/include/SDL_mixer.h" "${MIXER_HEADERS}/SDL2/SDL_mixer.h" SYMBOLIC)
target_include_directories(sdl2_mixer SYSTEM INTERFACE "${MIXER_HEADERS}")
target_link_libraries(sdl2_mixer PUBLIC sdl2)

set(PUMPWICK_CLIENT_LIBRARIES sdl2_mixer sdl2)
