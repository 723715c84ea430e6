#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "client/Batch2D.h"
#include "client/CameraView.h"
#include "client/LabelLayout.h"
#include "client/SceneSnapshot.h"
#include "client/TextPainter.h"

namespace engine {
class SceneObject;
}

namespace client {

// Draws the widgets: world canvases first (far to near, each facing the camera over its
// object), then the screen widgets at their anchors, bottom to top. Each widget object
// shows its Image, then its Slider, then its Text; a Button darkens its Image while held
// and greys it while not interactable. A world canvas kept on screen is drawn last, over
// the screen widgets, or as an arrow at the screen's edge while its object is off screen.
class WidgetPass {
public:
    // uiScale: drawable pixels per interface pixel.
    void Draw(const SceneSnapshot& snapshot, const CameraView& camera, float uiScale,
              Batch2D& batch, TextPainter& text);

private:
    struct Placed {
        glm::vec2 min;
        glm::vec2 max;
        float scale;  // drawable pixels per widget pixel
    };

    void DrawCanvas(const SceneSnapshot& snapshot, int canvasIndex, glm::vec2 origin, float scale,
                    Batch2D& batch, TextPainter& text) const;
    void DrawKeptOnScreen(const SceneSnapshot& snapshot, const CameraView& camera, int canvasIndex,
                          float uiScale, Batch2D& batch, TextPainter& text) const;
    // outlined: a world label's text, ringed so it reads on any floor.
    void DrawWidget(const engine::SceneObject& object, Placed placed, Batch2D& batch,
                    TextPainter& text, bool outlined = false) const;

    LabelLayout labels_;
    std::vector<int> canvasOrder_;
    std::vector<float> canvasDepth_;
};

}  // namespace client
