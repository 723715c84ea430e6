#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/guide/GymCatalog.h"

namespace engine {
class Text;
class Widget;
}  // namespace engine

// Once the first steps are done, an arrow hangs over the next thing worth buying: the
// cheapest thing on sale, which is the cheapest the wallet covers whenever it covers
// any, and otherwise the one closest to affordable. While the thing's upgrade panel is
// open, a second arrow points at its row's button instead. A buy pad the avatar stands
// on without the money says how much is missing.
class NextGoal : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pointer;    // hangs over the goal (a world canvas)
    engine::Ref<engine::Widget> buttonPointer;   // beside the goal's button on screen
    engine::Ref<engine::SceneObject> shortfall;  // over the pad the avatar stands on
    engine::Ref<engine::Text> shortfallText;     // "还差 {0}"
    float pointerHeight = 2.2f;                  // above the goal's floor
    float standRadius = 1.2f;                    // how near counts as standing on a pad
    int framesPerLook = 6;                       // prices and places change over seconds

    // Whether an arrow shows the goal this frame.
    bool pointerShown() const { return shown_; }
    // What the arrow points at; null before a goal is picked.
    const GymCatalog::Item* goal() const;

    void Start() override;
    void Update() override;

private:
    void Look();
    void ShowPointerAt(glm::vec3 floor, const engine::Widget* button);
    void ShowShortfall(glm::vec3 floor, int missing);
    void HideAll();

    GymCatalog catalog_;
    int goal_ = -1;
    int frame_ = 0;
    bool shown_ = false;
};
