/*
 * Turns a scene snapshot into quads and labels, in the order they should cover each other. Draw
 * first rebuilds canvasDepth_ and canvasOrder_, which the label layout and DrawKeptOnScreen then
 * rely on, so neither may run before that. World canvases, screen widgets and kept canvases all
 * reduce a widget to a pixel box and a scale, and hand it to DrawWidget, which draws whichever
 * enabled components the object has. The edge arrow alone skips that path and adds its shapes
 * directly.
 */
#include "client/WidgetPass.h"

#include <algorithm>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/ui/Ui.h"

namespace client {
namespace {

// Where a canvas kept on screen may sit, in viewport fractions from each side: clear of
// the counters along the top and the thumb's corner at the bottom.
constexpr float kKeepSide = 0.08f;
constexpr float kKeepTop = 0.2f;
constexpr float kKeepBottom = 0.10f;
// The edge arrow's size in interface pixels, and its colours.
constexpr float kEdgeArrowSize = 64.0f;
constexpr engine::Color kEdgeBacking{30, 30, 40, 190};
// Used when the canvas has no widgets or its first one has no Image to take a colour from.
constexpr engine::Color kEdgeArrowFallback{255, 200, 40, 255};

Shape ShapeOf(const std::string& picture) {
    if (picture == "circle")
        return Shape::Circle;
    if (picture == "ring")
        return Shape::Ring;
    if (picture == "rounded")
        return Shape::Rounded;
    if (picture == "arrow")
        return Shape::Arrow;
    if (picture == "coin")
        return Shape::Coin;
    // An unknown name is drawn as a plain rectangle rather than skipped.
    return Shape::Rectangle;
}

// Light text gets a dark ring and dark text a light one, so a world label reads on any
// floor.
engine::Color OutlineFor(engine::Color text) {
    // Green weighs most and blue least: white gives 255 and gets the dark ring, pure red gives 76
    // and gets the light one.
    const int luma = (text.r * 3 + text.g * 6 + text.b) / 10;
    return luma > 140 ? engine::Color{20, 24, 36, 220} : engine::Color{255, 255, 255, 230};
}

engine::Color Scaled(engine::Color color, float factor) {
    auto channel = [factor](uint8_t value) {
        // The clamp matters for factors above 1, where the product may no longer fit a byte. Alpha
        // is left alone.
        return static_cast<uint8_t>(std::clamp(static_cast<float>(value) * factor, 0.0f, 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), color.a};
}

engine::Color Greyed(engine::Color color) {
    const int grey = (color.r * 3 + color.g * 6 + color.b) / 10;
    // Three quarters of the way to grey, so a hint of the hue stays: pure red has grey 76 and
    // becomes 120, 57, 57, with alpha 255 down to 216.
    auto toward = [grey](uint8_t value) { return static_cast<uint8_t>((value + grey * 3) / 4); };
    return {toward(color.r), toward(color.g), toward(color.b),
            static_cast<uint8_t>(color.a * 0.85f)};
}

void AddShape(Batch2D& batch, glm::vec2 min, glm::vec2 max, engine::Color color, Shape shape) {
    Quad2D quad;
    quad.min = min;
    quad.max = max;
    quad.color = color;
    quad.shape = shape;
    // Width over height, with a floor on the height so a flat box doesn't divide by zero.
    quad.aspect = (max.x - min.x) / std::max(max.y - min.y, 1e-3f);
    batch.Add(quad);
}

void DrawImage(const engine::Image& image, const engine::Button* button, glm::vec2 min,
               glm::vec2 max, Batch2D& batch) {
    engine::Color color = image.color;
    // A button that is not interactable looks grey even while pressed; an image without a button
    // keeps its own colour.
    if (button != nullptr && !button->interactable) {
        color = Greyed(color);
    } else if (button != nullptr && button->pressed()) {
        color = Scaled(color, 0.78f);
        // 3% comes off each side, so a held button 100 pixels wide shrinks to 94 about its centre.
        const glm::vec2 inset = (max - min) * 0.03f;
        min += inset;
        max -= inset;
    }
    if (color.a == 0 || image.fillAmount <= 0.0f) {
        return;
    }
    Quad2D quad;
    quad.min = min;
    quad.max = max;
    quad.color = color;
    quad.shape = ShapeOf(image.picture);
    // Taken from the whole box before a partial fill cuts it, so the shape keeps its full
    // proportions.
    quad.aspect = (max.x - min.x) / std::max(max.y - min.y, 1e-3f);
    quad.turn = glm::radians(image.rotation);
    const float fill = std::min(image.fillAmount, 1.0f);
    if (fill < 1.0f) {
        if (image.fillMethod == "radial") {
            quad.radialFill = fill;
        } else if (image.fillMethod == "vertical") {
            // Box and texture range are cut by the same share, so the picture is cropped, not
            // squeezed. The fill rises from the bottom, as y grows upward.
            quad.max.y = min.y + (max.y - min.y) * fill;
            quad.uvMax.y = fill;
        } else {
            // Any other method fills from the left: 0.25 of a box 200 wide draws 50 pixels.
            quad.max.x = min.x + (max.x - min.x) * fill;
            quad.uvMax.x = fill;
        }
    }
    batch.Add(quad);
}

void DrawSlider(const engine::Slider& slider, glm::vec2 min, glm::vec2 max, Batch2D& batch) {
    AddShape(batch, min, max, slider.backColor, Shape::Rounded);
    const float fill = slider.normalizedValue();
    if (fill <= 0.0f) {
        return;
    }
    Quad2D quad;
    quad.min = min;
    quad.max = {min.x + (max.x - min.x) * fill, max.y};
    quad.uvMax.x = fill;
    quad.color = slider.fillColor;
    quad.shape = Shape::Rounded;
    // The aspect of the full track, not of the filled part, so the fill's rounded end lines up
    // with the back's.
    quad.aspect = (max.x - min.x) / std::max(max.y - min.y, 1e-3f);
    batch.Add(quad);
}

}  // namespace

void WidgetPass::Draw(const SceneSnapshot& snapshot, const CameraView& camera, float uiScale,
                      Batch2D& batch, TextPainter& text) {
    canvasDepth_.resize(snapshot.worldCanvases.size());
    canvasOrder_.resize(snapshot.worldCanvases.size());
    for (size_t i = 0; i < canvasDepth_.size(); ++i) {
        canvasDepth_[i] = camera.Depth(snapshot.worldCanvases[i].origin);
        canvasOrder_[i] = static_cast<int>(i);
    }
    // Farthest first, so near canvases cover far ones: depths 5, 12, 8 give the order 1, 2, 0.
    // Being stable, the sort keeps snapshot order at equal depth, so such canvases don't swap
    // places between frames.
    std::stable_sort(canvasOrder_.begin(), canvasOrder_.end(),
                     [this](int a, int b) { return canvasDepth_[a] > canvasDepth_[b]; });

    labels_.Arrange(snapshot, camera, uiScale, canvasOrder_, canvasDepth_);
    for (const int canvasIndex : canvasOrder_) {
        const LabelLayout::Place& place = labels_.at(canvasIndex);
        if (place.shown) {
            DrawCanvas(snapshot, canvasIndex, place.origin, place.scale, batch, text);
        }
    }
    for (const WidgetItem& item : snapshot.screenWidgets) {
        const engine::PixelRect rect = item.widget->ScreenRect();
        // punch scales the size but not the centre, so a widget swells in place: with uiScale 2
        // and punch 1.1, a widget 40 wide centred at 100 covers 156 to 244.
        const float s = uiScale * item.punch;
        const glm::vec2 centre = rect.center() * uiScale;
        const glm::vec2 half = rect.size() * 0.5f * s;
        DrawWidget(item.widget->gameObject(), {centre - half, centre + half, s}, batch, text);
    }
    for (const int canvasIndex : canvasOrder_) {
        if (snapshot.worldCanvases[static_cast<size_t>(canvasIndex)].canvas->keepOnScreen) {
            DrawKeptOnScreen(snapshot, camera, canvasIndex, uiScale, batch, text);
        }
    }
}

// The binary search needs worldWidgets sorted by rising canvas index. A canvas without widgets
// draws nothing.
void WidgetPass::DrawCanvas(const SceneSnapshot& snapshot, int canvasIndex, glm::vec2 origin,
                            float scale, Batch2D& batch, TextPainter& text) const {
    // The widgets of one canvas sit together, in drawing order.
    auto first =
        std::lower_bound(snapshot.worldWidgets.begin(), snapshot.worldWidgets.end(), canvasIndex,
                         [](const WidgetItem& item, int index) { return item.canvas < index; });
    for (auto it = first; it != snapshot.worldWidgets.end() && it->canvas == canvasIndex; ++it) {
        const engine::PixelRect rect = it->widget->ScreenRect();
        const float s = scale * it->punch;
        // Widget rects are relative to the canvas's own point, so they are scaled first and then
        // moved to origin.
        const glm::vec2 centre = origin + rect.center() * scale;
        const glm::vec2 half = rect.size() * 0.5f * s;
        DrawWidget(it->widget->gameObject(), {centre - half, centre + half, s}, batch, text, true);
    }
}

// On screen, the canvas as it is; off screen (or behind the camera), a round arrow at
// the edge of the free area, on the line from the screen's centre toward the object.
void WidgetPass::DrawKeptOnScreen(const SceneSnapshot& snapshot, const CameraView& camera,
                                  int canvasIndex, float uiScale, Batch2D& batch,
                                  TextPainter& text) const {
    const WorldCanvasItem& canvas = snapshot.worldCanvases[static_cast<size_t>(canvasIndex)];
    const glm::vec2 viewport(camera.viewport);
    // A 1000 by 2000 viewport leaves a free area from (80, 200) to (920, 1600).
    const glm::vec2 low(viewport.x * kKeepSide, viewport.y * kKeepBottom);
    const glm::vec2 high(viewport.x * (1.0f - kKeepSide), viewport.y * (1.0f - kKeepTop));
    glm::vec2 origin;
    const bool ahead = camera.Project(canvas.origin, &origin);
    // Only the canvas's point is tested, so its widgets may still reach outside the free area.
    if (ahead && glm::all(glm::greaterThanEqual(origin, low)) &&
        glm::all(glm::lessThanEqual(origin, high))) {
        const float scale = canvas.canvas->worldScale * canvas.scale *
                            camera.PixelsPerUnit(canvasDepth_[static_cast<size_t>(canvasIndex)]);
        DrawCanvas(snapshot, canvasIndex, origin, scale, batch, text);
        return;
    }
    const glm::vec2 centre = (low + high) * 0.5f;
    // A point behind the camera projects mirrored through the centre, so its direction is
    // reversed.
    glm::vec2 toward = ahead ? origin - centre : centre - origin;
    // With no direction to follow, as when the object is straight behind, the arrow points down.
    if (glm::length(toward) < 1e-3f) {
        toward = {0.0f, -1.0f};
    }
    // Out along that line to the first side of the free area it meets.
    const glm::vec2 half = (high - low) * 0.5f;
    // The smaller ratio is the side met first. In that 1000 by 2000 viewport the half size is
    // (420, 700), so toward (840, 350) gives 0.5 and puts the arrow on the right side at (920,
    // 1075). A short toward gives more than 1 and is pushed out to the edge.
    const float reach = std::min(half.x / std::max(std::abs(toward.x), 1e-3f),
                                 half.y / std::max(std::abs(toward.y), 1e-3f));
    const glm::vec2 at = centre + toward * reach;
    const float size = kEdgeArrowSize * uiScale;
    engine::Color colour = kEdgeArrowFallback;
    auto first =
        std::lower_bound(snapshot.worldWidgets.begin(), snapshot.worldWidgets.end(), canvasIndex,
                         [](const WidgetItem& item, int index) { return item.canvas < index; });
    if (first != snapshot.worldWidgets.end() && first->canvas == canvasIndex) {
        if (const auto* image = first->widget->gameObject().GetComponent<engine::Image>()) {
            // A canvas may be there only for its edge arrow: its image's alpha hides it
            // while on screen, and the arrow is always opaque.
            colour = image->color;
            colour.a = 255;
        }
    }
    AddShape(batch, at - glm::vec2(size * 0.5f), at + glm::vec2(size * 0.5f), kEdgeBacking,
             Shape::Circle);
    Quad2D arrow;
    arrow.min = at - glm::vec2(size * 0.32f);
    arrow.max = at + glm::vec2(size * 0.32f);
    arrow.color = colour;
    arrow.shape = Shape::Arrow;
    // The arrow picture points up; turn it to the object.
    arrow.turn = std::atan2(toward.y, toward.x) - glm::radians(90.0f);
    batch.Add(arrow);
}

void WidgetPass::DrawWidget(const engine::SceneObject& object, Placed placed, Batch2D& batch,
                            TextPainter& text, bool outlined) const {
    // May be null; it only changes how the Image is drawn, so a Button without an Image shows no
    // state.
    const engine::Button* button = object.GetComponent<engine::Button>();
    if (const auto* image = object.GetComponent<engine::Image>(); image && image->enabled()) {
        DrawImage(*image, button, placed.min, placed.max, batch);
    }
    if (const auto* slider = object.GetComponent<engine::Slider>(); slider && slider->enabled()) {
        DrawSlider(*slider, placed.min, placed.max, batch);
    }
    if (const auto* label = object.GetComponent<engine::Text>(); label && label->enabled()) {
        // The font size follows the widget's scale, so text swells with its box. A fully
        // transparent outline makes the painter skip the ring.
        text.Draw(label->text, placed.min, placed.max, label->fontSize * placed.scale, label->color,
                  ParseTextAlign(label->alignment),
                  outlined ? OutlineFor(label->color) : engine::Color{0, 0, 0, 0});
    }
}

}  // namespace client
