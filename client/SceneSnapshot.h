#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace engine {
class Animator;
class Canvas;
class CameraRig;
class MeshRenderer;
class SceneObject;
class Widget;
class World;
}  // namespace engine

namespace client {

// An object drawn bigger for a moment (a punch of its scale), with its subtree.
struct ScalePunch {
    const engine::SceneObject* target = nullptr;
    float scale = 1.0f;
};

struct MeshItem {
    const engine::MeshRenderer* renderer = nullptr;
    glm::mat4 world{1.0f};  // the object's matrix, then the renderer's centre and size
    int figure = -1;        // the nearest animated figure at or above it, or -1
};

// An object with an Animator: the renderers below it are its moving parts.
struct FigureItem {
    const engine::Animator* animator = nullptr;
    const engine::SceneObject* object = nullptr;
    glm::mat4 world{1.0f};
};

struct WidgetItem {
    const engine::Widget* widget = nullptr;
    float punch = 1.0f;
    int canvas = -1;  // index into worldCanvases for a widget on a world canvas
};

struct WorldCanvasItem {
    const engine::Canvas* canvas = nullptr;
    glm::vec3 origin{0.0f};
    float scale = 1.0f;  // the object's own scale, on top of the canvas's worldScale
};

// What one frame draws, gathered in a single walk down the object tree: every active
// MeshRenderer with its world matrix, the animated figures, the widgets and the camera rig.
class SceneSnapshot {
public:
    std::vector<MeshItem> meshes;
    std::vector<FigureItem> figures;
    std::vector<WidgetItem> screenWidgets;  // in drawing order, bottom first
    std::vector<WidgetItem> worldWidgets;   // in drawing order within each canvas
    std::vector<WorldCanvasItem> worldCanvases;
    const engine::CameraRig* rig = nullptr;
    glm::vec2 referenceSize{540.0f, 960.0f};  // of the first screen canvas

    void Gather(const engine::World& world, const std::vector<ScalePunch>& punches);

private:
    struct Context {
        glm::mat4 parent{1.0f};
        int figure = -1;
        int canvas = -1;
        float punch = 1.0f;
    };
    void Visit(const engine::SceneObject& object, Context context,
               const std::vector<ScalePunch>& punches);

    bool foundScreenCanvas_ = false;
};

}  // namespace client
