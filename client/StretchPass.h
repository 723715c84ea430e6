#pragma once

#include <string>

#include "client/Gl.h"
#include "client/GlProgram.h"

namespace client {

// Copies a picture held in a texture over the whole of the current viewport, stretched
// with linear filtering: a drawn triangle, since software rasterisers (SwiftShader in the
// browser) copy a scaled glBlitFramebuffer on one thread but draw on all of them.
class StretchPass {
public:
    StretchPass() = default;
    ~StretchPass();
    StretchPass(const StretchPass&) = delete;
    StretchPass& operator=(const StretchPass&) = delete;

    bool Init(std::string* error);
    // Draws the texture into the bound framebuffer, replacing what is there.
    void Draw(GLuint texture) const;

private:
    GlProgram program_;
    GLuint array_ = 0;
};

}  // namespace client
