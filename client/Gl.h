#pragma once

#include <string>

// The GL functions the renderer uses: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser. The renderer keeps to what both offer.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace client {

// The first line of every shader: the sources themselves are the same on both.
extern const char* const kShaderHeader;

// Whether the current context offers what the renderer needs; false with a sentence in
// *error.
bool GlIsEnough(std::string* error);

}  // namespace client
