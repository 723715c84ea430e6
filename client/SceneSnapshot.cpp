#include "client/SceneSnapshot.h"

#include <algorithm>
#include <typeinfo>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

namespace client {
namespace {

// Translation × rotation × scale, composed directly.
glm::mat4 LocalMatrix(const engine::Transform& transform) {
    glm::mat4 local = glm::mat4_cast(transform.localRotation());
    local[0] *= transform.localScale().x;
    local[1] *= transform.localScale().y;
    local[2] *= transform.localScale().z;
    local[3] = glm::vec4(transform.localPosition(), 1.0f);
    return local;
}

// The exact class, by the address of its type record: the whole program is one binary,
// and this walk meets every component of every object each frame, where a
// dynamic_cast's name comparisons would show. Subclasses of these are not drawn.
template <class T>
const T* Exactly(const engine::Component& component) {
    return &typeid(component) == &typeid(T) ? static_cast<const T*>(&component) : nullptr;
}

template <class T>
const T* Drawn(const engine::Component& component) {
    const T* exact = Exactly<T>(component);
    return exact != nullptr && component.enabled() ? exact : nullptr;
}

float PunchOf(const engine::SceneObject& object, const std::vector<ScalePunch>& punches) {
    for (const ScalePunch& punch : punches) {
        if (punch.target == &object) {
            return punch.scale;
        }
    }
    return 1.0f;
}

bool BelowInDrawing(const WidgetItem& a, const WidgetItem& b) {
    return b.widget->IsAbove(*a.widget);
}

}  // namespace

void SceneSnapshot::Gather(const engine::World& world, const std::vector<ScalePunch>& punches) {
    meshes.clear();
    figures.clear();
    screenWidgets.clear();
    worldWidgets.clear();
    worldCanvases.clear();
    foundScreenCanvas_ = false;
    referenceSize = engine::UiService::kDefaultScreenSize;
    rig = nullptr;
    if (const engine::SceneObject* camera = world.FindWithTag("MainCamera")) {
        rig = camera->GetComponent<engine::CameraRig>();
    }
    for (const auto& object : world.objects()) {
        if (object->transform().parent() == nullptr) {
            Visit(*object, Context{}, punches);
        }
    }
    std::stable_sort(screenWidgets.begin(), screenWidgets.end(), BelowInDrawing);
    std::stable_sort(worldWidgets.begin(), worldWidgets.end(),
                     [](const WidgetItem& a, const WidgetItem& b) {
                         if (a.canvas != b.canvas) {
                             return a.canvas < b.canvas;
                         }
                         return BelowInDrawing(a, b);
                     });
}

void SceneSnapshot::Visit(const engine::SceneObject& object, Context context,
                          const std::vector<ScalePunch>& punches) {
    if (!object.activeSelf()) {
        return;
    }
    glm::mat4 world = context.parent * LocalMatrix(object.transform());
    if (!punches.empty()) {
        if (const float punch = PunchOf(object, punches); punch != 1.0f) {
            const glm::vec3 pivot(world[3]);
            world = glm::translate(glm::mat4(1.0f), pivot) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(punch)) *
                    glm::translate(glm::mat4(1.0f), -pivot) * world;
            context.punch *= punch;
        }
    }
    context.parent = world;

    // Each component's type is asked before its enabled flag: the type is at the start of
    // the component, the flag further in and often on the next cache line, and most
    // components (the game's own, colliders) are drawn by none of these, so their flag
    // is never fetched.
    for (const auto& component : object.components()) {
        if (const auto* animator = Drawn<engine::Animator>(*component)) {
            context.figure = static_cast<int>(figures.size());
            figures.push_back({animator, &object, world});
        } else if (const auto* canvas = Drawn<engine::Canvas>(*component)) {
            context.canvas = -1;
            if (canvas->screenSpace && !foundScreenCanvas_) {
                referenceSize = canvas->referenceSize;
                foundScreenCanvas_ = true;
            } else if (!canvas->screenSpace) {
                context.canvas = static_cast<int>(worldCanvases.size());
                worldCanvases.push_back(
                    {canvas, glm::vec3(world[3]), glm::length(glm::vec3(world[0]))});
            }
        }
    }
    for (const auto& component : object.components()) {
        if (const auto* renderer = Drawn<engine::MeshRenderer>(*component)) {
            glm::mat4 shape = glm::translate(world, renderer->center);
            shape[0] *= renderer->size.x;
            shape[1] *= renderer->size.y;
            shape[2] *= renderer->size.z;
            meshes.push_back({renderer, shape, context.figure});
        } else if (const auto* widget = Drawn<engine::Widget>(*component)) {
            WidgetItem item{widget, context.punch, context.canvas};
            (context.canvas >= 0 ? worldWidgets : screenWidgets).push_back(item);
        }
    }
    for (const engine::Transform* child : object.transform().children()) {
        Visit(child->gameObject(), context, punches);
    }
}

}  // namespace client
