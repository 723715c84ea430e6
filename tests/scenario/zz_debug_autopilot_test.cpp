/*
 * Lets the autopilot play a fresh session for 40 game minutes and prints its task, position, money
 * and queue lengths. Apart from opening the session it asserts nothing; the printout is the
 * result.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "engine/scene/World.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/people/PeopleBasics.h"
#include "sim/Autopilot.h"
#include "sim/GameSession.h"
TEST(ZZDebug, Autopilot) {
    GameSession session(SessionOptions{.fresh = true});
    std::string error;
    ASSERT_TRUE(session.Open(&error)) << error;
    Autopilot pilot(session.world(), true);
    std::string last;
    // 60 * 2400 = 144000 frames at 1/60 s make 2400 s. The pilot acts before each frame, so the
    // frame already sees its input.
    for (int f = 0; f < 60 * 2400; ++f) {
        pilot.BeforeFrame();
        session.world().Frame(1.0f / 60.0f);
        PlayerBehaviour* hub = PlayerBehaviour::Instance();
        if (!hub)
            continue;
        std::string task = pilot.taskName();
        // Every 3600 frames is once per game minute.
        if (f % 3600 == 0) {
            glm::vec3 p = hub->transform().position();
            int queued[5] = {0, 0, 0, 0, 0};
            for (auto* person : session.world().FindObjectsOfType<PeopleBasics>())
                if (person->myNumber >= 0 && person->myNumber < 5)
                    queued[person->myNumber]++;
            std::printf("%7.1f %-40s (%.1f,%.1f) money %d q2 %d q3 %d q4 %d\n",
                        session.world().time().time, task.c_str(), p.x, p.z,
                        hub->PlayerMoney()->currentMoney, queued[2], queued[3], queued[4]);
            last = task;
        }
    }
}
