/*
 * Joins SDL input, the world's frames and the GL renderer into one loop: HandleEvents feeds keys
 * and pointers to the world's services, Advance steps the world or the ad card, and DrawToWindow
 * shows the result. DrawFrame is the one path for both the window and offscreen pictures; it
 * gathers a snapshot of the world, draws the 3D view and lays the interface over it. Drawing also
 * sets uiScale_ and viewSize_, which pointer conversion and the next layout depend on. Open must
 * succeed before the loop runs.
 */
#include "client/FrontEnd.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "client/FontLocator.h"
#include "client/Gl.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/audio/AudioSettings.h"
#include "engine/feel/FeedbackService.h"
#include "engine/input/InputService.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiService.h"

namespace client {
namespace {

// A light sky behind the gym.
constexpr glm::vec3 kSky{0.63f, 0.80f, 0.90f};
// A character every label font must have: the game's labels are Chinese.
constexpr uint32_t kChineseProbe = 0x7EA7;  // 级

// Scancodes name physical key positions, so W, A, S and D keep their shape on other keyboard
// layouts. *key is left alone for a key the game does not use.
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
    // Year first and zero-padded, so the names sort in the order the shots were taken.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return std::string("pumpwick-") + stamp + ".png";
}

}  // namespace

FrontEnd::FrontEnd(engine::World& world) : world_(world) {}

FrontEnd::~FrontEnd() {
    engine::FeedbackService& feedback = world_.GetService<engine::FeedbackService>();
    // The sink is a member that dies with this object, so the service must not keep it; one that
    // somebody else has set since is left in place. The world has to outlive the front end for
    // this.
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
    // The 3D view lies on a canvas under the window, so the window must let it show through.
    windowOptions.transparent = !options.sceneCanvas.empty();
    if (!window_.Open(windowOptions, error)) {
        return false;
    }
    if (!GlIsEnough(error)) {
        return false;
    }
    if (!options.sceneCanvas.empty() && !sceneCanvas_.Open(options.sceneCanvas, error)) {
        return false;
    }
    // GL objects belong to the context that is current when they are made: the meshes go to the
    // scene's, and everything after UseInterface to the window's.
    sceneCanvas_.UseScene();
    const bool meshesMade = meshes_.Init(error);
    sceneCanvas_.UseInterface();
    if (!meshesMade || !batch_.Init(error) || !stretch_.Init(error) ||
        !LoadFont(options.fontPath, error)) {
        return false;
    }
    font_.InitAtlas();
    if (options.sound) {
        sounds_.Open();
    }
    // Registered after the last step that can fail, so a failed Open leaves no sink behind.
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
        // A font asked for by name is taken even without Chinese characters; one found by
        // searching has to have them, or the next candidate is tried. A rejected font stays loaded
        // only until the next Load that succeeds replaces it.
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
    // Events come first, so a request to quit ends the loop before another frame is stepped or
    // drawn.
    while (HandleEvents() && !ads.exitRequested()) {
        const Clock::time_point now = Clock::now();
        // Whole microseconds, so a recording keeps the frame's times exactly in a few bytes.
        const double realDt =
            std::chrono::round<std::chrono::microseconds>(now - previous).count() / 1e6;
        previous = now;
        // The game's step is capped at a tenth of a second, so a stall does not make things jump:
        // after 0.25 s the world gets a dt of 0.1, with the true 0.25 beside it.
        Advance(static_cast<float>(std::min(realDt, 0.1)), realDt);
        DrawToWindow();
    }
    // The callback may refer to things of Run's caller, so it is not kept for events handled after
    // the loop.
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
    // Lays the interface out for the last frame drawn, which may have been an offscreen one of
    // another size; before the first frame the window's size stands in.
    UseScreenSize(viewSize_.x > 0 ? viewSize_ : window_.drawableSize());
    // The world stands still under an ad card, while the card counts in real time without the cap.
    if (adShowing()) {
        adCard_->Update(realDt);
        return;
    }
    // A held mouse button or finger takes over the steering, so keys are looked at only when
    // neither is down.
    if (!mouseDown_ && !fingerDown_) {
        steering_.Update(world_, KeyDirection());
    }
    world_.Frame(dt, realDt);
    feedback_.Update(dt);
    sounds_.SetMasterVolume(world_.GetService<engine::AudioService>().masterVolume());
}

// The 3D view is always drawn offscreen, since its shadows need the target's alpha channel
// (a window's may have none); the window then shows exactly what screenshots show.
void FrontEnd::DrawToWindow() {
    DrawFrame(window_.drawableSize(), nullptr);
    window_.Swap();
}

Picture FrontEnd::RenderOffscreen(glm::ivec2 size) {
    // The finished frame may be in scene_ instead of frame_, so the picture is read from the
    // target returned.
    const RenderTarget* drawn = DrawFrame(size, &frame_);
    if (drawn == nullptr) {
        return {};
    }
    Picture picture = drawn->Read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return picture;
}

bool FrontEnd::DrawOffscreen(glm::ivec2 size) {
    return DrawFrame(size, &frame_) != nullptr;
}

void FrontEnd::FinishDrawing() const {
    glFinish();
}

// The interface keeps the proportions it was laid out for: the reference screen is
// scaled to fit the viewport, and the interface's own screen size is the viewport in
// those scaled pixels.
void FrontEnd::UseScreenSize(glm::ivec2 viewport) {
    // Sizes are held to at least 1, so a minimised window or an unset reference cannot cause a
    // division by zero. With a reference of 540x960, a viewport of 1080x2400 gives a scale of
    // min(2, 2.5) = 2 and an interface screen of 540x1200.
    const glm::vec2 size = glm::max(glm::vec2(viewport), glm::vec2(1.0f));
    const glm::vec2 reference = glm::max(snapshot_.referenceSize, glm::vec2(1.0f));
    uiScale_ = std::min(size.x / reference.x, size.y / reference.y);
    world_.GetService<engine::UiService>().SetScreenSize(size / uiScale_);
}

// The 3D view at no more than the scene pixel cap: a phone's screen has several times
// the pixels its GPU can shade every frame, while text wants every one of them.
glm::ivec2 FrontEnd::SceneSize(glm::ivec2 viewport) const {
    const double pixels = static_cast<double>(viewport.x) * static_cast<double>(viewport.y);
    if (options_.maxScenePixels <= 0 || pixels <= options_.maxScenePixels) {
        return viewport;
    }
    // The root spreads the cut over both sides and so keeps the proportions: with a cap of
    // 1,000,000, a view of 1000x4000 has four times too many pixels, shrinks by 0.5 and becomes
    // 500x2000.
    const double shrink = std::sqrt(options_.maxScenePixels / pixels);
    return glm::max(glm::ivec2(glm::dvec2(viewport) * shrink), glm::ivec2(1));
}

const RenderTarget* FrontEnd::DrawFrame(glm::ivec2 viewport, RenderTarget* output) {
    const glm::ivec2 sceneSize = SceneSize(viewport);
    // With a canvas of its own, the 3D view is there and nowhere else: its passes live in
    // that canvas's context.
    const bool onSceneCanvas = sceneCanvas_.open();
    if (onSceneCanvas) {
        // A frame on the scene canvas cannot be delivered into an offscreen target, so such
        // requests fail before anything is drawn.
        if (output != nullptr) {
            return nullptr;
        }
        sceneCanvas_.Begin(sceneSize);
    } else if (!scene_.Bind(sceneSize)) {
        return nullptr;
    }
    // Gathered before UseScreenSize, which takes the reference size from this snapshot.
    snapshot_.Gather(world_, feedback_.punches());
    viewSize_ = viewport;
    UseScreenSize(viewport);
    // Built for the full viewport even when the scene is drawn smaller, because particles and
    // widgets use the same camera at the viewport's resolution.
    const CameraView camera =
        CameraView::Build(world_, snapshot_.rig, feedback_.cameraShake(), viewport);
    motion_.Pose(snapshot_, &posed_);

    glViewport(0, 0, sceneSize.x, sceneSize.y);
    meshes_.Draw(snapshot_, posed_, camera, kSky);

    // At full size the interface goes straight onto the scene, which the window then gets
    // as it is; otherwise the scene is stretched onto the output (the window when null)
    // and the interface drawn there at its own resolution. The stretch is drawn, not
    // blitted: software rasterisers scale a blit on one thread.
    const RenderTarget* drawn = &scene_;
    if (onSceneCanvas) {
        // The interface goes onto a clear window, the 3D view showing through.
        sceneCanvas_.UseInterface();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawn = nullptr;
    } else if (sceneSize != viewport) {
        if (output == nullptr) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else if (!output->Bind(viewport)) {
            return nullptr;
        }
        glViewport(0, 0, viewport.x, viewport.y);
        stretch_.Draw(scene_.colourTexture());
        drawn = output;
    }
    // Set again because, with a scene canvas, the earlier viewport was set in the other context.
    glViewport(0, 0, viewport.x, viewport.y);
    // Handed over from back to front: particles, then widgets, then the ad card on top.
    batch_.Begin(viewport, font_.atlas());
    particles_.Draw(camera, batch_);
    widgets_.Draw(snapshot_, camera, uiScale_, batch_, text_);
    if (adCard_) {
        adCard_->Draw(world_.GetService<engine::UiService>().screenSize(), uiScale_, batch_, text_);
    }
    batch_.Flush();
    // Only a full-size frame for the window still sits in scene_ here. With an output given,
    // scene_ itself is returned and output stays unused, so callers must go by the return value.
    if (output == nullptr && drawn == &scene_) {
        scene_.CopyTo(0);
        drawn = nullptr;
    }
    return drawn;
}

glm::vec2 FrontEnd::ToInterface(glm::vec2 windowPoint) const {
    const glm::vec2 window = glm::max(glm::vec2(window_.size()), glm::vec2(1.0f));
    const glm::vec2 drawable(window_.drawableSize());
    // Window points run down and may be coarser than pixels. In a 540x960 window with 1080x1920
    // pixels and a scale of 2, the point (100, 60) becomes pixel (200, 1800) and interface point
    // (100, 900).
    const glm::vec2 pixels(windowPoint.x * drawable.x / window.x,
                           (window.y - windowPoint.y) * drawable.y / window.y);
    return pixels / uiScale_;
}

// The inverse of ToInterface, using the scale of the last layout: (100, 900) in that example comes
// back as (100, 60).
glm::vec2 FrontEnd::ToWindow(glm::vec2 interfacePoint) const {
    const glm::vec2 window(window_.size());
    const glm::vec2 drawable = glm::max(glm::vec2(window_.drawableSize()), glm::vec2(1.0f));
    const glm::vec2 pixels = interfacePoint * uiScale_;
    return {pixels.x * window.x / drawable.x, window.y - pixels.y * window.y / drawable.y};
}

glm::vec2 FrontEnd::KeyDirection() const {
    const engine::InputService& input = world_.GetService<engine::InputService>();
    auto held = [&input](engine::Key a, engine::Key b) {
        return input.GetKey(a) || input.GetKey(b);
    };
    // Opposite keys cancel out, and a diagonal gives (1, 1), longer than a single direction.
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
            // SDL also reports touches as mouse events under this id; they are skipped because the
            // finger events below already handle them. Mouse and first finger share one pointer,
            // so whichever is down first keeps the other out.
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
        case SDL_FINGERDOWN: {
            const glm::vec2 position = FingerPoint(event.tfinger);
            if (!fingerDown_ && !mouseDown_) {
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
                PointerDown(position);
            } else if (fingerDown_ && !tapButton_) {
                // Only one extra finger is followed at a time, so a further one is ignored while a
                // button is held.
                TapDown(event.tfinger.fingerId, position);
            }
            break;
        }
        case SDL_FINGERMOTION:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                PointerDrag(FingerPoint(event.tfinger));
            } else if (engine::Button* button = TappedButton(event.tfinger.fingerId)) {
                // The button looks pressed only while the finger is over it, and recovers if the
                // finger slides back.
                button->SetPressed(ButtonAt(FingerPoint(event.tfinger)) == button);
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                PointerUp(FingerPoint(event.tfinger));
            } else if (engine::Button* button = TappedButton(event.tfinger.fingerId)) {
                // Cleared whether or not the tap lands, so another finger can press a button next.
                tapButton_.reset();
                button->SetPressed(false);
                // Through the interface service, so a recording hears the tap.
                const glm::vec2 position = FingerPoint(event.tfinger);
                if (ButtonAt(position) == button) {
                    world_.GetService<engine::UiService>().Tap(position);
                }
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
            // Holding a key makes SDL repeat the key-down event; without this test, a held F12
            // would save one screenshot after another.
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

glm::vec2 FrontEnd::FingerPoint(const SDL_TouchFingerEvent& finger) const {
    const glm::vec2 window(window_.size());
    // SDL gives finger positions as fractions of the window, so (0.5, 0.25) in a 540x960 window is
    // the point (270, 240) before conversion.
    return ToInterface({finger.x * window.x, finger.y * window.y});
}

engine::Button* FrontEnd::ButtonAt(glm::vec2 position) const {
    // No button can be hit under an ad card, so a second finger that lifts after a card has
    // appeared does not tap.
    return adShowing() ? nullptr : world_.GetService<engine::UiService>().HitTest(position).button;
}

// A second finger, while the first steers, can only press buttons: a tap that lifts
// inside the button it came down on.
void FrontEnd::TapDown(int64_t finger, glm::vec2 position) {
    if (engine::Button* button = ButtonAt(position)) {
        tapFinger_ = finger;
        tapButton_.reset(button);
        button->SetPressed(true);
    }
}

engine::Button* FrontEnd::TappedButton(int64_t finger) const {
    // tapFinger_ keeps its value after the finger lifts; an empty tapButton_ is what says that no
    // tap is held.
    return finger == tapFinger_ ? tapButton_.get() : nullptr;
}

void FrontEnd::PointerDown(glm::vec2 position) {
    if (adShowing()) {
        adCard_->Press(position, world_.GetService<engine::UiService>().screenSize());
        return;
    }
    // Keyboard steering lets go before the pointer takes over, so the two do not steer together.
    steering_.Release(world_);
    world_.GetService<engine::UiService>().PointerDown(position);
}

void FrontEnd::PointerDrag(glm::vec2 position) {
    if (!adShowing()) {
        world_.GetService<engine::UiService>().Drag(position);
    }
}

void FrontEnd::PointerUp(glm::vec2 position) {
    // Passed on even under an ad card, so a press that began before the card appeared is still
    // ended.
    world_.GetService<engine::UiService>().PointerUp(position);
}

void FrontEnd::SaveScreenshot() {
    const std::filesystem::path directory =
        options_.screenshotDirectory.empty() ? std::filesystem::current_path()
                                             : std::filesystem::path(options_.screenshotDirectory);
    const std::string path = (directory / ScreenshotName()).string();
    std::string error;
    // Draws the frame afresh instead of reading the window back, so the picture has the window's
    // pixel size but not its surface.
    const Picture picture = RenderOffscreen(window_.drawableSize());
    if (WritePng(path, picture, &error)) {
        std::cout << "pumpwick: screenshot saved to " << path << std::endl;
    } else {
        std::cerr << "pumpwick: " << error << std::endl;
    }
}

}  // namespace client
