/*
 * Runs the same opening and closing checks against five kinds of upgrade pad. Each DoorCase
 * carries a builder that wires one kind into a world and returns a DoorRig, a common view that
 * lets the tests ignore the pad's type. DoorWorld builds the avatar and the rig, runs one frame
 * and clears the recorded sounds. The tests then move the avatar on and off the pad and watch the
 * panel, zoom object and slider; pads that can be closed by call also run the ClosablePad check.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "UpgradeFixtures.h"
#include "game/stations/EquipamentFeels.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/EquipamentLevel.h"
#include "game/upgrades/UpgradeAttendent.h"
#include "game/upgrades/UpgradeLockers.h"
#include "game/upgrades/UpgradePad.h"
#include "game/upgrades/UpgradePassive.h"
#include "game/upgrades/UpgradeReception.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;
using upgrade_fixtures::FramesFor;
using upgrade_fixtures::kStep;

constexpr int kOpenDelay = 2;

// One pad as the door tests see it: its object, panel, zoom-out object (none on some) and
// open slider, and its Close (none on the equipment pad).
struct DoorRig {
    engine::SceneObject* pad = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* zoom = nullptr;
    engine::Slider* slider = nullptr;
    std::function<void()> close;
};

// The builder runs anew for each test, so no pad state passes from one test to the next. The name
// becomes part of the test's name.
struct DoorCase {
    const char* name;
    bool resetsSliderAtStart;
    std::function<DoorRig(TestWorld&)> build;
};

// The parts every pad shares, wired the same way; the pad is shown by the caller.
template <class Pad>
Pad* WireDoor(TestWorld& world, engine::SceneObject* object, DoorRig& rig) {
    // The concrete type is returned because the panel field is named differently on the equipment
    // pad, so each builder sets that one itself.
    auto* pad = object->AddComponent<Pad>();
    pad->_timeToOpen = kOpenDelay;
    pad->PlayerStepOn = SoundHook("step on");
    pad->PlayerStepOut = SoundHook("step out");
    rig.pad = object;
    rig.panel = upgrade_fixtures::BuildPanel(world, "panel");
    rig.slider = upgrade_fixtures::BuildSlider(world, *object);
    // Left from an earlier visit, so a reset shows.
    rig.slider->minValue = 0.3f;
    rig.slider->value = 0.5f;
    pad->timeToOpenSlider = rig.slider;
    return pad;
}

engine::SceneObject* BuildZoom(TestWorld& world) {
    engine::SceneObject* zoom = world.CreateObject("camera zoom out");
    // Hidden at first, so finding it active means the pad has zoomed out.
    zoom->SetActive(false);
    return zoom;
}

DoorRig EquipmentDoor(TestWorld& world) {
    DoorRig rig;
    engine::SceneObject* equipment = world.CreateHidden("equipment");
    equipment->transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    equipment->AddComponent<GymEquipment>()->purchasedPref = "Bench";
    equipment->AddComponent<EquipamentFeels>();
    engine::SceneObject* object =
        upgrade_fixtures::BuildPadObject(world, "pad", &equipment->transform());
    // The pad's own flag goes on before it is wired; the hidden equipment above it holds it back
    // until the equipment is shown at the end.
    object->SetActive(true);
    auto* pad = WireDoor<EquipamentLevel>(world, object, rig);
    pad->upgradeuiPanel = rig.panel;
    equipment->SetActive(true);
    return rig;
}

// Fits pad types that have uiUpgrade, cameraZoomOut and Close. The lambda keeps a raw pad pointer,
// so close may be called only while the world that owns the pad is alive.
template <class Pad>
DoorRig ZoomingDoor(TestWorld& world) {
    DoorRig rig;
    engine::SceneObject* object = upgrade_fixtures::BuildPadObject(world, "pad");
    auto* pad = WireDoor<Pad>(world, object, rig);
    pad->uiUpgrade = rig.panel;
    rig.zoom = BuildZoom(world);
    pad->cameraZoomOut = rig.zoom;
    rig.close = [pad] { pad->Close(); };
    object->SetActive(true);
    return rig;
}

DoorRig AttendantDoor(TestWorld& world) {
    DoorRig rig;
    engine::SceneObject* object = upgrade_fixtures::BuildPadObject(world, "pad");
    auto* pad = WireDoor<UpgradeAttendent>(world, object, rig);
    pad->uiUpgrade = rig.panel;
    // Level 0 takes the level gate out of play, so this pad opens on the delay like the others.
    pad->playerLevelNeeded = 0;
    rig.close = [pad] { pad->Close(); };
    object->SetActive(true);
    return rig;
}

const std::vector<DoorCase>& Cases() {
    // Built on the first call, so it is ready whatever the order of static initialization. Both
    // suites share this one vector, which lets begin and end be taken from separate calls.
    static const std::vector<DoorCase> cases = {
        {"Equipment", false, EquipmentDoor},  // first: the only pad without Close
        {"Reception", true, ZoomingDoor<UpgradeReception>},
        {"Lockers", true, ZoomingDoor<UpgradeLockers>},
        {"Grocery", true, ZoomingDoor<UpgradePassive>},
        {"Attendant", true, AttendantDoor},
    };
    return cases;
}

struct DoorWorld {
    explicit DoorWorld(const DoorCase& door) : feedback(world) {
        hub = upgrade_fixtures::BuildHub(world);
        rig = door.build(world);
        // This frame runs the pad's start, which sets up the slider; clearing afterwards makes the
        // sound counts begin with the visit.
        world.Step(1, kStep);
        feedback.Clear();
    }
    void StandFor(double seconds) {
        hub.StandOn(*rig.pad);
        world.Step(FramesFor(seconds), kStep);
    }
    // The frame after moving is needed for the pad to feel the exit.
    void Leave() {
        hub.StepOff();
        world.Step(1, kStep);
    }
    bool panelShown() const { return rig.panel->activeSelf(); }
    // False for a pad without a zoom object, so the checks that the zoom is off hold there by
    // themselves.
    bool zoomedOut() const { return rig.zoom != nullptr && rig.zoom->activeSelf(); }

    // Has to precede feedback, which is constructed from it; the pointers in the rig also refer
    // into this world.
    TestWorld world;
    testing_support::RecordingFeedback feedback;
    upgrade_fixtures::Hub hub;
    DoorRig rig;
};

class PadDoor : public ::testing::TestWithParam<DoorCase> {};

TEST_P(PadDoor, TheSliderSpansTheOpenDelayFromTheStart) {
    const DoorCase& door = GetParam();
    DoorWorld pad(door);
    EXPECT_FLOAT_EQ(pad.rig.slider->maxValue, static_cast<float>(kOpenDelay));
    // The equipment pad only sets the range; it resets the bar when the avatar leaves.
    EXPECT_FLOAT_EQ(pad.rig.slider->value, door.resetsSliderAtStart ? 0.0f : 0.5f);
}

TEST_P(PadDoor, OpensThePanelOnceTheAvatarHasStoodTheDelay) {
    DoorWorld pad(GetParam());

    pad.StandFor(1.0);
    EXPECT_FALSE(pad.panelShown());
    EXPECT_FALSE(pad.zoomedOut());
    EXPECT_EQ(pad.feedback.Count("sound", "step on"), 1);

    // With the first second this makes 105 frames, just past the 100 that a delay of 2 seconds
    // takes.
    pad.world.Step(FramesFor(1.1), kStep);
    EXPECT_TRUE(pad.panelShown());
    // A pad with no zoom object compares false with false here.
    EXPECT_EQ(pad.zoomedOut(), pad.rig.zoom != nullptr);
    // The bar runs with the wait and stops at the delay.
    EXPECT_FLOAT_EQ(pad.rig.slider->value, static_cast<float>(kOpenDelay));
}

TEST_P(PadDoor, LeavingHalfwayKeepsThePanelShutAndANewVisitWaitsTheWholeDelay) {
    DoorWorld pad(GetParam());
    pad.StandFor(1.0);

    pad.Leave();
    EXPECT_FALSE(pad.panelShown());
    EXPECT_FLOAT_EQ(pad.rig.slider->value, 0.0f);
    // WireDoor left 0.3 here, so the lower end of the range has been reset too, not just the
    // value.
    EXPECT_FLOAT_EQ(pad.rig.slider->minValue, 0.0f);
    EXPECT_FLOAT_EQ(pad.rig.slider->maxValue, static_cast<float>(kOpenDelay));
    EXPECT_EQ(pad.feedback.Count("sound", "step out"), 1);

    // The first visit's wait would have ended by now had it survived the exit.
    pad.StandFor(1.5);
    EXPECT_FALSE(pad.panelShown());
    // 1.5 and 0.6 seconds make 2.1, a whole delay counted from the second entry.
    pad.world.Step(FramesFor(0.6), kStep);
    EXPECT_TRUE(pad.panelShown());
}

TEST_P(PadDoor, LeavingAnOpenPadHidesThePanelAndZoomsBackIn) {
    DoorWorld pad(GetParam());
    pad.StandFor(2.1);
    ASSERT_TRUE(pad.panelShown());

    pad.Leave();

    EXPECT_FALSE(pad.panelShown());
    EXPECT_FALSE(pad.zoomedOut());
}

class ClosablePad : public ::testing::TestWithParam<DoorCase> {};

TEST_P(ClosablePad, ClosingWhileStandingKeepsThePanelShutUntilTheAvatarComesBack) {
    DoorWorld pad(GetParam());
    // Calling an empty std::function throws, so a case without Close stops here with a plain
    // failure.
    ASSERT_TRUE(pad.rig.close);
    pad.StandFor(2.1);
    ASSERT_TRUE(pad.panelShown());

    pad.rig.close();
    EXPECT_FALSE(pad.panelShown());
    EXPECT_FALSE(pad.zoomedOut());
    // Three seconds exceed the whole delay, so a wait restarted by closing would have reopened the
    // panel.
    pad.world.Step(FramesFor(3.0), kStep);
    EXPECT_FALSE(pad.panelShown());

    // The exit is what arms the pad again; the next entry then waits the full delay.
    pad.Leave();
    pad.StandFor(2.1);
    EXPECT_TRUE(pad.panelShown());
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, which
// limits what a DoorCase may be called.
INSTANTIATE_TEST_SUITE_P(EveryPad, PadDoor, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });
// The equipment pad has no close button.
INSTANTIATE_TEST_SUITE_P(EveryPadWithClose, ClosablePad,
                         ::testing::ValuesIn(std::vector<DoorCase>(Cases().begin() + 1,
                                                                   Cases().end())),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
