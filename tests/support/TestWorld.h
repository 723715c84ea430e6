#pragma once

#include <string>

#include "engine/Log.h"
#include "engine/scene/World.h"

namespace testing_support {

// A world driven frame by frame at a fixed 1/60 s, on the memory store.
class TestWorld : public engine::World {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld() : engine::World(Options{}) {}
    explicit TestWorld(const Options& options) : engine::World(options) {}

    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            Frame(dt);
        }
    }
    // Runs whole frames until at least `seconds` of game time have passed.
    void RunFor(double seconds, float dt = kFrame) {
        const double end = time().time + seconds - 1e-9;
        while (time().time < end) {
            Frame(dt);
        }
    }

    // An object made inactive, so fields can be set before its components wake.
    engine::SceneObject* CreateHidden(const std::string& name,
                                      engine::Transform* parent = nullptr) {
        engine::SceneObject* object = CreateObject(name, parent);
        object->SetActive(false);
        return object;
    }
};

}  // namespace testing_support
