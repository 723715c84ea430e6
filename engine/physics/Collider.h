#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/SameBits.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/detail/RestMark.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

// A volume on an object: solid, or a trigger that reports what passes through it. It
// takes part in physics while enabled on an active object; being disabled, hidden or
// destroyed drops its overlaps without a leave.
class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset from the object's origin, in its local axes
    // Bit sets: the categories this collider is in, and the ones it meets. Two colliders
    // are tested for overlap only when each one's mask holds a category of the other; by
    // default everything is in category 1 and meets everything.
    int category = 1;
    int mask = -1;

    // The world-space box around the collider (what navigation builds floors and
    // obstacles from).
    Bounds WorldBounds() const;
    // The collider's solid in world space, what overlap tests use.
    virtual detail::Shape WorldShape() const = 0;
    // The same, worked out again only when the object's pose or the collider's own fields
    // have changed since the last call, so a collider that stays put costs a comparison.
    // Inline, as the physics step asks it of every collider.
    const detail::Shape& CachedWorldShape() const {
        const ShapeCache& cache = shapeCache_;
        // Bit for bit, so the cached shape is the one working it out afresh would give.
        if (cache.poseVersion == transform().poseVersion() && SameBits(cache.center, center) &&
            SameBits(cache.sizes, ShapeSizes())) {
            return cache.shape;
        }
        return RefreshShape();
    }

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // Where `center` lands in the world, following the object's position, rotation and scale.
    glm::vec3 WorldCenter(const Transform::WorldPose& pose) const;
    // What the shape is made of besides the pose and `center`: each kind of collider gives
    // its own sizes (unused places zero).
    virtual glm::vec3 ShapeSizes() const = 0;

private:
    friend class PhysicsWorld;
    // Asks for the cache lines the physics step reads of this collider (at most 256 bytes
    // of it, whatever the kind).
    void PrefetchForStep() const {
        const char* start = reinterpret_cast<const char*>(this);
        for (int line = 0; line < 4; ++line) {
            __builtin_prefetch(start + 64 * line);
        }
    }
    const detail::Shape& RefreshShape() const;
    uint32_t id_ = 0;  // stable within its world, never reused
    int slot_ = -1;    // index among the registered colliders, -1 when out
    struct ShapeCache {
        uint64_t poseVersion = 0;  // 0: nothing cached yet
        uint64_t version = 0;      // changes each time the shape is worked out again
        glm::vec3 center{0.0f};
        glm::vec3 sizes{0.0f};
        detail::Shape shape;
    };
    mutable ShapeCache shapeCache_;
    // What the trigger grid kept on it, while it is out of physics (the world holds it
    // meanwhile).
    detail::RestMark restMark_;
};

}  // namespace engine
