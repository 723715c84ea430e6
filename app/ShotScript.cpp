/*
 * Plays parsed steps by putting SDL key and mouse events in the queue and advancing the client
 * frame by frame. An event takes effect only when the next Hands::Frame handles it, so each
 * release is followed by a frame before the next step begins. The client must already be open,
 * since its window size places the middle that drags start from.
 */
#include "app/ShotScript.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <functional>

#include "client/FrontEnd.h"

namespace {

constexpr double kDragRamp = 0.2;  // seconds the finger takes to reach its full pull

SDL_Scancode ScancodeOf(char key) {
    switch (key) {
        case 'w':
            return SDL_SCANCODE_W;
        case 'a':
            return SDL_SCANCODE_A;
        case 's':
            return SDL_SCANCODE_S;
        // Stands for 'd', as ParseStep lets only w, a, s and d through. A letter added there needs
        // a case here, or it would press D.
        default:
            return SDL_SCANCODE_D;
    }
}

void PushKeys(const std::string& keys, bool down) {
    for (const char key : keys) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // Only the scancode is filled in; the keysym's sym stays 0, so code that reads sym would
        // not recognise these keys.
        event.key.keysym.scancode = ScancodeOf(key);
        SDL_PushEvent(&event);
    }
}

void PushMouse(uint32_t type, glm::vec2 at) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<int>(std::lround(at.x));
        event.motion.y = static_cast<int>(std::lround(at.y));
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<int>(std::lround(at.x));
        event.button.y = static_cast<int>(std::lround(at.y));
    }
    SDL_PushEvent(&event);
}

struct Hands {
    client::FrontEnd& client;
    float frame;
    double played = 0;

    void Frames(double seconds, const std::function<void(double)>& each = nullptr) {
        // The margin keeps a sum that rounds just short of the end from adding a frame. At 1/60 s,
        // 2 s is 120 frames, 0.01 s is one and 0 s is none. The callback runs before its frame, so
        // what it pushes is handled in that frame.
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            if (each) {
                each(t);
            }
            Frame();
        }
    }
    void Frame() {
        client.HandleEvents();
        client.Advance(frame, frame);
        played += frame;
    }
};

}  // namespace

double PlayShotScript(client::FrontEnd& client, const std::vector<ShotStep>& steps, float frame) {
    Hands hands{client, frame};
    const glm::vec2 middle = glm::vec2(client.windowSize()) * 0.5f;
    for (const ShotStep& step : steps) {
        switch (step.kind) {
            case ShotStep::Kind::Keys:
                PushKeys(step.keys, true);
                hands.Frames(step.seconds);
                PushKeys(step.keys, false);
                // Lets the release be handled before the next step, so w:2 plays 121 frames at
                // 1/60 s.
                hands.Frame();
                break;
            case ShotStep::Kind::Drag: {
                // The script's y points up and the window's down. In a 540x960 window,
                // drag:0:120:3 presses at (270, 480) and ends at (270, 360).
                const glm::vec2 pull(step.point.x, -step.point.y);
                PushMouse(SDL_MOUSEBUTTONDOWN, middle);
                hands.Frames(step.seconds, [&](double t) {
                    // Measured at the end of the frame, so the first one already moves: at 1/60 s
                    // it covers 1/12 of the pull, 10 of 120 px, and the twelfth covers it all. A
                    // drag shorter than the ramp still lets go at the full pull.
                    const float reach = static_cast<float>(std::min(1.0, (t + frame) / kDragRamp));
                    PushMouse(SDL_MOUSEMOTION, middle + pull * reach);
                });
                PushMouse(SDL_MOUSEBUTTONUP, middle + pull);
                hands.Frame();
                break;
            }
            case ShotStep::Kind::Click:
                PushMouse(SDL_MOUSEBUTTONDOWN, step.point);
                // Keeps press and release in separate rounds of event handling, so a click takes
                // two frames.
                hands.Frame();
                PushMouse(SDL_MOUSEBUTTONUP, step.point);
                hands.Frame();
                break;
            case ShotStep::Kind::Wait:
                hands.Frames(step.seconds);
                break;
        }
    }
    return hands.played;
}
