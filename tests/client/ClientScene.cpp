/*
 * Builds the small scene the client tests drive, opens a hidden client on it, and gives the tests
 * ways to feed it input and measure what it draws. The scene's constructor fills the world first,
 * and OpenClient then opens a front end on that world. The push helpers only place events on SDL's
 * queue, so nothing happens until the client handles its events and advances. Pointer and click
 * callbacks are bound by name to a probe, whose records show what the interface passed on.
 */
#include "ClientScene.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/data/Registry.h"
#include "engine/render/Render.h"

using client_testing::ClientProbe;
// Bind looks operations up by these exact strings, so a name changed here must change in the Bind
// calls too.
PUMPWICK_COMPONENT(ClientProbe, [](auto& c) {
    c.op("Click", &ClientProbe::Click)
        .op("Down", &ClientProbe::Down)
        .op("Drag", &ClientProbe::Drag)
        .op("Up", &ClientProbe::Up);
})

namespace client_testing {
namespace {

engine::BoundCall Bind(ClientProbe* probe, const char* operation) {
    // The class pointer is used at once, so the registration above must have run under this exact
    // name.
    const engine::ComponentClass* cls = engine::ComponentRegistry::Instance().Find("ClientProbe");
    return engine::BoundCall(engine::Ref<engine::Component>(probe), cls->FindOperation(operation));
}

engine::Widget* AddWidget(engine::SceneObject* object, glm::vec2 anchor, glm::vec2 size) {
    auto* widget = object->AddComponent<engine::Widget>();
    widget->anchor = anchor;
    widget->size = size;
    return widget;
}

engine::SceneObject* AddMesh(engine::World& world, const char* name, const char* primitive,
                             glm::vec3 position, glm::vec3 size, engine::Color colour) {
    engine::SceneObject* object = world.CreateObject(name);
    object->transform().SetLocalPosition(position);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->primitive = primitive;
    renderer->size = size;
    renderer->color = colour;
    return object;
}

engine::Widget* AddText(engine::World& world, engine::Transform* canvas, const char* text,
                        glm::vec2 anchor, engine::Color colour) {
    engine::SceneObject* object = world.CreateObject(text, canvas);
    engine::Widget* widget = AddWidget(object, anchor, {320, 90});
    auto* label = object->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 56;
    label->color = colour;
    return widget;
}

}  // namespace

ClientScene::ClientScene() {
    AddMesh(world, "Floor", "plane", {0, 0, 0}, {40, 1, 40}, {150, 170, 150, 255});
    player = world.CreateObject("Avatar");
    player->SetTag("Player");
    box = AddMesh(world, "Box", "box", {0, 1, 0}, {2, 2, 2}, kBoxColour);

    engine::SceneObject* camera = world.CreateHidden("Camera");
    camera->SetTag("MainCamera");
    auto* rig = camera->AddComponent<engine::CameraRig>();
    rig->target = engine::Ref<engine::SceneObject>(player);
    rig->followSharpness = 0.0f;
    camera->SetActive(true);

    engine::SceneObject* canvas = world.CreateObject("Hud");
    canvas->AddComponent<engine::Canvas>();
    // The two anchors lie at heights 864 and 748.8 of 960, about 115 apart. The boxes are 90 high,
    // so they do not overlap and pixels counted in one are not the other's.
    digits = AddText(world, &canvas->transform(), "1234", {0.5f, 0.9f}, kDigitsColour);
    label = AddText(world, &canvas->transform(), "已满级", {0.5f, 0.78f}, kLabelColour);

    engine::SceneObject* joystick = world.CreateObject("Joystick", &canvas->transform());
    joystick->SetTag("Joystick");
    // On the 540 x 960 screen the anchor is at (270, 240), so an area of this size centred there
    // spans the full width and the lower half.
    AddWidget(joystick, {0.5f, 0.25f}, {540, 480});
    probe = joystick->AddComponent<ClientProbe>();
    auto* pointer = joystick->AddComponent<engine::PointerArea>();
    pointer->onDown = Bind(probe, "Down");
    pointer->onDrag = Bind(probe, "Drag");
    pointer->onUp = Bind(probe, "Up");
    engine::SceneObject* ring = world.CreateObject("Background", &joystick->transform());
    joystickBackground = AddWidget(ring, {0.3f, 0.2f}, {180, 180});
    auto* ringImage = ring->AddComponent<engine::Image>();
    ringImage->picture = "ring";
    ringImage->color = {255, 255, 255, 160};

    engine::SceneObject* press = world.CreateObject("Upgrade", &canvas->transform());
    button = AddWidget(press, {0.8f, 0.1f}, {160, 80});
    // The button lies inside the joystick's touch area, so it is raised above it. Tests rely on a
    // press here reaching the button alone.
    button->sortOrder = 1;
    press->AddComponent<engine::Image>()->color = {60, 160, 255, 255};
    press->AddComponent<engine::Button>()->onClick = Bind(probe, "Click");
}

engine::Widget* ClientScene::AddWorldLabel(const std::string& text, engine::Color colour) {
    engine::SceneObject* board = world.CreateObject("Board", &box->transform());
    board->transform().SetLocalPosition({0, 2, 0});
    board->AddComponent<engine::Canvas>()->screenSpace = false;
    engine::SceneObject* object = world.CreateObject("Tag", &board->transform());
    engine::Widget* widget = AddWidget(object, {0.5f, 0.5f}, {200, 60});
    auto* label = object->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 40;
    label->color = colour;
    return widget;
}

OpenClient::OpenClient(engine::World& world, glm::ivec2 size) : client(world) {
    client::FrontEndOptions options;
    options.size = size;
    options.hidden = true;
    options.sound = false;
    std::string error;
    if (!client.Open(options, &error)) {
        // This marks the test failed but does not leave it, as gtest's fatal assertions cannot be
        // used in a constructor. The test goes on with a client that did not open.
        ADD_FAILURE() << error;
    }
}

int CountNear(const client::Picture& picture, const engine::PixelRect& rect, engine::Color colour,
              float uiScale) {
    int count = 0;
    const int x0 = std::max(0, static_cast<int>(rect.min.x * uiScale));
    const int x1 = std::min(picture.width, static_cast<int>(rect.max.x * uiScale));
    // The rectangle counts y up and picture rows count down, so the ends swap: in a picture 960
    // high, y 100 to 200 becomes rows 760 to 860. The clamps make a rectangle wholly outside the
    // picture count 0.
    const int top = std::max(0, picture.height - static_cast<int>(rect.max.y * uiScale));
    const int bottom =
        std::min(picture.height, picture.height - static_cast<int>(rect.min.y * uiScale));
    for (int y = top; y < bottom; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = picture.At(x, y);
            // Alpha is ignored. Against (250, 248, 240), a pixel (240, 230, 220) is 10 + 18 + 20 =
            // 48 away and counts.
            const int distance =
                std::abs(p[0] - colour.r) + std::abs(p[1] - colour.g) + std::abs(p[2] - colour.b);
            count += distance < 60 ? 1 : 0;
        }
    }
    return count;
}

void PushMouse(uint32_t type, glm::vec2 windowPoint) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union, so only the member that fits the type may be filled. Motion reports
    // the left button as held, which makes it a drag.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<int>(windowPoint.x);
        event.motion.y = static_cast<int>(windowPoint.y);
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<int>(windowPoint.x);
        event.button.y = static_cast<int>(windowPoint.y);
    }
    SDL_PushEvent(&event);
}

void PushKey(uint32_t type, int scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Only the scancode is set; the key symbol stays zero, so a reader of the symbol would not
    // recognise the key.
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    SDL_PushEvent(&event);
}

}  // namespace client_testing
