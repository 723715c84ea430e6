#pragma once

#include "engine/scene/Component.h"

// Shows a big native advertisement while its object is shown, and returns to the banner
// when it is hidden.
class OnShowInters : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
