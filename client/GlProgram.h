#pragma once

#include <string>

#include "client/Gl.h"

namespace client {

// A linked shader program. Sources are written for GLSL 3.30 core and GLSL ES 3.00 alike:
// only the version header differs, and it is added here.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's log in *error.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);

    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }

private:
    GLuint program_ = 0;
};

}  // namespace client
