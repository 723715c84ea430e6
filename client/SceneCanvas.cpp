/*
 * Switches GL between the interface's WebGL context and a second one for the 3D view's canvas.
 * Open must run while the interface's context is current, because it records that one as the
 * context to return to. A zero `scene_` means not open and turns both switches into no-ops;
 * outside a web page the methods are stubs and Open reports failure.
 */
#include "client/SceneCanvas.h"

#include "client/Gl.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace client {

#if defined(__EMSCRIPTEN__)

SceneCanvas::~SceneCanvas() {
    if (scene_ != 0) {
        emscripten_webgl_destroy_context(scene_);
        emscripten_webgl_make_context_current(interface_);
    }
}

bool SceneCanvas::Open(const std::string& selector, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = true;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    interface_ = emscripten_webgl_get_current_context();
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE scene =
        emscripten_webgl_create_context(selector.c_str(), &attributes);
    // Errors come back as zero or negative handles; `scene_` is left untouched then, so open()
    // does not change.
    if (scene <= 0) {
        *error = "cannot make a WebGL 2 context on the 3D view's canvas " + selector;
        return false;
    }
    scene_ = scene;
    selector_ = selector;
    UseInterface();
    return true;
}

void SceneCanvas::Begin(glm::ivec2 size) {
    UseScene();
    // Setting a canvas's size clears it even when the size is the same, so it is done only on a
    // change.
    if (size != size_) {
        emscripten_set_canvas_element_size(selector_.c_str(), size.x, size.y);
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneCanvas::UseScene() const {
    if (scene_ != 0) {
        emscripten_webgl_make_context_current(scene_);
    }
}

void SceneCanvas::UseInterface() const {
    if (scene_ != 0) {
        emscripten_webgl_make_context_current(interface_);
    }
}

#else

SceneCanvas::~SceneCanvas() = default;

bool SceneCanvas::Open(const std::string& selector, std::string* error) {
    *error = "only a web page has a canvas (" + selector + ") for the 3D view";
    return false;
}

void SceneCanvas::Begin(glm::ivec2) {}
void SceneCanvas::UseScene() const {}
void SceneCanvas::UseInterface() const {}

#endif

}  // namespace client
