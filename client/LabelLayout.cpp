/*
 * Decides where world labels go on screen, at what scale, and which are left out. Arrange first
 * gathers the interface's boxes, then takes canvases from nearest to farthest: it projects the
 * origin, picks a scale, measures the label's box and lifts it clear of those already placed. A
 * box that ends up under the interface is dropped; the others join taken_, which later labels must
 * avoid. All boxes are in drawable pixels with y upward.
 */
#include "client/LabelLayout.h"

#include <algorithm>

#include <glm/vector_relational.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace client {
namespace {

// How far outside the viewport (in viewports) a label may hang and still be drawn.
constexpr float kOffScreenMargin = 0.5f;
// A label moves up at most this many times to clear the ones nearer the camera.
constexpr int kMoves = 3;
constexpr float kGap = 2.0f;
// Labels may be drawn at most this much bigger than the camera makes them.
constexpr float kMaxGrowth = 3.0f;

bool Visible(const engine::SceneObject& object) {
    return object.activeInHierarchy();
}

}  // namespace

bool LabelLayout::Box::Overlaps(const Box& other) const {
    // Strict comparisons, so boxes that only share an edge do not overlap.
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
}

void LabelLayout::Arrange(const SceneSnapshot& snapshot, const CameraView& camera, float uiScale,
                          const std::vector<int>& farToNear, const std::vector<float>& depth) {
    // Starting from shown = false means a canvas skipped below stays hidden, with nothing left
    // from the last frame.
    places_.assign(snapshot.worldCanvases.size(), Place{});
    taken_.clear();
    GatherInterfaceBoxes(snapshot, uiScale);
    const glm::vec2 viewport(camera.viewport);
    // An interface scale below 1 does not lower the minimum: 0.5 still asks for 15 pixels, while 2
    // asks for 30.
    const float minText = kMinTextPixels * std::max(uiScale, 1.0f);
    // Nearest first: a nearer label keeps its place and a farther one makes way.
    for (auto it = farToNear.rbegin(); it != farToNear.rend(); ++it) {
        const int index = *it;
        const WorldCanvasItem& canvas = snapshot.worldCanvases[static_cast<size_t>(index)];
        Place& place = places_[static_cast<size_t>(index)];
        if (canvas.canvas->keepOnScreen || !camera.Project(canvas.origin, &place.origin) ||
            glm::any(glm::lessThan(place.origin, -viewport * kOffScreenMargin)) ||
            glm::any(glm::greaterThan(place.origin, viewport * (1.0f + kOffScreenMargin)))) {
            continue;
        }
        place.scale = canvas.canvas->worldScale * canvas.scale *
                      camera.PixelsPerUnit(depth[static_cast<size_t>(index)]);
        float smallestText = 0.0f;
        // The binary search, and the loop that stops at the first other canvas, rely on
        // worldWidgets being sorted by canvas index.
        auto first = std::lower_bound(
            snapshot.worldWidgets.begin(), snapshot.worldWidgets.end(), index,
            [](const WidgetItem& item, int wanted) { return item.canvas < wanted; });
        for (auto w = first; w != snapshot.worldWidgets.end() && w->canvas == index; ++w) {
            const engine::Text* text = w->widget->GetComponent<engine::Text>();
            if (text != nullptr && text->enabled() && !text->text.empty() && text->fontSize > 0) {
                smallestText =
                    smallestText > 0.0f ? std::min(smallestText, text->fontSize) : text->fontSize;
            }
        }
        if (smallestText > 0.0f && smallestText * place.scale < minText) {
            // The smallest text sets the scale for the whole label. Size 20 at scale 0.5 gives 10
            // pixels, so the scale becomes 15 / 20 = 0.75. At scale 0.1 the growth limit wins:
            // 0.3, or 6 pixels.
            place.scale = std::min(minText / smallestText, place.scale * kMaxGrowth);
        }
        Box box = Extent(snapshot, index, place);
        for (int move = 0; move < kMoves; ++move) {
            // A lift may land the box on another label, so the search covers all of taken_ again
            // after a move.
            const auto blocker = std::find_if(taken_.begin(), taken_.end(),
                                              [&box](const Box& t) { return t.Overlaps(box); });
            if (blocker == taken_.end()) {
                break;
            }
            // Puts the bottom edge kGap above the blocker: with its top at 110 and this bottom at
            // 100, the lift is 12. Origin and box must move together, since the label is drawn
            // from the origin.
            const float lift = blocker->max.y + kGap - box.min.y;
            place.origin.y += lift;
            box.min.y += lift;
            box.max.y += lift;
        }
        // Tested after the lifts, which can carry a label under the interface or out from under
        // it. A dropped label stays out of taken_, so it pushes no farther label up.
        if (UnderInterface(box)) {
            continue;
        }
        place.shown = true;
        taken_.push_back(box);
    }
}

// The boxes the interface draws on screen, apart from the joystick's (it only shows
// where the thumb is) and from panels, which cover the world anyway.
void LabelLayout::GatherInterfaceBoxes(const SceneSnapshot& snapshot, float uiScale) {
    interface_.clear();
    for (const WidgetItem& item : snapshot.screenWidgets) {
        const engine::SceneObject& object = item.widget->gameObject();
        const engine::Image* image = object.GetComponent<engine::Image>();
        if (image == nullptr || !image->enabled() || image->color.a == 0 || image->raycastTarget ||
            object.GetComponentInParent<engine::PointerArea>() != nullptr || !Visible(object)) {
            continue;
        }
        const engine::PixelRect rect = item.widget->ScreenRect();
        // Scaled by uiScale to drawable pixels, the unit of the label boxes it is compared with.
        interface_.push_back({rect.min * uiScale, rect.max * uiScale});
    }
}

LabelLayout::Box LabelLayout::Extent(const SceneSnapshot& snapshot, int canvas,
                                     const Place& place) const {
    // Starts as a point at the origin, so the box contains the origin, and a canvas without
    // widgets yields an empty box there.
    Box box{place.origin, place.origin};
    auto first =
        std::lower_bound(snapshot.worldWidgets.begin(), snapshot.worldWidgets.end(), canvas,
                         [](const WidgetItem& item, int wanted) { return item.canvas < wanted; });
    for (auto w = first; w != snapshot.worldWidgets.end() && w->canvas == canvas; ++w) {
        const engine::PixelRect rect = w->widget->ScreenRect();
        box.min = glm::min(box.min, place.origin + rect.min * place.scale);
        box.max = glm::max(box.max, place.origin + rect.max * place.scale);
    }
    return box;
}

bool LabelLayout::UnderInterface(const Box& box) const {
    return std::any_of(interface_.begin(), interface_.end(),
                       [&box](const Box& hud) { return hud.Overlaps(box); });
}

}  // namespace client
