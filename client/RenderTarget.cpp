/*
 * Draws into an offscreen colour texture and depth buffer, and takes the picture out again as
 * bytes, as a PNG or by a blit to another framebuffer. Bind has to come first, since it makes the
 * GL objects that Read and CopyTo use at the size it remembered. The GL calls, the destructor's
 * included, need the context that owns those objects to be current.
 */
#include "client/RenderTarget.h"

#include "engine/FileOutput.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace client {

RenderTarget::~RenderTarget() {
    Release();
}

// The three names are made and deleted together, so the framebuffer's stands for all. Zeroing them
// makes a second call do nothing.
void RenderTarget::Release() {
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        framebuffer_ = colour_ = depth_ = 0;
    }
}

bool RenderTarget::Bind(glm::ivec2 size) {
    if (framebuffer_ != 0 && size == size_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    Release();
    size_ = size;
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps: without this the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Picture RenderTarget::Read() const {
    Picture picture;
    picture.width = size_.x;
    picture.height = size_.y;
    const size_t row = static_cast<size_t>(size_.x) * 4;
    std::vector<uint8_t> rgba(row * static_cast<size_t>(size_.y));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Rows are read into a buffer without padding. A picture 3 pixels wide has 12-byte rows, which
    // an alignment of 8 would stretch to 16, past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    picture.rgb.resize(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 3);
    // GL's rows run bottom to top.
    for (int y = 0; y < size_.y; ++y) {
        // With a height of 4, target row 0 comes from source row 3 and target row 3 from source
        // row 0.
        const uint8_t* source = &rgba[static_cast<size_t>(size_.y - 1 - y) * row];
        uint8_t* target = &picture.rgb[static_cast<size_t>(y) * static_cast<size_t>(size_.x) * 3];
        for (int x = 0; x < size_.x; ++x) {
            target[x * 3 + 0] = source[x * 4 + 0];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 2];
        }
    }
    return picture;
}

void RenderTarget::CopyTo(GLuint framebuffer) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // GL_FRAMEBUFFER sets both bindings, so later reads no longer come from this target.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// Encoded in memory first: the encoder's own file writing never says when the disk is full.
bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
    std::string png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and gets the
    // string through `context`.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, picture.width, picture.height, 3, picture.rgb.data(),
                               picture.width * 3) == 0) {
        *error = "cannot encode the picture for " + path;
        return false;
    }
    return engine::WriteWholeFile(path, png, error);
}

}  // namespace client
