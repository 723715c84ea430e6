#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "sim/AvatarDriver.h"
#include "sim/GymView.h"
#include "sim/TaskCooldowns.h"

namespace engine {
class World;
}

// Plays the gym as a player would, through the same controls: the joystick and the
// buttons of open panels. A few times a second it picks the most pressing task by a
// fixed order of priorities (the tutorial's step, leading followers in, buying what the
// wallet covers, punching tired clients, collecting bills, bringing walkers in) and
// keeps at it until it is done, a more urgent task appears or it runs out of time. It
// reads the game's fields to decide and changes nothing but through the controls, so a
// run is as deterministic as the world's seed.
class Autopilot {
public:
    Autopilot(engine::World& world, bool watchAds);

    // Acts for the coming frame: call once before every World::Frame.
    void BeforeFrame();

    // The catalog of the scene now played (empty before the gym has loaded).
    const GymCatalog& catalog() const { return view_.catalog(); }
    bool playing() const { return bound_; }
    // What it is doing, for progress lines and reports.
    std::string taskName() const;
    int directPresses() const { return driver_.directPresses(); }

private:
    enum class Task { None, Spot, Buy, Upgrade, Punch, Collect, Recruit, Deliver, Wait };

    struct Plan {
        Task task = Task::None;
        int priority = 0;                       // lower is more urgent
        int item = -1;                          // Buy, Upgrade: the catalog item
        engine::Ref<engine::Component> target;  // Punch, Collect, Recruit: whom to reach
        glm::vec3 where{0.0f};
        float reach = 0.3f;
        int wanted = 0;  // Recruit: followers to gather
        double startedAt = 0.0;
        double arrivedAt = -1.0;
    };

    void Rebind();
    void Decide();
    bool AnswerPanels();
    Plan Choose() const;
    bool Proposed(Plan* best, const Plan& candidate) const;
    void ProposeTutorial(Plan* best) const;
    void ProposePurchase(Plan* best) const;
    void ProposeCollect(Plan* best, int priority) const;
    void ProposeRecruit(Plan* best, int wanted, int priority) const;
    bool Finished(const Plan& plan) const;
    double TimeLimit(const Plan& plan) const;
    void Carry();
    void PressRows();
    bool CoolingDown(int item, const engine::Component* target) const;
    void CoolDown(const Plan& plan);
    double now() const;

    engine::World& world_;
    bool watchAds_;
    GymView view_;
    AvatarDriver driver_;
    bool bound_ = false;
    uint64_t boundGeneration_ = 0;
    int framesToDecision_ = 0;
    int framesToRebind_ = 0;
    Plan plan_;
    TaskCooldowns cooldowns_;
    double lastRecruitAt_ = 0.0;
    double nextTapAt_ = 0.0;
};
