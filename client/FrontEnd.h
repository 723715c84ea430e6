#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "client/AdCard.h"
#include "client/Batch2D.h"
#include "client/FeedbackPlayer.h"
#include "client/FigureMotion.h"
#include "client/Font.h"
#include "client/KeyboardSteering.h"
#include "client/MeshPass.h"
#include "client/Particles.h"
#include "client/RenderTarget.h"
#include "client/SceneCanvas.h"
#include "client/SceneSnapshot.h"
#include "client/SoundBank.h"
#include "client/StretchPass.h"
#include "client/TextPainter.h"
#include "client/WidgetPass.h"
#include "client/Window.h"
#include "engine/scene/Ref.h"

union SDL_Event;
struct SDL_TouchFingerEvent;

namespace engine {
class Button;
class World;
}  // namespace engine

namespace client {

struct FrontEndOptions {
    glm::ivec2 size{540, 960};
    bool fullscreen = false;
    bool hidden = false;              // no window on screen: frames only offscreen (shots, tests)
    std::string fontPath;             // empty: fontconfig's WenQuanYi Micro Hei, then Debian's path
    std::string screenshotDirectory;  // where F12 writes; empty: the working directory
    bool sound = true;
    bool adCards = true;  // the local ad service shows its cards here
    // The most pixels the 3D view is drawn with; a larger frame gets it stretched, under
    // an interface at full resolution. 0: no limit (on the desktop's software renderer,
    // stretching a capped view costs about what drawing the pixels would).
    double maxScenePixels = 0;
    // A page's canvas (a selector) for the 3D view, under the window's, which then holds
    // only the interface; empty: the window shows both.
    std::string sceneCanvas;
};

// The desktop front end of one world: a window, the renderer (meshes, shadows, motion,
// widgets, particles), text, sound, pointer and keyboard input and the ad card. It draws
// whatever scene the world holds from its render components and widgets, and drives the
// world's frames; it writes no game state of its own.
class FrontEnd {
public:
    explicit FrontEnd(engine::World& world);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // False with a sentence in *error (no window, no GL 3.3, no font).
    bool Open(const FrontEndOptions& options, std::string* error);

    // Plays until the window closes or the game asks to exit; onFocusLost runs whenever
    // the window loses focus.
    void Run(const std::function<void()>& onFocusLost);

    // The loop's steps, for the commands and tests:
    // reads pending window events (false once quitting was asked);
    bool HandleEvents();
    // steers, then runs one world frame unless an ad card shows (which counts down);
    void Advance(float dt, double realDt);
    // draws a frame in the window and shows it;
    void DrawToWindow();
    // draws a frame into an offscreen picture of that size and reads it back;
    Picture RenderOffscreen(glm::ivec2 size);
    // or only draws it, and waits until the GPU is done (for timing).
    bool DrawOffscreen(glm::ivec2 size);
    void FinishDrawing() const;

    // A window event as SDL reports it.
    void HandleEvent(const SDL_Event& event);

    bool adShowing() const { return adCard_ && adCard_->showing(); }
    // In window points, the unit of mouse events.
    glm::ivec2 windowSize() const { return window_.size(); }
    // Interface pixels per drawable pixel in the last frame drawn.
    float uiScale() const { return uiScale_; }
    // An interface point (y up) in window points (y down), the unit of pointer events.
    glm::vec2 ToWindow(glm::vec2 interfacePoint) const;

private:
    bool LoadFont(const std::string& requested, std::string* error);
    glm::ivec2 SceneSize(glm::ivec2 viewport) const;
    // Draws a frame of that size into output (the window when null); returns the target
    // that holds the finished frame (null for the window, or when a target cannot be made).
    const RenderTarget* DrawFrame(glm::ivec2 viewport, RenderTarget* output);
    void UseScreenSize(glm::ivec2 viewport);
    glm::vec2 ToInterface(glm::vec2 windowPoint) const;
    glm::vec2 KeyDirection() const;
    glm::vec2 FingerPoint(const SDL_TouchFingerEvent& finger) const;
    engine::Button* ButtonAt(glm::vec2 position) const;
    void TapDown(int64_t finger, glm::vec2 position);
    engine::Button* TappedButton(int64_t finger) const;
    void PointerDown(glm::vec2 position);
    void PointerDrag(glm::vec2 position);
    void PointerUp(glm::vec2 position);
    void SaveScreenshot();

    engine::World& world_;
    Window window_;            // first in, last out: every GL object below needs its context
    SceneCanvas sceneCanvas_;  // where open, meshes_ and scene_ live in its context
    Font font_;
    Batch2D batch_;
    StretchPass stretch_;
    TextPainter text_{font_, batch_};
    MeshPass meshes_;
    WidgetPass widgets_;
    RenderTarget scene_;  // the 3D view
    RenderTarget frame_;  // offscreen frames whose 3D view was stretched
    SceneSnapshot snapshot_;
    FigureMotion motion_;
    std::vector<glm::mat4> posed_;
    Particles particles_;
    SoundBank sounds_;
    FeedbackPlayer feedback_{sounds_, particles_};
    std::unique_ptr<AdCard> adCard_;
    KeyboardSteering steering_;
    FrontEndOptions options_;
    std::function<void()> onFocusLost_;
    glm::ivec2 viewSize_{0};  // of the last frame drawn: the interface is laid out for it
    float uiScale_ = 1.0f;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
    int64_t tapFinger_ = 0;
    engine::Ref<engine::Button> tapButton_;  // pressed by a second finger
};

}  // namespace client
