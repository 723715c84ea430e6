#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "client/CameraView.h"
#include "client/SceneSnapshot.h"

namespace client {

// Where each world canvas (a label over an object) is drawn this frame, and how big. A
// label whose text would come out too small to read is drawn bigger; one that would sit
// under a box of the interface is not drawn; one that would cover a nearer label moves
// up above it. Canvases kept on screen are left to their own drawing.
class LabelLayout {
public:
    struct Place {
        glm::vec2 origin{0.0f};  // drawable pixels of the canvas's object
        float scale = 1.0f;      // drawable pixels per canvas pixel
        bool shown = false;
    };

    // farToNear: canvas indexes, farthest first; depth: each canvas's depth.
    void Arrange(const SceneSnapshot& snapshot, const CameraView& camera, float uiScale,
                 const std::vector<int>& farToNear, const std::vector<float>& depth);
    const Place& at(int canvas) const { return places_[static_cast<size_t>(canvas)]; }

    // The smallest text a label is drawn at, in drawable pixels at an interface scale of 1.
    static constexpr float kMinTextPixels = 15.0f;

private:
    struct Box {
        glm::vec2 min;
        glm::vec2 max;
        bool Overlaps(const Box& other) const;
    };

    void GatherInterfaceBoxes(const SceneSnapshot& snapshot, float uiScale);
    Box Extent(const SceneSnapshot& snapshot, int canvas, const Place& place) const;
    bool UnderInterface(const Box& box) const;

    std::vector<Place> places_;
    std::vector<Box> interface_;
    std::vector<Box> taken_;
};

}  // namespace client
