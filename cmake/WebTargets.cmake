# The programs of the browser build.

# The pumpwick command under node, for the headless game: the host's own files (scenes from
# the source tree, saves where --save says), its exit status passed on to node's.
target_link_options(pumpwick PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The page: the same game and client driven by the browser's frames (app/web), with the
# scenes and a subset of the label font in one preloaded data file. Everything the page
# loads ends up in PUMPWICK_WEB_DIR, beside web/'s own files.
if(TARGET pumpwick_client)
  set(PUMPWICK_WEB_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page is assembled")
  find_program(PYFTSUBSET pyftsubset REQUIRED)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(LABEL_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  file(GLOB_RECURSE SHOWN_TEXT CONFIGURE_DEPENDS scenes/*.json game/*.cpp game/*.h client/*.cpp)
  set(FONT_SUBSET "${CMAKE_BINARY_DIR}/page-data/fonts/pumpwick.ttf")
  add_custom_command(
    OUTPUT "${FONT_SUBSET}"
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/font-characters.py ${SHOWN_TEXT}
            > ${CMAKE_BINARY_DIR}/page-data/characters.txt
    COMMAND ${PYFTSUBSET} ${LABEL_FONT} --font-number=0
            --text-file=${CMAKE_BINARY_DIR}/page-data/characters.txt
            --output-file=${FONT_SUBSET}
    DEPENDS ${SHOWN_TEXT} ${CMAKE_SOURCE_DIR}/web/font-characters.py
    COMMENT "Keeping the characters the game shows of the label font"
    VERBATIM)
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/page-data/fonts")
  add_custom_target(page_font DEPENDS "${FONT_SUBSET}")

  # SDL's Web Audio back end resumes its audio at the first touch or key through these; a
  # file, because their names start with a dollar that no shell or ninja lets through.
  set(PAGE_LIBRARY_FUNCTIONS "${CMAKE_BINARY_DIR}/page-data/library-functions.json")
  file(WRITE "${PAGE_LIBRARY_FUNCTIONS}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

  # The page records as `pumpwick play --record` does, and says which build made the file.
  file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS app/web/*.cpp)
  list(APPEND PAGE_SOURCES app/RecordSession.cpp "${BUILD_IDENTITY_SOURCE}")
  file(GLOB_RECURSE SCENE_FILES CONFIGURE_DEPENDS scenes/*.json scenes/*.bake)
  add_executable(pumpwick_page ${PAGE_SOURCES})
  add_dependencies(pumpwick_page build_identity)
  pumpwick_link_game(pumpwick_page)
  target_link_libraries(pumpwick_page PRIVATE pumpwick_sim pumpwick_client)
  add_dependencies(pumpwick_page page_font)
  set_target_properties(pumpwick_page PROPERTIES
    OUTPUT_NAME pumpwick SUFFIX .js RUNTIME_OUTPUT_DIRECTORY "${PUMPWICK_WEB_DIR}"
    LINK_DEPENDS "${FONT_SUBSET};${SCENE_FILES}")
  target_link_options(pumpwick_page PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PAGE_LIBRARY_FUNCTIONS}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes"
    "SHELL:--preload-file ${FONT_SUBSET}@/fonts/pumpwick.ttf")
  # Cheap enough to run on every build, so an edit of the page needs no relink.
  add_custom_target(page ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DOUT=${PUMPWICK_WEB_DIR}
            -P ${CMAKE_SOURCE_DIR}/web/assemble.cmake
    DEPENDS pumpwick_page
    VERBATIM)
endif()
