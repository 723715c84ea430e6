#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"

namespace engine {

// Lets a control run a list of hook actions: a close button that hides its panel, a
// button that plays a sound and shows a hint.
class HookTrigger : public Component {
public:
    Hook actions;

    void Invoke() { actions.Invoke(); }
};

}  // namespace engine
