/*
 * Checks how SDL mouse, touch and key events reach the interface and the input service. Tests
 * queue events in window points, run frames so that the client handles them, and then read the
 * probe's list of operations and positions, which count y up. Order within the queue matters,
 * since several events are often handled in a single frame. Cases that share a test each get a new
 * scene and client, so their records start empty.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ClientScene.h"
#include "engine/input/InputService.h"
#include "engine/ui/Button.h"

namespace {

using client_testing::ClientScene;
using client_testing::kScreen;
using client_testing::OpenClient;
using client_testing::PushKey;
using client_testing::PushMouse;

// Interface pixels (y up) to window points (y down) at the test's 1:1 scale.
glm::vec2 WindowPoint(glm::vec2 ui) {
    return {ui.x, static_cast<float>(kScreen.y) - ui.y};
}

// Handles events before each advance, so one frame is enough to take in everything queued so far.
// It only refers to the client, which must outlive it.
struct Frames {
    OpenClient& open;
    void Run(int count = 1) {
        for (int i = 0; i < count; ++i) {
            open.client.HandleEvents();
            open.client.Advance(1.0f / 60.0f, 1.0 / 60.0);
        }
    }
};

// A touch as SDL reports it: the position as fractions of the window, y down.
void PushFinger(uint32_t type, glm::vec2 windowPoint, SDL_FingerID finger = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    // The middle of the window, (270, 480), becomes (0.5, 0.5). Down, motion and up must carry the
    // same finger id to count as one touch.
    event.tfinger.x = windowPoint.x / static_cast<float>(kScreen.x);
    event.tfinger.y = windowPoint.y / static_cast<float>(kScreen.y);
    SDL_PushEvent(&event);
}

TEST(ClientInput, AMouseOrFingerDragOnTheJoystickAreaReachesItsOperationsWithYUp) {
    for (const bool finger : {false, true}) {
        ClientScene scene;
        OpenClient open(scene.world);
        Frames frames{open};
        frames.Run();
        if (finger) {
            PushFinger(SDL_FINGERDOWN, WindowPoint({200, 150}));
            PushFinger(SDL_FINGERMOTION, WindowPoint({260, 190}));
            PushFinger(SDL_FINGERUP, WindowPoint({260, 190}));
        } else {
            PushMouse(SDL_MOUSEBUTTONDOWN, WindowPoint({200, 150}));
            PushMouse(SDL_MOUSEMOTION, WindowPoint({260, 190}));
            PushMouse(SDL_MOUSEBUTTONUP, WindowPoint({260, 190}));
        }
        // Down, motion and up are all waiting in the queue, and this single frame must report them
        // separately and in order.
        frames.Run();

        const std::vector<std::string> expected{"down", "drag", "up"};
        ASSERT_EQ(scene.probe->events, expected) << (finger ? "finger" : "mouse");
        EXPECT_NEAR(scene.probe->positions[0].x, 200.0f, 0.01f);
        EXPECT_NEAR(scene.probe->positions[0].y, 150.0f, 0.01f);
        EXPECT_GT(scene.probe->positions[1].x, scene.probe->positions[0].x) << "dragged right";
        // The push turned y 150 and 190 into window rows 810 and 770, so the second is higher only
        // if the client turns y back. For the drag only the direction is checked, not the exact
        // place.
        EXPECT_GT(scene.probe->positions[1].y, scene.probe->positions[0].y) << "dragged up";
        EXPECT_EQ(scene.probe->clicks, 0);
    }
}

TEST(ClientInput, AClickOnAButtonOverTheJoystickPressesOnlyTheButton) {
    ClientScene scene;
    OpenClient open(scene.world);
    Frames frames{open};
    frames.Run();
    const glm::vec2 centre = scene.button->ScreenRect().center();
    PushMouse(SDL_MOUSEBUTTONDOWN, WindowPoint(centre));
    PushMouse(SDL_MOUSEBUTTONUP, WindowPoint(centre));
    frames.Run();
    EXPECT_EQ(scene.probe->clicks, 1);
    EXPECT_TRUE(scene.probe->events.empty()) << "the joystick below hears nothing";

    PushMouse(SDL_MOUSEBUTTONDOWN, WindowPoint(centre));
    // The button is 80 high, so sliding 300 up ends well outside it. The count must stay at the 1
    // from the first click.
    PushMouse(SDL_MOUSEMOTION, WindowPoint(centre + glm::vec2(0, 300)));
    PushMouse(SDL_MOUSEBUTTONUP, WindowPoint(centre + glm::vec2(0, 300)));
    frames.Run();
    EXPECT_EQ(scene.probe->clicks, 1) << "released outside: no click";
}

TEST(ClientInput, ASecondFingerPressesAButtonWhileTheFirstKeepsSteering) {
    struct Case {
        const char* name;
        // Added to wherever the second finger lands, so in the third case it is measured from
        // beside the button.
        glm::vec2 lift;  // from the button's centre
        bool landsOnButton;
        int clicks;
    };
    const Case cases[] = {
        {"tap on the button", {0, 0}, true, 1},
        {"slid off the button", {0, 300}, true, 0},
        {"tap beside the button", {0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        ClientScene scene;
        OpenClient open(scene.world);
        Frames frames{open};
        frames.Run();
        const glm::vec2 centre = scene.button->ScreenRect().center();
        // The other point misses the button but is still in the joystick's area, so it shows that
        // a second finger there does not disturb the steering.
        const glm::vec2 down = c.landsOnButton ? centre : glm::vec2(350, 150);
        PushFinger(SDL_FINGERDOWN, WindowPoint({200, 150}), 1);
        PushFinger(SDL_FINGERMOTION, WindowPoint({230, 150}), 1);
        // The second finger's whole gesture falls between two motions of the first, so losing
        // track of either finger would show in the records.
        PushFinger(SDL_FINGERDOWN, WindowPoint(down), 2);
        PushFinger(SDL_FINGERMOTION, WindowPoint(down + c.lift), 2);
        PushFinger(SDL_FINGERUP, WindowPoint(down + c.lift), 2);
        PushFinger(SDL_FINGERMOTION, WindowPoint({260, 150}), 1);
        frames.Run();

        EXPECT_EQ(scene.probe->clicks, c.clicks) << c.name;
        // One down and two drags, all from the first finger; anything the second finger sent to
        // the joystick would lengthen the list.
        const std::vector<std::string> steering{"down", "drag", "drag"};
        EXPECT_EQ(scene.probe->events, steering) << c.name << ": the first finger still steers";
        EXPECT_FALSE(scene.button->GetComponent<engine::Button>()->pressed()) << c.name;
        PushFinger(SDL_FINGERUP, WindowPoint({260, 150}), 1);
        frames.Run();
        EXPECT_EQ(scene.probe->events.back(), "up") << c.name;
    }
}

struct SteeringCase {
    int scancode;
    glm::vec2 direction;
};

TEST(ClientInput, DirectionKeysDragTheJoystickFromItsRestingPlace) {
    const SteeringCase cases[] = {
        {SDL_SCANCODE_RIGHT, {1, 0}},
        {SDL_SCANCODE_W, {0, 1}},
        {SDL_SCANCODE_A, {-1, 0}},
        {SDL_SCANCODE_DOWN, {0, -1}},
    };
    for (const SteeringCase& c : cases) {
        ClientScene scene;
        OpenClient open(scene.world);
        Frames frames{open};
        frames.Run();
        const glm::vec2 rest = scene.joystickBackground->ScreenRect().center();
        // A held key drags as far as the ring is high, 180 here, so the right key must end at the
        // resting place plus (180, 0).
        const float reach = scene.joystickBackground->size.y;

        PushKey(SDL_KEYDOWN, c.scancode);
        // Press and drag need not come in the same frame, so a few are run, and only the first and
        // last events are checked.
        frames.Run(3);
        ASSERT_GE(scene.probe->events.size(), 2u);
        EXPECT_EQ(scene.probe->events.front(), "down");
        EXPECT_EQ(scene.probe->positions.front(), rest);
        EXPECT_EQ(scene.probe->events.back(), "drag");
        EXPECT_EQ(scene.probe->positions.back(), rest + c.direction * reach);

        PushKey(SDL_KEYUP, c.scancode);
        frames.Run();
        EXPECT_EQ(scene.probe->events.back(), "up");
        // With the key released, more frames must add nothing; a joystick still driven by keys
        // would go on adding drags.
        const size_t heard = scene.probe->events.size();
        frames.Run(3);
        EXPECT_EQ(scene.probe->events.size(), heard) << "no keys, no joystick";
    }
}

TEST(ClientInput, ARealPointerTakesOverFromTheKeys) {
    ClientScene scene;
    OpenClient open(scene.world);
    Frames frames{open};
    frames.Run();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_D);
    frames.Run(2);
    // The key is still held at this point, so the mouse has to end the key's drag before it starts
    // its own.
    PushMouse(SDL_MOUSEBUTTONDOWN, WindowPoint({100, 100}));
    frames.Run(2);

    const std::vector<std::string>& events = scene.probe->events;
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[events.size() - 2], "up") << "the key drag ends first";
    EXPECT_EQ(events.back(), "down");
    EXPECT_EQ(scene.probe->positions.back(), glm::vec2(100, 100));
    // Both are let go so that neither is still held when the test ends.
    PushKey(SDL_KEYUP, SDL_SCANCODE_D);
    PushMouse(SDL_MOUSEBUTTONUP, WindowPoint({100, 100}));
    frames.Run();
}

TEST(ClientInput, F12SavesAScreenshotWhereItWasToldTo) {
    const std::filesystem::path directory =
        std::filesystem::path(PUMPWICK_TEST_BINARY_DIR) / "client-screenshots";
    // Pictures left by an earlier run would break the count of exactly one, so the directory is
    // made anew.
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    ClientScene scene;
    // Opened by hand because OpenClient offers no way to set the screenshot directory.
    client::FrontEnd client(scene.world);
    client::FrontEndOptions options;
    options.hidden = true;
    options.sound = false;
    options.screenshotDirectory = directory.string();
    std::string error;
    ASSERT_TRUE(client.Open(options, &error)) << error;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F12);
    // Handling the events is enough to save the picture; no frame is advanced.
    client.HandleEvents();

    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        pictures.push_back(entry.path());
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].extension(), ".png");
    // An empty or barely started file would pass the name checks, so the size is tested too.
    EXPECT_GT(std::filesystem::file_size(pictures[0]), 1000u);
}

TEST(ClientInput, KeysReachTheInputServiceAsWell) {
    ClientScene scene;
    OpenClient open(scene.world);
    Frames frames{open};
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    frames.Run();
    const engine::InputService& input = scene.world.GetService<engine::InputService>();
    // The key must read as held after its press and stay so until the release is handled.
    EXPECT_TRUE(input.GetKey(engine::Key::Escape));
    PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    frames.Run();
    EXPECT_FALSE(input.GetKey(engine::Key::Escape));
}

}  // namespace
