/*
 * Checks where widgets land on the screen, how pointer input is routed to buttons and areas, and
 * how sliders, the animator and the camera rig keep their state. UiProbe stands at the receiving
 * end: it is registered by name, so both Bind and the JSON scene can connect its methods to a
 * button or an area. The routing tests load that scene, feed pixel positions to UiService as down,
 * drag and up, and read what reached the probe. The other tests build their objects in code and
 * read the results directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLibrary.h"
#include "engine/render/Animator.h"
#include "engine/render/CameraRig.h"
#include "engine/ui/Ui.h"

namespace {

using engine::SceneObject;
using engine::UiService;
using engine::Widget;
using testing_support::TestWorld;

// Records what the interface hands to bound operations.
class UiProbe : public engine::Component {
public:
    // Grows in step with positions, both filled by Record, so the same index in each describes one
    // event. Clicks are only counted, which leaves this list empty when a button takes the
    // gesture.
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

}  // namespace

// These strings are what Bind and the "@probe:UiProbe..." entries in kHud refer to. A renamed
// operation has to be changed in all of those places.
PUMPWICK_COMPONENT(UiProbe, [](auto& c) {
    c.op("Click", &UiProbe::Click)
        .op("Down", &UiProbe::Down)
        .op("Drag", &UiProbe::Drag)
        .op("Up", &UiProbe::Up);
})

namespace {

// Resolves the operation by name through the registry, as scene files do, so it depends on the
// registration above. The call is tied to the given probe through a Ref.
engine::BoundCall Bind(UiProbe* probe, const char* operation) {
    const engine::ComponentClass* cls = engine::ComponentRegistry::Instance().Find("UiProbe");
    return engine::BoundCall(engine::Ref<engine::Component>(probe), cls->FindOperation(operation));
}

// Leaves the pivot at its default. Tests that depend on another pivot set it afterwards.
Widget* AddWidget(SceneObject* object, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    auto* widget = object->AddComponent<Widget>();
    widget->anchor = anchor;
    widget->offset = offset;
    widget->size = size;
    return widget;
}

struct Placement {
    glm::vec2 anchor;
    glm::vec2 offset;
    glm::vec2 pivot;
    glm::vec2 screen;
    // Anchor times screen plus offset. Anchor (1, 1) on 540 by 960 with offset (-60, -40) gives
    // (480, 920).
    glm::vec2 expectedPivot;
    // The pivot point less the pivot fraction of the 100 by 50 size. With pivot (1, 1) that is
    // (480 - 100, 920 - 50) = (380, 870); with a centred pivot at (270, 480) it is (220, 455).
    glm::vec2 expectedMin;
};

TEST(Widget, PivotSitsAtAnchorTimesScreenPlusOffsetAndMovesBack) {
    const Placement cases[] = {
        {{0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {270, 480}, {220, 455}},
        {{0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f}, {1280, 720}, {640, 360}, {590, 335}},
        {{1, 1}, {-60, -40}, {1, 1}, {540, 960}, {480, 920}, {380, 870}},
        {{1, 1}, {-60, -40}, {1, 1}, {1280, 720}, {1220, 680}, {1120, 630}},
        {{0, 0}, {20, 30}, {0, 0}, {1280, 720}, {20, 30}, {20, 30}},
    };
    for (const Placement& c : cases) {
        TestWorld world;
        world.GetService<UiService>().SetScreenSize(c.screen);
        Widget* widget = AddWidget(world.CreateObject("w"), c.anchor, c.offset, {100, 50});
        widget->pivot = c.pivot;
        EXPECT_EQ(widget->ScreenPosition(), c.expectedPivot);
        EXPECT_EQ(widget->ScreenRect().min, c.expectedMin);
        // Probes one pixel inside and one pixel outside the lower corner, so an edge that is off
        // by more than that shows up.
        EXPECT_TRUE(widget->Contains(c.expectedMin + glm::vec2(1, 1)));
        EXPECT_FALSE(widget->Contains(c.expectedMin - glm::vec2(1, 1)));

        // With the anchor fixed, the offset has to take up the move. For the centred row on 540 by
        // 960 it becomes (333 - 270, 222 - 480) = (63, -258).
        widget->SetScreenPosition({333, 222});
        EXPECT_EQ(widget->ScreenPosition(), glm::vec2(333, 222));
        EXPECT_EQ(widget->anchor, c.anchor) << "moving keeps the anchor";
    }
}

TEST(Widget, OnAWorldCanvasTheOffsetIsThePlanePositionAtAnyScreenSize) {
    TestWorld world;
    SceneObject* board = world.CreateObject("board");
    // Turns off screen space for everything under the board. The label finds this out from its
    // parent, not from a setting of its own.
    board->AddComponent<engine::Canvas>()->screenSpace = false;
    Widget* label =
        AddWidget(world.CreateObject("label", &board->transform()), {1, 1}, {10, 40}, {80, 20});
    world.GetService<UiService>().SetScreenSize({1280, 720});
    EXPECT_TRUE(label->onWorldCanvas());
    // The anchor (1, 1) would add the full 1280 by 720 if it counted here and give (1290, 760).
    // The result is the bare offset.
    EXPECT_EQ(label->ScreenPosition(), glm::vec2(10, 40));
    label->SetScreenPosition({-5, 0});
    EXPECT_EQ(label->offset, glm::vec2(-5, 0));
}

TEST(Canvas, ScreenSizeBelongsToTheCurrentWorld) {
    TestWorld world;
    EXPECT_EQ(engine::Canvas::ScreenSize(), UiService::kDefaultScreenSize);
    // The static call takes no world, so it has to reach the UiService of the current one. The
    // next line reads the same value back from that service.
    engine::Canvas::SetScreenSize({800, 600});
    EXPECT_EQ(world.GetService<UiService>().screenSize(), glm::vec2(800, 600));
}

TEST(Slider, SetValueClampsIntoTheRange) {
    struct Case {
        float min, max, input, value, normalized;
    };
    // For the range 10 to 20 an input of 5 is raised to 10 and normalizes to 0, while 15 gives
    // 0.5. The last row has an empty range, 5 to 5, where dividing by the width is impossible and
    // the normalized value is 0.
    const Case cases[] = {
        {0, 1, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 1, 1},    {0, 1, -3, 0, 0},
        {10, 20, 15, 15, 0.5f},      {10, 20, 5, 10, 0}, {5, 5, 9, 5, 0},
    };
    TestWorld world;
    auto* slider = world.CreateObject("bar")->AddComponent<engine::Slider>();
    for (const Case& c : cases) {
        // One slider serves all rows, so the range has to be set before SetValue, which clamps
        // against the limits in force at that moment.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->SetValue(c.input);
        EXPECT_FLOAT_EQ(slider->value, c.value) << c.min << ".." << c.max << " <- " << c.input;
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized);
    }
}

TEST(Button, PressesOnlyWhenInteractableEnabledAndShown) {
    TestWorld world;
    auto* probe = world.CreateObject("probe")->AddComponent<UiProbe>();
    SceneObject* panel = world.CreateObject("panel");
    SceneObject* object = world.CreateObject("button", &panel->transform());
    auto* button = object->AddComponent<engine::Button>();
    button->onClick = Bind(probe, "Click");

    EXPECT_TRUE(button->Press());
    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    // Hides only the parent. The button's own flags still allow a press, so the refusal comes from
    // the hierarchy.
    panel->SetActive(false);
    EXPECT_FALSE(button->Press()) << "a button under a hidden panel";
    panel->SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Press());
    // Of the four presses so far only the first was accepted. The three refused ones must not have
    // reached the probe.
    EXPECT_EQ(probe->clicks, 1);

    button->SetEnabled(true);
    // An empty call replaces the binding. Press reports that the button accepted the press, not
    // that something was listening.
    button->onClick = {};
    EXPECT_TRUE(button->Press()) << "an unbound button still presses";
}

// A full-screen joystick area and a button in the corner, from a scene file, so the
// routing is seen through the names scene authors use.
const char* kHud = R"({"objects": [
    {"id": "probe", "name": "Probe", "components": [{"type": "UiProbe"}]},
    {"id": "hud", "name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Shop", "components": [
            {"type": "Widget", "anchor": [1, 1], "offset": [-50, -50], "size": [80, 80]},
            {"type": "Image", "picture": "rounded"},
            {"type": "Button", "onClick": "@probe:UiProbe.Click"}]},
        {"name": "Joystick", "components": [
            {"type": "Widget", "anchor": [0.5, 0.5], "size": [540, 960], "sortOrder": 1},
            {"type": "PointerArea", "onDown": "@probe:UiProbe.Down",
             "onDrag": "@probe:UiProbe.Drag", "onUp": "@probe:UiProbe.Up"}]},
        {"name": "Panel", "active": false, "components": [
            {"type": "Widget", "anchor": [0.5, 0.5], "size": [400, 300], "sortOrder": 2},
            {"type": "Image", "raycastTarget": true}]}
    ]}
]})";

// Loads kHud afresh for each test. On a 540 by 960 screen the Shop button's pivot lies at (540 -
// 50, 960 - 50) = (490, 910), the point the tests press, while (100, 100) lies on the joystick
// alone.
class UiRouting : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        // A fatal failure in SetUp keeps the test body from running, so the pointers fetched below
        // are not used after a scene that failed to load. The first error is printed as the
        // reason.
        ASSERT_TRUE(library.AddSceneText(kHud, "scenes/hud.json", &errors) &&
                    library.Check(&errors))
            << (errors.empty() ? "" : errors.front());
        world.SetSceneSource(&library);
        ASSERT_TRUE(world.LoadScene(0));
        world.Step();
        probe = world.Find("Probe")->GetComponent<UiProbe>();
        shop = world.Find("Shop")->GetComponent<engine::Button>();
        joystick = world.Find("Joystick")->GetComponent<engine::PointerArea>();
    }

    // Declared before the world so that it is destroyed after it, since the world is given a
    // pointer to it as its scene source.
    engine::SceneLibrary library;
    TestWorld world;
    // Initialized from world, so it must stay below it in the declaration order.
    UiService& ui = world.GetService<UiService>();
    UiProbe* probe = nullptr;
    engine::Button* shop = nullptr;
    engine::PointerArea* joystick = nullptr;
};

TEST_F(UiRouting, ButtonsWinOverAPointerAreaStackedAboveThem) {
    // The joystick has sort order 1 and covers this point too, yet the button gets the hit and no
    // area is reported.
    EXPECT_EQ(ui.HitTest({490, 910}).button, shop);
    EXPECT_EQ(ui.HitTest({490, 910}).area, nullptr);
    EXPECT_EQ(ui.HitTest({100, 100}).area, joystick);
    EXPECT_FALSE(ui.HitTest({-10, 100}));

    world.Find("Shop")->SetActive(false);
    EXPECT_EQ(ui.HitTest({490, 910}).area, joystick) << "a hidden button is not there";
}

TEST_F(UiRouting, ADownOnAnAreaCapturesDragAndUpWithTheirPixelPositions) {
    EXPECT_TRUE(ui.PointerDown({100, 100}));
    ui.Drag({150, 120});
    ui.Drag({490, 910});                   // over the button, still the joystick's gesture
    // The area still receives its up event at this position. The false result does not mean that
    // the event was lost.
    EXPECT_FALSE(ui.PointerUp({-20, 5}));  // released off screen

    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    // Positions arrive as raw pixels, not limited to the screen or to the area, as the last entry
    // shows.
    EXPECT_EQ(probe->positions,
              (std::vector<glm::vec2>{{100, 100}, {150, 120}, {490, 910}, {-20, 5}}));
    EXPECT_EQ(probe->clicks, 0);
    EXPECT_FALSE(joystick->held());
    EXPECT_EQ(ui.capturedArea(), nullptr);
}

TEST_F(UiRouting, AButtonClicksOnAnUpInsideItOnly) {
    EXPECT_TRUE(ui.PointerDown({490, 910}));
    EXPECT_TRUE(shop->pressed());
    // This point lies over the joystick, but the gesture belongs to the button that took the down.
    // The joystick hears neither this drag nor the up.
    ui.Drag({300, 300});
    EXPECT_FALSE(shop->pressed()) << "dragged off, it looks released";
    EXPECT_FALSE(ui.PointerUp({300, 300}));
    EXPECT_EQ(probe->clicks, 0);

    ui.PointerDown({490, 910});
    // The up need not hit the pixel of the down. Being inside the same button is enough to click.
    EXPECT_TRUE(ui.PointerUp({495, 905}));
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_FALSE(shop->pressed());
    EXPECT_TRUE(probe->events.empty()) << "the joystick beneath heard nothing";
}

TEST_F(UiRouting, ADownBeforeTheLastUpCancelsThatGestureWithoutClicking) {
    // Three downs and one up. The second down cancels this press without a click and starts the
    // joystick's gesture. The third ends that gesture and presses the button again, and the
    // closing up makes the only click.
    ui.PointerDown({490, 910});
    ui.PointerDown({100, 100});
    EXPECT_FALSE(shop->pressed());
    ui.Drag({110, 90});
    ui.PointerDown({490, 910});  // the joystick's gesture ends where it was last dragged
    ui.PointerUp({490, 910});
    EXPECT_EQ(probe->clicks, 1) << "only the last, completed press clicks";
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "drag", "up"}));
    // The up made for the joystick carries its last drag position, (110, 90), not (490, 910),
    // where the new press landed.
    EXPECT_EQ(probe->positions.back(), glm::vec2(110, 90));
}

TEST_F(UiRouting, AShownPanelWithARaycastImageHidesTheAreaBelowIt) {
    // Panel starts inactive, so it is reached through Hud's transform. Once shown, its sort order
    // of 2 puts it above the joystick, and its raycast image stops the pointer.
    world.Find("Hud")->transform().Find("Panel")->gameObject().SetActive(true);
    EXPECT_FALSE(ui.PointerDown({270, 480}));
    // A down that was blocked captures nothing, so the matching up has no receiver either.
    ui.PointerUp({270, 480});
    EXPECT_EQ(ui.HitTest({20, 20}).area, joystick) << "outside the panel the joystick works";
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(UiRouting, AnAreaHiddenMidGestureHearsNoMore) {
    ui.PointerDown({100, 100});
    // Hiding the area ends its hold on the gesture. The drag and the up that follow are dropped,
    // and no closing up event is sent, so the probe has the down alone.
    world.Find("Joystick")->SetActive(false);
    ui.Drag({120, 100});
    ui.PointerUp({120, 100});
    EXPECT_EQ(probe->events, std::vector<std::string>{"down"});
    EXPECT_FALSE(joystick->held());
}

TEST(Animator, BoolsTriggersAndStates) {
    TestWorld world;
    // Created hidden so that defaultState is set before the animator wakes.
    SceneObject* object = world.CreateHidden("figure");
    auto* animator = object->AddComponent<engine::Animator>();
    animator->defaultState = "idle";
    object->SetActive(true);

    EXPECT_FALSE(animator->GetBool("walking")) << "an unknown bool reads false";
    animator->SetBool("walking", true);
    animator->SetBool("tired", true);
    animator->SetBool("walking", false);
    EXPECT_FALSE(animator->GetBool("walking"));
    EXPECT_TRUE(animator->GetBool("tired"));
    // Setting a bool to false keeps its entry, so "walking" and "tired" are both counted.
    EXPECT_EQ(animator->bools().size(), 2u);

    // A trigger that was never set reads as infinitely long ago, so a test such as "less than 0.2
    // s since" fails without a special case.
    EXPECT_TRUE(std::isinf(animator->elapsedSinceTrigger("punch")));
    EXPECT_FALSE(animator->ConsumeTrigger("punch"));
    animator->SetTrigger("punch");
    // Six frames of 1/60 s make 0.1 s. The trigger is still set after them: it waits for
    // ConsumeTrigger or ResetTrigger and does not lapse by itself in that time.
    world.Step(6);
    EXPECT_NEAR(animator->elapsedSinceTrigger("punch"), 0.1, 1e-6);
    EXPECT_TRUE(animator->IsTriggerSet("punch"));
    EXPECT_TRUE(animator->ConsumeTrigger("punch"));
    EXPECT_FALSE(animator->ConsumeTrigger("punch")) << "consuming clears it";
    animator->SetTrigger("punch");
    animator->ResetTrigger("punch");
    EXPECT_FALSE(animator->IsTriggerSet("punch"));

    EXPECT_EQ(animator->state(), "idle");
    animator->Play("train");
    world.Step(3);
    EXPECT_EQ(animator->state(), "train");
    // Three frames make 0.05 s. The six frames spent in "idle" are not counted, because Play
    // starts the time in the state anew.
    EXPECT_NEAR(animator->elapsedInState(), 0.05, 1e-6);
}

TEST(CameraRig, FollowsTheTargetBacksOffForZoomSourcesAndShakeFades) {
    TestWorld world;
    SceneObject* avatar = world.CreateObject("avatar");
    avatar->transform().SetLocalPosition({3, 0, 4});
    SceneObject* panel = world.CreateObject("panel");
    panel->SetActive(false);
    SceneObject* camera = world.CreateHidden("camera");
    auto* rig = camera->AddComponent<engine::CameraRig>();
    rig->target = avatar;
    // With 0 the camera stands exactly at its goal after one frame, which the exact comparisons
    // below rely on.
    rig->followSharpness = 0;
    rig->zoomOutSources = {panel};
    camera->SetActive(true);
    world.Step();

    // The target at (3, 0, 4) plus the rig's normal offset of (0, 14, -10). The panel is hidden,
    // so the zoom-out offset is not in use yet.
    EXPECT_EQ(camera->transform().position(), glm::vec3(3, 14, -6));
    const glm::vec3 forward = camera->transform().forward();
    EXPECT_GT(forward.z, 0.0f) << "looks north";
    EXPECT_LT(forward.y, 0.0f) << "and down";
    EXPECT_NEAR(camera->transform().right().x, 1.0f, 1e-5f) << "screen right is world +x";

    // One active zoom-out source is enough to switch from the normal offset to zoomOutOffset.
    panel->SetActive(true);
    world.Step();
    EXPECT_EQ(camera->transform().position(), glm::vec3(3, 0, 4) + rig->zoomOutOffset);

    rig->Shake(2.0f, 0.5f);
    rig->Shake(1.0f, 0.1f);  // weaker: ignored
    EXPECT_FLOAT_EQ(rig->shakeStrength(), 2.0f);
    world.RunFor(0.25);
    // The shake fades evenly: half of its 0.5 s has passed, so about half of the strength 2.0 is
    // left.
    EXPECT_NEAR(rig->shakeStrength(), 1.0f, 0.05f);
    world.RunFor(0.3);
    // In total 0.55 s have passed, beyond the 0.5 s duration. Both values must stop at exactly
    // zero and not run below it.
    EXPECT_EQ(rig->shakeRemaining(), 0.0f);
    EXPECT_EQ(rig->shakeStrength(), 0.0f);
}

}  // namespace
