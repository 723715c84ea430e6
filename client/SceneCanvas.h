#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace client {

// A page's 3D view on a canvas of its own, under the interface's transparent one: it is
// drawn at the scene's size and the browser's compositor scales it to the screen, which
// costs a software rasteriser far less than stretching it with a drawn pass, while the
// interface keeps every device pixel. It has a WebGL context of its own, so what the 3D
// passes make must be made while it is current. Only a page has one; on the desktop Open
// fails.
class SceneCanvas {
public:
    SceneCanvas() = default;
    ~SceneCanvas();
    SceneCanvas(const SceneCanvas&) = delete;
    SceneCanvas& operator=(const SceneCanvas&) = delete;

    // Makes the context on the canvas the selector names ("#scene"), with depth and alpha
    // (the shadows blend with the target's alpha); the interface's context stays current.
    bool Open(const std::string& selector, std::string* error);
    bool open() const { return scene_ != 0; }

    // Makes the 3D view's context current, its canvas `size` pixels, and binds its
    // framebuffer. The picture's alpha stays as the passes leave it: the page shows the
    // canvas over black, where alpha changes nothing.
    void Begin(glm::ivec2 size);
    // The 3D view's context current, for making what its passes draw with; neither does
    // anything while it is not open.
    void UseScene() const;
    void UseInterface() const;

private:
    int scene_ = 0;
    int interface_ = 0;
    std::string selector_;
    glm::ivec2 size_{0};
};

}  // namespace client
