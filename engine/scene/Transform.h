#pragma once

#include <cstdint>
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
    const WorldPose& worldPose() const;
    // Changes whenever the world pose may have: for caches built from it.
    uint64_t poseVersion() const;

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
    const WorldPose& CachedPose() const;

    // The world pose as last worked out, and what it was worked out from. It is reused
    // while the local fields, the parent and the parent's own pose are as they were, so a
    // query costs a comparison per ancestor rather than a matrix product. The local fields
    // are compared rather than flagged because anything may assign them.
    struct PoseCache {
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0;  // 0 until first worked out; unique across transforms
        WorldPose pose{};
    };

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable PoseCache cache_;
};

}  // namespace engine
