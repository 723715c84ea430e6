#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// One moment of game feel for the front end to play: a sound, a burst of particles, a
// punch of an object's scale, a camera move, a vibration.
struct FeedbackEvent {
    std::string kind;          // "sound", "particles", "punchScale", "camera", "vibrate"
    std::string id;            // sound id, particle id or camera move name; empty for the others
    glm::vec3 position{0.0f};  // where it happens: the named object's, or the origin
    Ref<SceneObject> target;   // the object it happens to or at, when one was named
    float amount = 0.0f;       // strength; 0 leaves it to the front end
    float duration = 0.0f;     // seconds; 0 leaves it to the front end
};

// Where feedback goes: the desktop client plays it, tests record it.
class FeedbackSink {
public:
    virtual ~FeedbackSink() = default;
    virtual void Play(const FeedbackEvent& event) = 0;
};

}  // namespace engine
