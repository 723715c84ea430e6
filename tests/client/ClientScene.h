#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "TestWorld.h"
#include "client/FrontEnd.h"
#include "client/RenderTarget.h"
#include "engine/Color.h"
#include "engine/data/Call.h"
#include "engine/ui/Ui.h"

namespace client_testing {

// Records what the interface hands to its bound operations.
class ClientProbe : public engine::Component {
public:
    std::vector<std::string> events;
    std::vector<glm::vec2> positions;
    int clicks = 0;

    void Click() { ++clicks; }
    void Down(engine::PointerEventData e) { Record("down", e); }
    void Drag(engine::PointerEventData e) { Record("drag", e); }
    void Up(engine::PointerEventData e) { Record("up", e); }

private:
    void Record(const char* what, const engine::PointerEventData& e) {
        events.push_back(what);
        positions.push_back(e.position);
    }
};

constexpr glm::ivec2 kScreen{540, 960};
constexpr engine::Color kDigitsColour{255, 0, 255, 255};
constexpr engine::Color kLabelColour{0, 230, 255, 255};
constexpr engine::Color kBoxColour{230, 30, 30, 255};

// A small gym corner built in code: a floor, a red box where the avatar stands, the
// camera rig on it, a joystick (a touch area over the lower screen with its background
// ring), a button, and two screen labels: digits and a Chinese label.
struct ClientScene {
    testing_support::TestWorld world;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* box = nullptr;
    engine::Widget* digits = nullptr;
    engine::Widget* label = nullptr;
    engine::Widget* joystickBackground = nullptr;
    engine::Widget* button = nullptr;
    ClientProbe* probe = nullptr;

    ClientScene();
    // A world-canvas label hanging over the box.
    engine::Widget* AddWorldLabel(const std::string& text, engine::Color colour);
};

// A hidden client on the scene's world, without sound.
struct OpenClient {
    client::FrontEnd client;
    explicit OpenClient(engine::World& world, glm::ivec2 size = kScreen);
};

// How many pixels of the picture inside an interface rectangle (y up, from the
// bottom-left) are within a small distance of colour.
int CountNear(const client::Picture& picture, const engine::PixelRect& rect, engine::Color colour,
              float uiScale = 1.0f);

// Mouse events as SDL delivers them, in window points (y down).
void PushMouse(uint32_t type, glm::vec2 windowPoint);
void PushKey(uint32_t type, int scancode);

}  // namespace client_testing
