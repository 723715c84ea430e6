#include "client/FrontEnd.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "client/FontLocator.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/audio/AudioSettings.h"
#include "engine/feel/FeedbackService.h"
#include "engine/input/InputService.h"
#include "engine/scene/World.h"
#include "engine/ui/UiService.h"

namespace client {
namespace {

// A light sky behind the gym.
constexpr float kSky[3] = {0.63f, 0.80f, 0.90f};
// A character every label font must have: the game's labels are Chinese.
constexpr uint32_t kChineseProbe = 0x7EA7;  // 级

bool KeyFor(SDL_Scancode code, engine::Key* key) {
    switch (code) {
        case SDL_SCANCODE_W:
            *key = engine::Key::W;
            return true;
        case SDL_SCANCODE_A:
            *key = engine::Key::A;
            return true;
        case SDL_SCANCODE_S:
            *key = engine::Key::S;
            return true;
        case SDL_SCANCODE_D:
            *key = engine::Key::D;
            return true;
        case SDL_SCANCODE_UP:
            *key = engine::Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            *key = engine::Key::Down;
            return true;
        case SDL_SCANCODE_LEFT:
            *key = engine::Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            *key = engine::Key::Right;
            return true;
        case SDL_SCANCODE_ESCAPE:
            *key = engine::Key::Escape;
            return true;
        case SDL_SCANCODE_F12:
            *key = engine::Key::F12;
            return true;
        default:
            return false;
    }
}

std::string ScreenshotName() {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return std::string("pumpwick-") + stamp + ".png";
}

}  // namespace

FrontEnd::FrontEnd(engine::World& world) : world_(world) {}

FrontEnd::~FrontEnd() {
    engine::FeedbackService& feedback = world_.GetService<engine::FeedbackService>();
    if (feedback.sink() == &feedback_) {
        feedback.SetSink(nullptr);
    }
    adCard_.reset();
}

bool FrontEnd::Open(const FrontEndOptions& options, std::string* error) {
    options_ = options;
    Window::Options windowOptions;
    windowOptions.size = options.size;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.hidden = options.hidden;
    if (!window_.Open(windowOptions, error)) {
        return false;
    }
    if (epoxy_gl_version() < 33) {
        *error = "OpenGL 3.3 is needed; the driver offers " +
                 std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    if (!meshes_.Init(error) || !batch_.Init(error) || !LoadFont(options.fontPath, error)) {
        return false;
    }
    font_.InitAtlas();
    if (options.sound) {
        sounds_.Open();
    }
    world_.GetService<engine::FeedbackService>().SetSink(&feedback_);
    if (options.adCards) {
        adCard_ = std::make_unique<AdCard>(world_.GetService<engine::AdServiceSlot>().local());
    }
    return true;
}

bool FrontEnd::LoadFont(const std::string& requested, std::string* error) {
    std::string reasons;
    for (const std::string& path : FontCandidates(requested)) {
        std::string reason;
        if (!font_.Load(path, &reason)) {
            reasons += (reasons.empty() ? "" : "; ") + reason;
            continue;
        }
        if (font_.HasGlyph(kChineseProbe) || !requested.empty()) {
            if (const std::string fallback = FallbackFont();
                !fallback.empty() && fallback != path) {
                font_.AddFallback(fallback);
            }
            return true;
        }
        reasons += (reasons.empty() ? "" : "; ") + path + " has no Chinese characters";
    }
    *error = "no font for the labels (" + reasons +
             "): install fonts-wqy-microhei or pass --font with a TrueType font that has "
             "Chinese characters";
    return false;
}

void FrontEnd::Run(const std::function<void()>& onFocusLost) {
    onFocusLost_ = onFocusLost;
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous = Clock::now();
    engine::LocalAdService& ads = world_.GetService<engine::AdServiceSlot>().local();
    while (HandleEvents() && !ads.exitRequested()) {
        const Clock::time_point now = Clock::now();
        // Whole microseconds, so a recording keeps the frame's times exactly in a few bytes.
        const double realDt =
            std::chrono::round<std::chrono::microseconds>(now - previous).count() / 1e6;
        previous = now;
        Advance(static_cast<float>(std::min(realDt, 0.1)), realDt);
        DrawToWindow();
    }
    onFocusLost_ = nullptr;
}

bool FrontEnd::HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
    return !quit_;
}

void FrontEnd::Advance(float dt, double realDt) {
    UseScreenSize(viewSize_.x > 0 ? viewSize_ : window_.drawableSize());
    if (adShowing()) {
        adCard_->Update(realDt);
        return;
    }
    if (!mouseDown_ && !fingerDown_) {
        steering_.Update(world_, KeyDirection());
    }
    world_.Frame(dt, realDt);
    feedback_.Update(dt);
    sounds_.SetMasterVolume(world_.GetService<engine::AudioService>().masterVolume());
}

// Through the offscreen target, whose alpha channel the shadows need (a window's may
// have none), so the window shows exactly what screenshots show.
void FrontEnd::DrawToWindow() {
    const glm::ivec2 size = window_.drawableSize();
    if (DrawOffscreen(size)) {
        target_.BlitToWindow();
    }
    window_.Swap();
}

Picture FrontEnd::RenderOffscreen(glm::ivec2 size) {
    if (!DrawOffscreen(size)) {
        return {};
    }
    Picture picture = target_.Read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return picture;
}

bool FrontEnd::DrawOffscreen(glm::ivec2 size) {
    if (!target_.Bind(size)) {
        return false;
    }
    DrawFrame(size);
    return true;
}

void FrontEnd::FinishDrawing() const {
    glFinish();
}

// The interface keeps the proportions it was laid out for: the reference screen is
// scaled to fit the viewport, and the interface's own screen size is the viewport in
// those scaled pixels.
void FrontEnd::UseScreenSize(glm::ivec2 viewport) {
    const glm::vec2 size = glm::max(glm::vec2(viewport), glm::vec2(1.0f));
    const glm::vec2 reference = glm::max(snapshot_.referenceSize, glm::vec2(1.0f));
    uiScale_ = std::min(size.x / reference.x, size.y / reference.y);
    world_.GetService<engine::UiService>().SetScreenSize(size / uiScale_);
}

void FrontEnd::DrawFrame(glm::ivec2 viewport) {
    snapshot_.Gather(world_, feedback_.punches());
    viewSize_ = viewport;
    UseScreenSize(viewport);
    const CameraView camera =
        CameraView::Build(world_, snapshot_.rig, feedback_.cameraShake(), viewport);
    motion_.Pose(snapshot_, &posed_);

    glViewport(0, 0, viewport.x, viewport.y);
    glClearColor(kSky[0], kSky[1], kSky[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    meshes_.Draw(snapshot_, posed_, camera);

    batch_.Begin(viewport, font_.atlas());
    particles_.Draw(camera, batch_);
    widgets_.Draw(snapshot_, camera, uiScale_, batch_, text_);
    if (adCard_) {
        adCard_->Draw(world_.GetService<engine::UiService>().screenSize(), uiScale_, batch_, text_);
    }
    batch_.Flush();
}

glm::vec2 FrontEnd::ToInterface(glm::vec2 windowPoint) const {
    const glm::vec2 window = glm::max(glm::vec2(window_.size()), glm::vec2(1.0f));
    const glm::vec2 drawable(window_.drawableSize());
    const glm::vec2 pixels(windowPoint.x * drawable.x / window.x,
                           (window.y - windowPoint.y) * drawable.y / window.y);
    return pixels / uiScale_;
}

glm::vec2 FrontEnd::KeyDirection() const {
    const engine::InputService& input = world_.GetService<engine::InputService>();
    auto held = [&input](engine::Key a, engine::Key b) {
        return input.GetKey(a) || input.GetKey(b);
    };
    const float x = (held(engine::Key::D, engine::Key::Right) ? 1.0f : 0.0f) -
                    (held(engine::Key::A, engine::Key::Left) ? 1.0f : 0.0f);
    const float y = (held(engine::Key::W, engine::Key::Up) ? 1.0f : 0.0f) -
                    (held(engine::Key::S, engine::Key::Down) ? 1.0f : 0.0f);
    return {x, y};
}

void FrontEnd::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocusLost_) {
                onFocusLost_();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                !fingerDown_) {
                mouseDown_ = true;
                PointerDown(ToInterface({event.button.x, event.button.y}));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                PointerDrag(ToInterface({event.motion.x, event.motion.y}));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (mouseDown_ && event.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = false;
                PointerUp(ToInterface({event.button.x, event.button.y}));
            }
            break;
        case SDL_FINGERDOWN:
            if (!fingerDown_ && !mouseDown_) {
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
                const glm::vec2 window(window_.size());
                PointerDown(ToInterface({event.tfinger.x * window.x, event.tfinger.y * window.y}));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                const glm::vec2 window(window_.size());
                PointerDrag(ToInterface({event.tfinger.x * window.x, event.tfinger.y * window.y}));
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                const glm::vec2 window(window_.size());
                PointerUp(ToInterface({event.tfinger.x * window.x, event.tfinger.y * window.y}));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            engine::Key key = engine::Key::Escape;
            if (!KeyFor(event.key.keysym.scancode, &key)) {
                break;
            }
            world_.GetService<engine::InputService>().SetKey(key, down);
            const bool pressed = down && event.key.repeat == 0;
            if (pressed && key == engine::Key::Escape && adShowing()) {
                adCard_->CloseEarly();
            }
            if (pressed && key == engine::Key::F12) {
                SaveScreenshot();
            }
            break;
        }
        default:
            break;
    }
}

void FrontEnd::PointerDown(glm::vec2 position) {
    if (adShowing()) {
        adCard_->Press(position, world_.GetService<engine::UiService>().screenSize());
        return;
    }
    steering_.Release(world_);
    world_.GetService<engine::UiService>().PointerDown(position);
}

void FrontEnd::PointerDrag(glm::vec2 position) {
    if (!adShowing()) {
        world_.GetService<engine::UiService>().Drag(position);
    }
}

void FrontEnd::PointerUp(glm::vec2 position) {
    world_.GetService<engine::UiService>().PointerUp(position);
}

void FrontEnd::SaveScreenshot() {
    const std::filesystem::path directory =
        options_.screenshotDirectory.empty() ? std::filesystem::current_path()
                                             : std::filesystem::path(options_.screenshotDirectory);
    const std::string path = (directory / ScreenshotName()).string();
    std::string error;
    const Picture picture = RenderOffscreen(window_.drawableSize());
    if (WritePng(path, picture, &error)) {
        std::cout << "pumpwick: screenshot saved to " << path << std::endl;
    } else {
        std::cerr << "pumpwick: " << error << std::endl;
    }
}

}  // namespace client
