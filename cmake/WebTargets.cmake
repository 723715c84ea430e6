# The programs of the browser build.

# The pumpwick command under node, for the headless game: the host's own files (scenes from
# the source tree, saves where --save says), its exit status passed on to node's.
target_link_options(pumpwick PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
