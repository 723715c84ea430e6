#pragma once

#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace client {

// The SDL window and its GL context: OpenGL 3.3 core on the desktop (loaded through
// libepoxy, so it works on GLX under X and on EGL with SDL_VIDEODRIVER=offscreen), WebGL 2
// in the browser.
class Window {
public:
    struct Options {
        glm::ivec2 size{540, 960};
        bool fullscreen = false;
        bool hidden = false;       // never shown: frames go to offscreen targets only
        bool transparent = false;  // an alpha channel the page shows through
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with a sentence in *error when no window or context can be made.
    bool Open(const Options& options, std::string* error);

    // Whether SDL found a real screen; the offscreen and dummy drivers have none.
    static bool HasDisplay();

    // In window points (mouse coordinates) and in drawable pixels (what GL renders).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    void Swap() const;
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace client
