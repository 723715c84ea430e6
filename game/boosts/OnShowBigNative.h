#pragma once

#include "engine/scene/Component.h"

// Shows a big native advertisement and an interstitial while its object is shown, and
// returns to the banner when it is hidden.
class OnShowBigNative : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
