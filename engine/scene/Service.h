#pragma once

namespace engine {

class World;

// An engine subsystem living beside the objects of a world (physics, navigation,
// feedback, input). The world calls these at fixed points of its frame.
class Service {
public:
    explicit Service(World& world) : world_(world) {}
    virtual ~Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // After the FixedUpdate steps of one physics step.
    virtual void PhysicsStep(float /*dt*/) {}
    // After the per-frame steps (navigation moves agents here).
    virtual void FrameStep(float /*dt*/) {}
    // After a scene's objects have been created and woken, before any start step.
    virtual void SceneBuilt() {}

    World& world() const { return world_; }

private:
    World& world_;
};

}  // namespace engine
