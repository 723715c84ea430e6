#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

// Position, rotation and scale relative to the parent, and the object tree.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& gameObject() const { return owner_; }

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorld() const;

    // Matrix, rotation and scale from one walk up the parent chain, for callers that need
    // more than one of them.
    struct WorldPose {
        glm::mat4 matrix;
        glm::quat rotation;
        glm::vec3 scale;
        glm::vec3 position() const { return glm::vec3(matrix[3]); }
    };
    WorldPose worldPose() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A descendant by names separated by '/', e.g. "Panel/Button"; null when absent.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Keeps the world pose by default, as moving a bill under a stack point does.
    void SetParent(Transform* parent, bool worldPositionStays = true);

private:
    friend class SceneObject;
    friend class World;
    glm::mat4 LocalMatrix() const;
    void DetachFromParent();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
