#pragma once

#include <string>

#include "engine/scene/Component.h"

// Keeps its object alive across scene loads, once: an object arriving while another
// bearing the same tag exists removes itself.
class DontDestroy : public engine::Component {
public:
    std::string _dontDestroyTarget;  // the tag of the objects that must exist only once

    void Awake() override;
};
