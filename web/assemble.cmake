# Completes the page folder after the link: the page's own files beside the build's, and
# the service worker stamped with a digest of everything it caches, so each build is a new
# worker that fetches its files afresh.
#   cmake -DSOURCE=<repository>/web -DOUT=<page folder> -P assemble.cmake
foreach(file IN ITEMS index.html manifest.webmanifest icons/icon-192.png icons/icon-512.png)
  configure_file("${SOURCE}/${file}" "${OUT}/${file}" COPYONLY)
endforeach()
set(digests "")
foreach(file IN ITEMS index.html manifest.webmanifest pumpwick.js pumpwick.wasm pumpwick.data
                      icons/icon-192.png icons/icon-512.png)
  file(SHA256 "${OUT}/${file}" digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 PUMPWICK_BUILD)
configure_file("${SOURCE}/sw.js" "${OUT}/sw.js" @ONLY)
