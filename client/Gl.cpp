#include "client/Gl.h"

namespace client {

#if defined(__EMSCRIPTEN__)

// ES needs a precision for floats in fragment shaders; high keeps world positions exact.
const char* const kShaderHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// A WebGL 2 context is ES 3.0 by definition: SDL fails to make one rather than offer less.
bool GlIsEnough(std::string*) {
    return true;
}

#else

const char* const kShaderHeader = "#version 330 core\n";

bool GlIsEnough(std::string* error) {
    const int version = epoxy_gl_version();
    if (version >= 33) {
        return true;
    }
    *error = "OpenGL 3.3 is needed; the driver offers " + std::to_string(version / 10) + "." +
             std::to_string(version % 10);
    return false;
}

#endif

}  // namespace client
