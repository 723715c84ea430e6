#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavBox.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Service.h"

class dtCrowd;

namespace engine {

namespace detail {
class NavMesh;
}

class NavTileBake;

// The navigation mesh of the loaded scene and the one crowd that walks every enabled
// NavMeshAgent over it (world.GetService<NavigationService>()). The mesh is built when
// first needed after each scene load (the first frame step, at the latest), from the
// world's walkable floors and solid obstacles (CollectNavBoxes). Each frame, after the
// per-frame steps, the crowd moves by the frame's time and the agents' objects follow.
class NavigationService : public Service {
public:
    // Room for the 200-person crowd the budgets are measured with; 8-hour games use under
    // 80 places. Detour's crowd walks every place, used or not, several times a frame.
    static constexpr int kMaxAgents = 256;

    explicit NavigationService(World& world);
    ~NavigationService() override;

    // Builds the mesh again now from the world's colliders, or from the given boxes (these
    // hold until the next scene load). Agents stay in the crowd and keep their destinations.
    void Rebuild();
    void Rebuild(const std::vector<NavBox>& boxes);

    // Tiles to take instead of building them (null: every mesh is built), from the next
    // build on.
    void UseBake(std::shared_ptr<const NavTileBake> bake) { bake_ = std::move(bake); }
    // Builds the tile of the current mesh into bake; false without one.
    bool BakeInto(NavTileBake& bake);
    // Whether the current mesh was taken from the bake.
    bool meshFromBake() const;

    // Both build the mesh first if it is due, so ask from Start on, once the scene's
    // floors all exist.
    bool hasMesh();
    // The point of the mesh nearest to p; false without a mesh or for a point not finite.
    bool SamplePosition(const glm::vec3& p, glm::vec3* onMesh);
    // The corners of the shortest walk over the mesh from `from` to `to` (the end last;
    // towards the nearest reachable point when `to` is cut off). *corners is replaced, so a
    // caller that keeps its vector plans without allocating. False without a mesh or when
    // either point has no place on it.
    bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners);

    // Agents walking in the crowd (an enabled agent joins once a mesh exists).
    int agentCount() const;

    // The object play centres on (the avatar). Agents standing still are steered every
    // other frame, agents far from it on a long walk every fourth, and they coast along their
    // paths in between; without a focus only those standing still rest.
    void SetFocus(SceneObject* object) { focus_.reset(object); }

    void FrameStep(float dt) override;

private:
    friend class NavMeshAgent;

    bool meshCurrent() const;
    void EnsureMesh();
    void BuildFrom(const std::vector<NavBox>& boxes);

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool Join(NavMeshAgent& agent, const glm::vec3& at);
    void Leave(NavMeshAgent& agent);
    void Warp(NavMeshAgent& agent, const glm::vec3& p);
    void Halt(NavMeshAgent& agent);
    bool Aim(NavMeshAgent& agent, const glm::vec3& p);
    bool PutOnMesh(NavMeshAgent& agent);
    NavMeshAgent::Recall& RecallOf(NavMeshAgent& agent) const;
    bool NearestToAim(NavMeshAgent& agent, const glm::vec3& p, glm::vec3* onMesh,
                      uint64_t* polygon) const;
    bool StraightWalkClear(NavMeshAgent& agent, const glm::vec3& from, const glm::vec3& to) const;
    void SyncParameters(NavMeshAgent& agent);
    void HandOverDestination(NavMeshAgent& agent);
    bool NudgeTarget(NavMeshAgent& agent);
    void TakeShortcut(NavMeshAgent& agent);
    void Follow(NavMeshAgent& agent);
    void ReviewProgress(NavMeshAgent& agent);
    bool Rests(const NavMeshAgent& agent, bool hasFocus, const glm::vec3& focus) const;
    void Coast(int crowdIndex, float dt);
    glm::vec3 Velocity(const NavMeshAgent& agent) const;
    float RemainingDistance(const NavMeshAgent& agent) const;
    glm::vec3 CrowdPosition(const NavMeshAgent& agent) const;

    std::shared_ptr<const NavTileBake> bake_;
    std::vector<NavBox> builtFrom_;  // what mesh_ was built from
    std::unique_ptr<detail::NavMesh> mesh_;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_;
    std::vector<NavMeshAgent*> agents_;  // every enabled agent, in the crowd or waiting
    std::vector<int> resting_;           // crowd indices left out of this frame's update
    Ref<SceneObject> focus_;
    uint64_t builds_ = 0;
    uint64_t builtForScene_ = 0;
    uint64_t frames_ = 0;
    bool crowdFullReported_ = false;
};

}  // namespace engine
