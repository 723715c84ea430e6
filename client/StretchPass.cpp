#include "client/StretchPass.h"

namespace client {
namespace {

// One triangle larger than the screen, its corners made from the vertex's number, so no
// vertex buffer is needed.
const char* kVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uPicture, vUv).rgb, 1.0);
}
)";

}  // namespace

StretchPass::~StretchPass() {
    if (array_ != 0) {
        glDeleteVertexArrays(1, &array_);
    }
}

bool StretchPass::Init(std::string* error) {
    if (!program_.Build(kVertex, kFragment, error)) {
        return false;
    }
    // A core profile draws nothing without a vertex array bound, even an empty one.
    glGenVertexArrays(1, &array_);
    return true;
}

void StretchPass::Draw(GLuint texture) const {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    program_.Use();
    glUniform1i(program_.Uniform("uPicture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(array_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace client
