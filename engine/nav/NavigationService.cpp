#include "engine/nav/NavigationService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "engine/GroundDistance.h"
#include "engine/Log.h"
#include "engine/SameBits.h"
#include "engine/nav/CollectNavBoxes.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTileBake.h"
#include "engine/nav/detail/NavMesh.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The crowd sizes its neighbour grid and its placement search by the largest agent.
constexpr float kMaxAgentRadius = 1.0f;
constexpr float kMinAgentRadius = 0.05f;
// Without a stopping distance an agent still counts as there this close to its point.
constexpr float kArrivalSlack = 0.05f;
// A destination moved by less than this slides the path's end instead of planning anew,
// so an agent chasing a walking target keeps its path.
constexpr float kNudgeDistance = 1.0f;
constexpr float kNudgeTolerance = 0.05f;
// Avoidance keeps an agent off the mesh's edges, which stalls it short of a point beside
// a wall; on the last stretch it walks straight in and the crowd only keeps agents apart.
constexpr float kFinalApproach = 1.5f;
constexpr unsigned char kWalkFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
// The crowd's own shortcut check (left out of kWalkFlags) casts a ray for every walking
// agent every frame; taken in turns, each agent every few frames, it costs a fraction and
// straightens a path a few frames later at most.
constexpr uint64_t kShortcutEvery = 8;
// How far, in radii, an agent looks for others and walls to keep clear of, and how far
// ahead its path's shortcuts may reach. Five radii still see anyone about to touch (a
// person's two metres against the widest client's 1.1 m reach), and in a busy room each
// agent weighs fewer neighbours.
constexpr float kLookAroundRadii = 5.0f;
constexpr float kShortcutReachRadii = 30.0f;
// A transform moved by more than this since the crowd placed it was moved by game code.
constexpr float kMovedByHand = 1e-3f;
// Past this distance from the focus nobody watches closely, and on a walk with at least
// this far still to go an agent's steering can wait three frames: it keeps its velocity, and
// its last stretch, where it stops at its point, is steered every frame.
constexpr float kFarFromFocus = 20.0f;
constexpr float kCoastingRemaining = 3.0f;
constexpr uint64_t kFarSteeredEvery = 4;
// A walk whose next corner is this far ahead goes straight on for a while.
constexpr float kStraightAhead = 2.0f;
// Slower than this the crowd takes an agent as standing.
constexpr float kStillSpeed = 1e-4f;

float NonNegative(float value) {
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

glm::vec3 ToVec(const float* p) {
    return glm::vec3(p[0], p[1], p[2]);
}

float StopDistance(const NavMeshAgent& agent) {
    return std::max(NonNegative(agent.stoppingDistance), kArrivalSlack);
}

// Few velocity samples: people in a gym walk around each other slowly, and the crowd of
// a full gym must update in well under a millisecond.
dtObstacleAvoidanceParams AvoidanceParams() {
    dtObstacleAvoidanceParams params;
    params.velBias = 0.5f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = 5;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 1;
    return params;
}

}  // namespace

NavigationService::NavigationService(World& world)
    : Service(world), crowd_(nullptr, &dtFreeCrowd) {}

NavigationService::~NavigationService() {
    for (NavMeshAgent* agent : agents_) {
        agent->registered_ = false;
        agent->crowdIndex_ = -1;
    }
}

void NavigationService::Rebuild() {
    BuildFrom(CollectNavBoxes(world()));
}

void NavigationService::Rebuild(const std::vector<NavBox>& boxes) {
    BuildFrom(boxes);
}

bool NavigationService::hasMesh() {
    EnsureMesh();
    return !mesh_->empty();
}

bool NavigationService::SamplePosition(const glm::vec3& p, glm::vec3* onMesh) {
    EnsureMesh();
    return mesh_->FindNearest(p, onMesh);
}

bool NavigationService::FindPath(const glm::vec3& from, const glm::vec3& to,
                                 std::vector<glm::vec3>* corners) {
    EnsureMesh();
    return mesh_->FindPath(from, to, corners);
}

int NavigationService::agentCount() const {
    return static_cast<int>(std::count_if(
        agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

void NavigationService::FrameStep(float dt) {
    EnsureMesh();
    if (!crowd_) {
        return;
    }
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) {
            Join(*agent, agent->transform().position());
        } else if (DistanceXZ(agent->transform().position(), agent->placedAt_) > kMovedByHand) {
            Leave(*agent);
            Join(*agent, agent->transform().position());
        }
        if (agent->crowdIndex_ < 0) {
            continue;
        }
        SyncParameters(*agent);
        if (agent->destinationPending_) {
            HandOverDestination(*agent);
        }
        if ((frames_ + static_cast<uint64_t>(agent->crowdIndex_)) % kShortcutEvery == 0) {
            TakeShortcut(*agent);
        }
    }
    // A resting agent is out of the crowd's update (it still stands in others' way): the
    // crowd updates only agents in the walking state.
    const SceneObject* focusObject = focus_.get();
    const glm::vec3 focus =
        focusObject != nullptr ? focusObject->transform().position() : glm::vec3(0.0f);
    resting_.clear();
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ >= 0 && Rests(*agent, focusObject != nullptr, focus)) {
            resting_.push_back(agent->crowdIndex_);
            crowd_->getEditableAgent(agent->crowdIndex_)->state = DT_CROWDAGENT_STATE_INVALID;
        }
    }
    ++frames_;
    if (dt > 0.0f) {
        crowd_->update(dt, nullptr);
    }
    for (const int index : resting_) {
        crowd_->getEditableAgent(index)->state = DT_CROWDAGENT_STATE_WALKING;
        Coast(index, dt);
    }
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) {
            continue;
        }
        Follow(*agent);
        if (agent->hasDestination_ && !agent->destinationPending_) {
            ReviewProgress(*agent);
        }
    }
}

bool NavigationService::meshCurrent() const {
    return mesh_ != nullptr && builtForScene_ == world().sceneGeneration();
}

void NavigationService::EnsureMesh() {
    if (!meshCurrent()) {
        Rebuild();
    }
}

bool NavigationService::BakeInto(NavTileBake& bake) {
    EnsureMesh();
    return !mesh_->empty() && bake.Add(builtFrom_);
}

bool NavigationService::meshFromBake() const {
    return mesh_ != nullptr && mesh_->fromBake();
}

void NavigationService::BuildFrom(const std::vector<NavBox>& boxes) {
    for (NavMeshAgent* agent : agents_) {
        agent->crowdIndex_ = -1;
    }
    crowd_.reset();
    mesh_ = detail::NavMesh::Build(boxes, bake_.get());
    builtFrom_ = boxes;
    ++builds_;
    builtForScene_ = world().sceneGeneration();
    crowdFullReported_ = false;
    if (mesh_->empty()) {
        return;
    }
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_->detourMesh())) {
        LogError("navigation: the crowd could not be set up; agents stand still");
        crowd_.reset();
        return;
    }
    const dtObstacleAvoidanceParams avoidance = AvoidanceParams();
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
    for (NavMeshAgent* agent : agents_) {
        Join(*agent, agent->transform().position());
    }
}

void NavigationService::Register(NavMeshAgent& agent) {
    if (agent.registered_) {
        return;
    }
    agent.registered_ = true;
    agents_.push_back(&agent);
    // Inside a scene load the mesh is stale, and the agent joins at the next frame step.
    if (meshCurrent() && crowd_) {
        Join(agent, agent.transform().position());
    }
}

void NavigationService::Unregister(NavMeshAgent& agent) {
    if (!agent.registered_) {
        return;
    }
    Leave(agent);
    agent.registered_ = false;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

bool NavigationService::Join(NavMeshAgent& agent, const glm::vec3& at) {
    glm::vec3 onMesh;
    if (!crowd_ || !mesh_->FindNearest(at, &onMesh)) {
        return false;
    }
    agent.crowdSpeed_ = NonNegative(agent.speed);
    agent.crowdAcceleration_ = NonNegative(agent.acceleration);
    agent.crowdRadius_ = std::max(NonNegative(agent.radius), kMinAgentRadius);
    dtCrowdAgentParams params;
    std::memset(&params, 0, sizeof(params));
    params.radius = agent.crowdRadius_;
    params.height = detail::NavMesh::kAgentHeight;
    params.maxAcceleration = agent.crowdAcceleration_;
    params.maxSpeed = agent.crowdSpeed_;
    params.collisionQueryRange = agent.crowdRadius_ * kLookAroundRadii;
    params.pathOptimizationRange = agent.crowdRadius_ * kShortcutReachRadii;
    params.separationWeight = 2.0f;
    params.updateFlags = kWalkFlags | DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    params.userData = &agent;
    const int index = crowd_->addAgent(&onMesh.x, &params);
    if (index < 0) {
        if (!crowdFullReported_) {
            crowdFullReported_ = true;
            LogError("navigation: the crowd is full (" + std::to_string(kMaxAgents) + " agents); " +
                     agent.gameObject().name() + " waits for a place");
        }
        return false;
    }
    agent.crowdIndex_ = index;
    agent.destinationPending_ = agent.hasDestination_;
    Follow(agent);
    return true;
}

void NavigationService::Leave(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && crowd_) {
        crowd_->removeAgent(agent.crowdIndex_);
    }
    agent.crowdIndex_ = -1;
}

void NavigationService::Warp(NavMeshAgent& agent, const glm::vec3& p) {
    agent.transform().SetPosition(p);
    agent.placedAt_ = p;
    if (agent.crowdIndex_ >= 0) {
        Leave(agent);
        Join(agent, p);
    }
}

void NavigationService::Halt(NavMeshAgent& agent) {
    agent.hasDestination_ = false;
    agent.destinationPending_ = false;
    if (agent.crowdIndex_ < 0) {
        return;
    }
    dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(agent.crowdIndex_);
    dtVset(crowdAgent->vel, 0.0f, 0.0f, 0.0f);
    dtVset(crowdAgent->dvel, 0.0f, 0.0f, 0.0f);
    dtVset(crowdAgent->nvel, 0.0f, 0.0f, 0.0f);
    // Asking for no velocity (rather than no target) keeps avoidance from drifting it.
    const float still[3] = {0.0f, 0.0f, 0.0f};
    crowd_->requestMoveVelocity(agent.crowdIndex_, still);
}

bool NavigationService::Aim(NavMeshAgent& agent, const glm::vec3& p) {
    if (!Finite(p)) {
        return false;
    }
    glm::vec3 target = p;
    uint64_t polygon = 0;
    if (meshCurrent() && !NearestToAim(agent, p, &target, &polygon)) {
        return false;
    }
    agent.destination_ = target;
    agent.destinationPolygon_ = polygon;
    agent.destinationMesh_ = builds_;
    agent.hasDestination_ = true;
    agent.destinationPending_ = true;
    agent.stopped_ = false;
    return true;
}

bool NavigationService::PutOnMesh(NavMeshAgent& agent) {
    if (agent.destinationPolygon_ != 0 && agent.destinationMesh_ == builds_) {
        return true;
    }
    glm::vec3 onMesh;
    uint64_t polygon = 0;
    if (!mesh_->FindNearest(agent.destination_, &onMesh, &polygon)) {
        return false;
    }
    agent.destination_ = onMesh;
    agent.destinationPolygon_ = polygon;
    agent.destinationMesh_ = builds_;
    return true;
}

NavMeshAgent::Recall& NavigationService::RecallOf(NavMeshAgent& agent) const {
    if (agent.recall_.mesh != builds_) {
        agent.recall_ = NavMeshAgent::Recall{};
        agent.recall_.mesh = builds_;
    }
    return agent.recall_;
}

bool NavigationService::NearestToAim(NavMeshAgent& agent, const glm::vec3& p, glm::vec3* onMesh,
                                     uint64_t* polygon) const {
    NavMeshAgent::Recall& recall = RecallOf(agent);
    if (!recall.aimKnown || !SameBits(recall.aimedAt, p)) {
        if (!mesh_->FindNearest(p, &recall.nearest, &recall.nearestPolygon)) {
            recall.aimKnown = false;
            return false;
        }
        recall.aimKnown = true;
        recall.aimedAt = p;
    }
    *onMesh = recall.nearest;
    *polygon = recall.nearestPolygon;
    return true;
}

bool NavigationService::StraightWalkClear(NavMeshAgent& agent, const glm::vec3& from,
                                          const glm::vec3& to) const {
    NavMeshAgent::Recall& recall = RecallOf(agent);
    if (!recall.walkKnown || !SameBits(recall.walkFrom, from) || !SameBits(recall.walkTo, to)) {
        recall.walkClear = mesh_->StraightWalkClear(from, to);
        recall.walkKnown = true;
        recall.walkFrom = from;
        recall.walkTo = to;
    }
    return recall.walkClear;
}

void NavigationService::SyncParameters(NavMeshAgent& agent) {
    const float speed = NonNegative(agent.speed);
    const float acceleration = NonNegative(agent.acceleration);
    const float radius = std::max(NonNegative(agent.radius), kMinAgentRadius);
    if (speed == agent.crowdSpeed_ && acceleration == agent.crowdAcceleration_ &&
        radius == agent.crowdRadius_) {
        return;
    }
    dtCrowdAgentParams params = crowd_->getAgent(agent.crowdIndex_)->params;
    params.maxSpeed = speed;
    params.maxAcceleration = acceleration;
    params.radius = radius;
    params.collisionQueryRange = radius * kLookAroundRadii;
    params.pathOptimizationRange = radius * kShortcutReachRadii;
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
    agent.crowdSpeed_ = speed;
    agent.crowdAcceleration_ = acceleration;
    agent.crowdRadius_ = radius;
}

void NavigationService::HandOverDestination(NavMeshAgent& agent) {
    agent.destinationPending_ = false;
    if (!agent.hasDestination_) {
        return;
    }
    if (!PutOnMesh(agent)) {
        agent.hasDestination_ = false;
        return;
    }
    // A point already within stopping distance in plain sight needs no walk at all, so a
    // follower re-aimed every frame at a leader beside it stands still.
    const glm::vec3 at = CrowdPosition(agent);
    if (DistanceXZ(at, agent.destination_) <= StopDistance(agent) &&
        StraightWalkClear(agent, at, agent.destination_)) {
        Halt(agent);
        return;
    }
    if (NudgeTarget(agent)) {
        return;
    }
    crowd_->requestMoveTarget(agent.crowdIndex_, static_cast<dtPolyRef>(agent.destinationPolygon_),
                              &agent.destination_.x);
}

bool NavigationService::NudgeTarget(NavMeshAgent& agent) {
    dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(agent.crowdIndex_);
    if (crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID ||
        DistanceXZ(ToVec(crowdAgent->corridor.getTarget()), agent.destination_) > kNudgeDistance) {
        return false;
    }
    crowdAgent->corridor.moveTargetPosition(&agent.destination_.x, mesh_->detourQuery(),
                                            &mesh_->filter());
    if (DistanceXZ(ToVec(crowdAgent->corridor.getTarget()), agent.destination_) > kNudgeTolerance) {
        return false;
    }
    crowdAgent->targetRef = crowdAgent->corridor.getLastPoly();
    dtVcopy(crowdAgent->targetPos, crowdAgent->corridor.getTarget());
    return true;
}

void NavigationService::TakeShortcut(NavMeshAgent& agent) {
    dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(agent.crowdIndex_);
    if (crowdAgent->state != DT_CROWDAGENT_STATE_WALKING ||
        crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID || crowdAgent->ncorners == 0) {
        return;
    }
    // The corner after next, as the crowd's check aims: the corners are last frame's.
    const float* next = &crowdAgent->cornerVerts[std::min(1, crowdAgent->ncorners - 1) * 3];
    crowdAgent->corridor.optimizePathVisibility(
        next, crowdAgent->params.pathOptimizationRange, mesh_->detourQuery(),
        crowd_->getFilter(crowdAgent->params.queryFilterType));
}

void NavigationService::Follow(NavMeshAgent& agent) {
    const glm::vec3 at = CrowdPosition(agent);
    Transform& transform = agent.transform();
    glm::vec3 position = transform.position();
    position.x = at.x;
    position.z = at.z;
    transform.SetPosition(position);
    agent.placedAt_ = position;
}

void NavigationService::ReviewProgress(NavMeshAgent& agent) {
    const dtCrowdAgent* crowdAgent = crowd_->getAgent(agent.crowdIndex_);
    if (crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return;
    }
    const float remaining = RemainingDistance(agent);
    if (remaining <= StopDistance(agent)) {
        Halt(agent);
        return;
    }
    // With nobody near, the path's corners are the walk and avoidance would only weigh the
    // walls; the neighbours are the crowd's last update's, so avoidance starts a frame late.
    const bool avoid = remaining > kFinalApproach && crowdAgent->nneis > 0;
    const unsigned char flags = avoid ? kWalkFlags | DT_CROWD_OBSTACLE_AVOIDANCE : kWalkFlags;
    if (crowdAgent->params.updateFlags != flags) {
        dtCrowdAgentParams params = crowdAgent->params;
        params.updateFlags = flags;
        crowd_->updateAgentParameters(agent.crowdIndex_, &params);
    }
}

// Every agent has its turn on alternate frames (by its crowd index), a far one on every
// fourth; a resting one skips the other frames' updates. Only an agent standing still or on a
// settled path rests: a new destination (the target requested) is always taken up at once.
bool NavigationService::Rests(const NavMeshAgent& agent, bool hasFocus,
                              const glm::vec3& focus) const {
    const uint64_t turn = frames_ + static_cast<uint64_t>(agent.crowdIndex_);
    const bool evenTurn = turn % 2 == 0;
    const dtCrowdAgent* crowdAgent = crowd_->getAgent(agent.crowdIndex_);
    if (crowdAgent->state != DT_CROWDAGENT_STATE_WALKING) {
        return false;
    }
    if (crowdAgent->targetState == DT_CROWDAGENT_TARGET_NONE ||
        crowdAgent->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        return !evenTurn;
    }
    if (crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID ||
        RemainingDistance(agent) <= kCoastingRemaining) {
        return false;
    }
    if (hasFocus && DistanceXZ(CrowdPosition(agent), focus) > kFarFromFocus) {
        return turn % kFarSteeredEvery != 0;
    }
    // Alone on a straight stretch, the walk a frame's steering would choose is the one it
    // is on.
    return !evenTurn && crowdAgent->nneis == 0 && crowdAgent->ncorners > 0 &&
           DistanceXZ(CrowdPosition(agent), ToVec(crowdAgent->cornerVerts)) > kStraightAhead;
}

// A resting agent on a walk goes on towards the velocity last chosen for it, accelerating
// as the crowd would, along its path and on the mesh.
void NavigationService::Coast(int crowdIndex, float dt) {
    dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(crowdIndex);
    if (dt <= 0.0f || crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return;
    }
    const float maxChange = crowdAgent->params.maxAcceleration * dt;
    float change[3];
    dtVsub(change, crowdAgent->nvel, crowdAgent->vel);
    const float size = dtVlen(change);
    if (size > maxChange) {
        dtVscale(change, change, maxChange / size);
    }
    dtVadd(crowdAgent->vel, crowdAgent->vel, change);
    if (dtVlen(crowdAgent->vel) <= kStillSpeed) {
        dtVset(crowdAgent->vel, 0.0f, 0.0f, 0.0f);
        return;
    }
    float to[3];
    dtVmad(to, crowdAgent->npos, crowdAgent->vel, dt);
    crowdAgent->corridor.movePosition(to, mesh_->detourQuery(),
                                      crowd_->getFilter(crowdAgent->params.queryFilterType));
    dtVcopy(crowdAgent->npos, crowdAgent->corridor.getPos());
}

glm::vec3 NavigationService::Velocity(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !agent.hasDestination_) {
        return glm::vec3(0.0f);
    }
    return ToVec(crowd_->getAgent(agent.crowdIndex_)->vel);
}

float NavigationService::RemainingDistance(const NavMeshAgent& agent) const {
    if (!agent.hasDestination_) {
        return 0.0f;
    }
    if (agent.crowdIndex_ < 0) {
        return DistanceXZ(agent.transform().position(), agent.destination_);
    }
    const dtCrowdAgent* crowdAgent = crowd_->getAgent(agent.crowdIndex_);
    const glm::vec3 from = ToVec(crowdAgent->npos);
    if (agent.destinationPending_ || crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return DistanceXZ(from, agent.destination_);
    }
    // The crowd keeps the next few corners of the path; past the last of them the rest
    // is taken as a straight line to the path's end.
    float total = 0.0f;
    glm::vec3 at = from;
    for (int i = 0; i < crowdAgent->ncorners; ++i) {
        const glm::vec3 corner = ToVec(&crowdAgent->cornerVerts[i * 3]);
        total += DistanceXZ(at, corner);
        at = corner;
    }
    const bool reachesEnd =
        crowdAgent->ncorners > 0 &&
        (crowdAgent->cornerFlags[crowdAgent->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!reachesEnd) {
        total += DistanceXZ(at, ToVec(crowdAgent->corridor.getTarget()));
    }
    return total;
}

glm::vec3 NavigationService::CrowdPosition(const NavMeshAgent& agent) const {
    return ToVec(crowd_->getAgent(agent.crowdIndex_)->npos);
}

}  // namespace engine
