#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

class World;

// A template object tree: copies are made at run time (people, bills, ragdolls).
// Scene files define them; tests may build one in code.
class Prefab {
public:
    // Creates the copy's root (and everything under it) inside an open construction
    // batch and returns the root.
    using Builder = std::function<SceneObject*(World& world, Transform* parent)>;
    // Fills a fresh root object in code.
    using Filler = std::function<void(SceneObject& root)>;

    Prefab(std::string name, Builder builder);
    ~Prefab();
    static std::shared_ptr<Prefab> FromCode(std::string name, Filler filler);

    const std::string& name() const { return name_; }

    // The copy's Awake and OnEnable run inside this call.
    SceneObject* Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr) const;
    SceneObject* Instantiate(World& world) const;

    // The template's own object, never woken: read its fields, never change them.
    SceneObject& prototype() const;
    template <class T>
    T* Prototype() const {
        return prototype().GetComponent<T>();
    }

private:
    std::string name_;
    Builder builder_;
    mutable std::unique_ptr<World> prototypeWorld_;
    mutable SceneObject* prototype_ = nullptr;
};

using PrefabRef = std::shared_ptr<const Prefab>;

}  // namespace engine
