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

    // Relative to the parent. Set through the setters: a change marks this pose and the
    // poses below it out of date, so a pose that is up to date is returned as it is.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& local);
    void SetLocalRotation(const glm::quat& local);
    void SetLocalScale(const glm::vec3& local);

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
    // Inline, as caches ask it of every object each step and most poses are current.
    uint64_t poseVersion() const {
        if (!cache_.current) {
            CachedPose();
        }
        return cache_.version;
    }
    // Asks for the cache line poseVersion() reads, for loops over many objects.
    void PrefetchPose() const { __builtin_prefetch(&cache_); }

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

    // The world pose as last worked out. It stays current until this transform's local
    // fields or parent change or an ancestor's pose does; a pose out of date has only
    // poses out of date below it, so marking stops where one already is.
    struct PoseCache {
        bool current = false;
        uint64_t version = 0;  // 0 until first worked out; unique across transforms
        WorldPose pose{};
    };
    void Moved();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable PoseCache cache_;
};

}  // namespace engine
