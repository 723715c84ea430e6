/*
 * Presses and releases keys between frames and checks what a component sees of them during the
 * next frame. KeyWatcher asks the input service in Update and again in LateUpdate, and Frame steps
 * the world once and returns both notes in that order. A note holds the step's name, followed by
 * "held" and "down" where they apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/input/InputService.h"

namespace {

using engine::Key;
using testing_support::TestWorld;

// Notes what W looks like from the first and the last step of each frame.
class KeyWatcher : public engine::Component {
public:
    std::vector<std::string> seen;

    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }

private:
    void Note(const char* step) {
        const auto& input = world().GetService<engine::InputService>();
        seen.push_back(std::string(step) + (input.GetKey(Key::W) ? " held" : "") +
                       (input.GetKeyDown(Key::W) ? " down" : ""));
    }
};

class Keyboard : public ::testing::Test {
protected:
    // Old notes are cleared first, so the result covers this one frame and not the frames stepped
    // before it.
    std::vector<std::string> Frame() {
        watcher->seen.clear();
        world.Step();
        return watcher->seen;
    }

    // The input reference and the watcher are both initialised from the world, so it has to be
    // declared first.
    TestWorld world;
    engine::InputService& input = world.GetService<engine::InputService>();
    KeyWatcher* watcher = world.CreateObject("Watcher")->AddComponent<KeyWatcher>();
};

TEST_F(Keyboard, KeyDownHoldsForTheWholeFirstFrameOnly) {
    world.Step();
    input.SetKey(Key::W, true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"update held down", "late held down"}));
    // Reporting a held key as pressed again, as key repeat does, must not count as a new press.
    input.SetKey(Key::W, true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"update held", "late held"}));
    input.SetKey(Key::W, false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"update", "late"}));
}

TEST_F(Keyboard, ATapBetweenFramesStillCountsAsKeyDown) {
    world.Step();
    input.SetKey(Key::W, true);
    input.SetKey(Key::W, false);
    // The key is already up when the frame starts, so it is "down" without being "held".
    EXPECT_EQ(Frame(), (std::vector<std::string>{"update down", "late down"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"update", "late"}));
}

TEST_F(Keyboard, KeysAreIndependent) {
    world.Step();
    input.SetKey(Key::F12, true);
    world.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::F12));
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
}

}  // namespace
