/*
 * Makes copies of a template tree by running its stored builder inside a construction batch on the
 * target world. Each Instantiate call runs the builder again, while prototype() runs it once in a
 * world the prefab keeps for itself and returns that same object from then on.
 */
#include "engine/data/Prefab.h"

#include "engine/scene/World.h"

namespace engine {

Prefab::Prefab(std::string name, Builder builder)
    : name_(std::move(name)), builder_(std::move(builder)) {}

Prefab::~Prefab() = default;

std::shared_ptr<Prefab> Prefab::FromCode(std::string name, Filler filler) {
    // Copied first because name is moved away in the next statement, and the lambda names each
    // root with it.
    std::string objectName = name;
    return std::make_shared<Prefab>(std::move(name),
                                    [objectName, filler](World& world, Transform* parent) {
                                        SceneObject* root = world.CreateObject(objectName, parent);
                                        filler(*root);
                                        return root;
                                    });
}

SceneObject* Prefab::Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                                 Transform* parent) const {
    SceneObject* root = nullptr;
    {
        World::ConstructionBatch batch(world);
        root = builder_(world, parent);
        if (root != nullptr) {
            // Set after the builder has run, so they replace the root's own placement; the
            // overload without them leaves it as built.
            root->transform().SetPosition(position);
            root->transform().SetRotation(rotation);
        }
    }
    return root;
}

SceneObject* Prefab::Instantiate(World& world) const {
    SceneObject* root = nullptr;
    {
        World::ConstructionBatch batch(world);
        root = builder_(world, nullptr);
    }
    return root;
}

SceneObject& Prefab::prototype() const {
    if (prototype_ == nullptr) {
        World::Options options;
        options.becomeCurrent = false;
        prototypeWorld_ = std::make_unique<World>(options);
        World::ConstructionBatch batch(*prototypeWorld_);
        prototype_ = builder_(*prototypeWorld_, nullptr);
        // The function returns a reference, so a null from the builder is replaced by an empty
        // object named after the template.
        if (prototype_ == nullptr) {
            prototype_ = prototypeWorld_->CreateObject(name_);
        }
        // Hidden before the batch closes, so none of its components ever wakes.
        prototype_->SetActive(false);
    }
    return *prototype_;
}

}  // namespace engine
