#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class NavigationService;

// Walks its object over the navigation mesh in the world's crowd. The crowd moves the
// object's x and z; its height stays what it was, since the gym's floors are flat and the
// mesh's heights are only as exact as its voxels. Move an agent with Warp (moving its
// transform works too: the agent is warped to where the object now stands).
class NavMeshAgent : public Component {
public:
    // Changes take effect at the next crowd update.
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;  // the agent halts once its path is this short
    float radius = 0.4f;            // for keeping apart from other agents

    // Walks to the point of the mesh nearest to p (the nearest reachable one when p is cut
    // off). False, and nothing changes, when p is not finite or the scene has no mesh.
    bool SetDestination(const glm::vec3& p);
    // Halts and forgets the destination; isStopped() until the next SetDestination.
    void Stop();
    // Stands the agent at p (its x and z put on the mesh) at once; the destination holds.
    void Warp(const glm::vec3& p);

    // The destination as set, put on the mesh once the mesh exists.
    const glm::vec3& destination() const { return destination_; }
    // Zero while the agent has no path.
    glm::vec3 velocity() const;
    // Along the path's corners, on the floor plane; 0 without a path.
    float remainingDistance() const;
    // Heading somewhere: false before any destination, after arriving and after Stop.
    bool hasPath() const { return hasDestination_; }
    bool isStopped() const { return stopped_; }

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class NavigationService;
    NavigationService* navigation() const;

    glm::vec3 destination_{0.0f};
    uint64_t destinationPolygon_ = 0;  // 0 until put on the current mesh
    uint64_t destinationMesh_ = 0;     // which build of the mesh the destination was put on
    bool hasDestination_ = false;
    bool destinationPending_ = false;  // set here, not yet handed to the crowd
    bool stopped_ = false;
    bool registered_ = false;
    int crowdIndex_ = -1;
    glm::vec3 placedAt_{0.0f};  // where the crowd last put the object
    float crowdSpeed_ = 0.0f;   // the values the crowd agent was last given
    float crowdAcceleration_ = 0.0f;
    float crowdRadius_ = 0.0f;
    // A follower is re-aimed at a standing leader every frame: the last answers of the mesh
    // searches its aiming makes, kept for the build of the mesh they were found on.
    struct Recall {
        uint64_t mesh = 0;  // no build is numbered 0
        bool aimKnown = false;
        glm::vec3 aimedAt{0.0f};
        glm::vec3 nearest{0.0f};
        uint64_t nearestPolygon = 0;
        glm::vec3 walkFrom{0.0f};
        glm::vec3 walkTo{0.0f};
        bool walkClear = false;
        bool walkKnown = false;
    };
    Recall recall_;
};

}  // namespace engine
