/*
 * Keeps no screen size here: both static calls go to the UiService of the current world, which is
 * created on first use.
 */
#include "engine/ui/Canvas.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"

namespace engine {

glm::vec2 Canvas::ScreenSize() {
    World* world = World::Current();
    return world ? world->GetService<UiService>().screenSize() : UiService::kDefaultScreenSize;
}

// Going through the service means a changed size also reaches the world's observer.
void Canvas::SetScreenSize(glm::vec2 size) {
    if (World* world = World::Current()) {
        world->GetService<UiService>().SetScreenSize(size);
    }
}

}  // namespace engine

using engine::Canvas;
PUMPWICK_COMPONENT(Canvas, [](auto& c) {
    c.field("screenSpace", &Canvas::screenSpace)
        .field("referenceSize", &Canvas::referenceSize)
        .field("worldScale", &Canvas::worldScale)
        .field("keepOnScreen", &Canvas::keepOnScreen);
});
