#include "client/Window.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace client {
namespace {

#if defined(__EMSCRIPTEN__)
constexpr const char* kContextName = "OpenGL ES 3.0 (WebGL 2)";
#else
constexpr const char* kContextName = "OpenGL 3.3 core";
#endif

}  // namespace

Window::~Window() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (window_ != nullptr || context_ != nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Window::HasDisplay() {
    // Without a display to name, SDL's probing of each driver only prints complaints.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && SDL_getenv("DISPLAY") == nullptr &&
        SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real = driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
                      std::strcmp(driver, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

bool Window::Open(const Options& options, std::string* error) {
    // Touches arrive as finger events; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn offscreen and copied in, so the window's own buffer needs no depth;
    // the desktop keeps one for drivers that offer no context without.
#if defined(__EMSCRIPTEN__)
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.transparent ? 8 : 0);
#else
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#endif

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen && !options.hidden) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow("Pumpwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.size.x, options.size.y, flags);
    if (window_ == nullptr) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        *error = std::string("cannot make an ") + kContextName + " context: " + SDL_GetError();
        return false;
    }
    // Vsync where the driver offers it; without it frames simply run free.
    if (SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    }
    return true;
}

glm::ivec2 Window::size() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

void Window::Swap() const {
    SDL_GL_SwapWindow(window_);
}

}  // namespace client
