# Writes the build's identity (version and commit) into OUTPUT, touching the file only
# when the identity changed, so a new commit rebuilds one small file and relinks.
# Run as: cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=... -P BuildIdentity.cmake
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
    OUTPUT_VARIABLE described
    RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(status EQUAL 0 AND described)
    set(commit "${described}")
  endif()
endif()
set(text "// Written by cmake/BuildIdentity.cmake at every build; not kept in the repository.
#include \"app/BuildIdentity.h\"

const char* BuildVersion() { return \"${VERSION}\"; }
const char* BuildCommit() { return \"${commit}\"; }
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
